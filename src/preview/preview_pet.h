// The command-line preview: a pet file rendered to a PNG contact sheet, without the desktop.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

class PreviewPet {
public:
    PreviewPet() = delete;

    // The sheets, named by their mode words on the command line.
    enum class Mode { poses, play, turn };

    // Exactly "--preview-pet", "--preview-play" or "--preview-turn": case-sensitive, untrimmed.
    static std::optional<Mode> modeFromRaw(std::string_view word);
    static std::string_view rawValue(Mode mode);

    // Checks the output name, loads the pet file, draws the mode's sheet and writes it as a
    // new PNG file. Throws (PreviewError, or the pet file's own error) on the first failure, in
    // that order; nothing is written then, and an existing file at output is never replaced.
    static void render(const std::string& input, const std::string& output, Mode mode);
};

}  // namespace quillbox
