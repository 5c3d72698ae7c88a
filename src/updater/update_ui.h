// The alerts of an update, as the desktop shell shows them. The updater decides every text
// and button; the shell only presents them and reports which button was clicked.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quillbox {

struct UpdateAlert {
    std::string message;
    // Plain text, never markup: the release notes in it come from the server.
    std::string informative;
    std::vector<std::string> buttons;  // in this order; the first is the default

    bool operator==(const UpdateAlert&) const = default;
};

class UpdateUi {
public:
    virtual ~UpdateUi() = default;
    // A modal alert, after the application has brought itself to the front. `answer` gets
    // the index of the clicked button, or -1 when the alert was dismissed another way.
    virtual void ask(const UpdateAlert& alert, std::function<void(int)> answer) = 0;
    // The progress window: not modal, centred and in front, its one button disabled; it
    // stays until hideProgress and cannot be closed by the user.
    virtual void showProgress(const UpdateAlert& alert) = 0;
    virtual void hideProgress() = 0;
    // Opens an address with the system's default handler (the browser downloads it).
    virtual void openUrl(const std::string& url) = 0;
    // The application's normal termination; the new build already runs.
    virtual void terminate() = 0;
};

namespace updateTexts {
inline constexpr const char* offerMessage = "发现新版本 QUILLBOX ";
inline constexpr const char* offerCurrent = "当前版本 ";
inline constexpr const char* offerPromise = "。更新后会自动重新打开，保留宠物和设置。\n\n";
inline constexpr const char* offerAccept = "更新并重新打开";
inline constexpr const char* offerLater = "稍后";
inline constexpr const char* progressMessage = "正在下载并验证更新…";
inline constexpr const char* progressInformative = "完成后 QUILLBOX 会重新打开。";
inline constexpr const char* progressButton = "更新中";
inline constexpr const char* failureMessage = "这次更新没有完成";
inline constexpr const char* needsMove = "请把 QUILLBOX 拖到「应用程序」后重新打开，也可以下载新版手动替换。";
inline constexpr const char* tryLater = "当前版本仍可使用，请稍后重试。";
inline constexpr const char* restore = "无法自动恢复旧版本，请在退出前重新下载。";
inline constexpr const char* notVerified = "更新包未通过验证，已停止安装。当前版本仍可使用。";
inline constexpr const char* download = "下载新版";
inline constexpr const char* ok = "好";
}  // namespace updateTexts

}  // namespace quillbox
