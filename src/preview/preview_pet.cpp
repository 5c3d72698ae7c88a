// The preview command: output check, loading, the sheets, PNG encoding and writing.
#include "preview/preview_pet.h"

#include "preview/new_file.h"
#include "preview/png_encoding.h"
#include "preview/preview_error.h"

#include "model/url.h"

#include <QImage>

namespace quillbox {

namespace {

bool isPng(std::string_view extension) {
    if (extension.size() != 3) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(extension[0]) == 'p' && lower(extension[1]) == 'n' && lower(extension[2]) == 'g';
}

}  // namespace

std::optional<PreviewPet::Mode> PreviewPet::modeFromRaw(std::string_view word) {
    for (Mode mode : {Mode::poses, Mode::play, Mode::turn})
        if (word == rawValue(mode)) return mode;
    return std::nullopt;
}

std::string_view PreviewPet::rawValue(Mode mode) {
    switch (mode) {
    case Mode::poses: return "--preview-pet";
    case Mode::play: return "--preview-play";
    case Mode::turn: return "--preview-turn";
    }
    return {};
}

void PreviewPet::render(const std::string& input, const std::string& output, Mode mode) {
    // The output name is checked before the input is touched.
    if (!isPng(Url::file(output).pathExtension()))
        throw PreviewError("无法存储文件，因为输出文件名必须以 .png 结尾。");

    (void)input;
    (void)mode;
    // Loading the pet file and drawing the sheets join here.
    throw PreviewError("此版本尚不能读取宠物文件。");
}

}  // namespace quillbox
