// The surface under the pet. The raw values are the case names.
#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

namespace quillbox {

enum class Footing {
    dock,    // the floor line above the Dock
    lower,   // a window's bottom edge
    shelf,   // a control inside the focus window
    wall,    // gripping a window's side
    upper,   // a window's top edge
    air,
    held,    // carried by the pointer
};

std::string_view rawValue(Footing footing);
std::optional<Footing> footingFromRaw(std::string_view raw);
std::ostream& operator<<(std::ostream& out, Footing footing);

}  // namespace quillbox
