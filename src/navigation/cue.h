// A remembered invitation, carried out once the pet is free to follow it.
#pragma once

#include <cstdint>
#include <optional>

#include "model/geometry.h"

namespace quillbox {

struct Cue {
    std::optional<std::uint32_t> id;   // the window the invitation was made in, or none
    Point point;                       // relative to that window's origin, or global without a window
    std::optional<Rect> control;       // a control frame relative to the window's origin
    double distance = 0;               // the walk credit of the invitation

    bool operator==(const Cue&) const = default;
};

}  // namespace quillbox
