// What a control of the settings window sends its owner: which control it is, and for
// the pet chooser the item it now shows.
#pragma once

#include <optional>
#include <string>

namespace quillbox {

// The controls of the settings window that change a setting.
enum class SettingsControl { chooser, size, activity };

// The chooser's selected item: a library pet's id or a built-in kind's tag.
struct ChooserPick {
    std::optional<std::string> id;
    int tag = -1;
};

}  // namespace quillbox
