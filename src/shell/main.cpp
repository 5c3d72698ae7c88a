// The entry point. With a preview mode word first it renders a sheet and exits; any other
// invocation is the desktop pet.
#include "preview/preview_pet.h"

#include <QtGlobal>

#include <unistd.h>

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quillbox::PreviewPet;

// Standard error gets raw UTF-8 bytes, whatever the locale.
void printLine(std::string_view text) {
    std::string line(text);
    line += '\n';
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, left);
        if (n <= 0) return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

int preview(const std::vector<std::string>& args, PreviewPet::Mode mode) {
    // The preview's only output is its result: Qt's own warnings would pollute standard error.
    qInstallMessageHandler(silence);
    if (args.size() != 4) {
        printLine("用法 QUILLBOX " + args[1] + " input.quillbox output.png");
        return 2;
    }
    try {
        PreviewPet::render(args[2], args[3], mode);
        return 0;
    } catch (const std::bad_alloc&) {
        printLine("内存不足，无法生成预览图。");
    } catch (const std::exception& error) {
        printLine(error.what());
    } catch (...) {
        printLine("生成预览图时出错。");
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (args.size() > 1) {
        if (const auto mode = PreviewPet::modeFromRaw(args[1])) return preview(args, *mode);
    }
    printLine("此版本尚未提供桌面宠物。");
    return 1;
}
