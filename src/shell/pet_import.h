// Bringing pets into the library and taking them out again: pet files opened with the
// application or chosen in the open panel, pet JSON from the clipboard (a Markdown code
// fence around it removed), each read and validated, shown for confirmation and only then
// stored; and the removal of the selected pet after a confirmation. Every failure ends in one
// problem alert and leaves the library as it was. The dialogs and the desktop around a
// command are reached through two small interfaces, so the decisions here need no display.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/pet_skin.h"
#include "model/url.h"
#include "model/vocabulary.h"
#include "shell/pet_library.h"

namespace quillbox {

// The user's texts, byte for byte.
namespace import_text {
constexpr const char* panelTitle = "导入宠物";
constexpr const char* panelMessage = "选择 .quillbox 宠物文件，预览后再导入。";
constexpr const char* panelPrompt = "预览";
constexpr const char* emptyClipboard = "请复制 AI 生成的宠物 JSON，再从剪贴板导入。";
constexpr const char* freshPet = "导入后会保存到本机并立即切换。以后可以在「设置」里切换宠物。";
constexpr const char* samePetName = "宠物库中已有同名宠物。更新会替换旧造型和互动设置。想保留两只，请给新宠物另取一个名字。";
constexpr const char* identicalPet = "这只宠物已经在库中，可以直接切换。";
constexpr const char* switchButton = "切换";
constexpr const char* cancelButton = "取消";
constexpr const char* removeButton = "移除";
constexpr const char* problemTitle = "宠物库未更改";
constexpr const char* problemButton = "好";
constexpr const char* switchedHint = "已切换到 ";
}  // namespace import_text

// The management commands, with the raw values of their menu tags.
enum class ManageCommand : int { importFile = 4, importClipboard = 5, removePet = 6 };

// Clipboard text to a pet: white space trimmed from both ends, then a fence that opens the
// text (a first line of exactly ```, ```json or ```quillbox in any case) and closes it removed;
// the rest is validated as a pet file's bytes. Throws PetSkin::Invalid.
[[nodiscard]] PetSkin clipboardSkin(std::string_view text);

// The confirmation of an import: a new pet, a changed pet under a stored name, or a pet the
// library already holds.
struct ImportOffer {
    enum class Kind { fresh, update, identical };
    Kind kind = Kind::fresh;
    std::string message;       // verb, "「", name, "」？"
    std::string informative;
    std::string acceptButton;  // first button; the second is import_text::cancelButton
    [[nodiscard]] static ImportOffer make(const PetLibrary& library, const PetSkin& skin);
};

// The confirmation of a removal; its buttons are "取消" (the default) and "移除", in that order.
struct RemovalOffer {
    std::string message;
    std::string informative;
    [[nodiscard]] static RemovalOffer make(const PetLibrary::Entry& selected, PetKind builtIn);
};

// The toolkit's part: the open panel, the clipboard and the modal alerts.
class ImportDialogs {
public:
    virtual ~ImportDialogs() = default;
    // The open panel; nothing when it was cancelled.
    virtual std::optional<Url> choosePetFile() = 0;
    // The clipboard's plain text; nothing when it holds none.
    virtual std::optional<std::string> clipboardText() = 0;
    // The confirmation with the pet's preview picture; true for the first button only.
    virtual bool confirmImport(const ImportOffer& offer, const PetSkin& skin) = 0;
    // True for "移除" only.
    virtual bool confirmRemoval(const RemovalOffer& offer) = 0;
    // The warning alert titled "宠物库未更改" with this text and the button "好".
    virtual void showProblem(const std::string& text) = 0;
};

// The desktop's part around a command.
class ImportDesk {
public:
    virtual ~ImportDesk() = default;
    // Whether start-up has made the status item; queued files wait until it has.
    [[nodiscard]] virtual bool ready() const = 0;
    [[nodiscard]] virtual PetKind builtIn() const = 0;
    // Closes the palette, cancels a press on the pet, pauses the frame loop, drops the scroll
    // and typing stretches and brings the application forward.
    virtual void beginCommand() = 0;
    // Ends the pause and has the windows sampled on the next frame.
    virtual void endCommand() = 0;
    // The shown pet changed: toy plays end, the settings refresh and the pet is drawn.
    virtual void petChanged() = 0;
    // A short text beside the status item.
    virtual void hint(const std::string& text) = 0;
    // Runs `task` on a later turn of the event loop.
    virtual void defer(std::function<void()> task) = 0;
};

class PetImport {
public:
    PetImport(PetLibrary& library, ImportDialogs& dialogs, ImportDesk& desk);
    ~PetImport();
    PetImport(const PetImport&) = delete;
    PetImport& operator=(const PetImport&) = delete;

    // Files opened with the application: the pet files among them are queued, in order.
    void open(const std::vector<Url>& urls);
    // Starts the next queued file on a later turn, unless a command runs or start-up has not
    // finished.
    void presentNextFile();
    // One import or removal from start to end; nothing while another one runs. Other raw
    // values only pause and resume.
    void managePet(ManageCommand command, std::optional<Url> file = std::nullopt);
    // Stores and shows a pet, or removes the selected one, without any alert. They throw the
    // library's errors.
    void installPet(const PetSkin& skin);
    void removeImportedPet();

    // An import or removal is running: the guard against a second one starting inside the
    // first one's dialogs.
    [[nodiscard]] bool presentingImport() const { return presentingImport_; }
    [[nodiscard]] const std::deque<Url>& pendingFiles() const { return pending_; }

private:
    void run(ManageCommand command, const std::optional<Url>& file);
    void previewImport(const PetSkin& skin);

    PetLibrary& library_;
    ImportDialogs& dialogs_;
    ImportDesk& desk_;
    std::deque<Url> pending_;
    bool presentingImport_ = false;
    // Deferred tasks hold this weakly: they do nothing once the importer is gone.
    std::shared_ptr<PetImport*> alive_;
};

}  // namespace quillbox
