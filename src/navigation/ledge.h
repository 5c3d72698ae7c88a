// Another application's window as the pet sees it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>

#include "model/geometry.h"

namespace quillbox {

struct Ledge {
    std::uint32_t id = 0;     // the window number
    Rect frame;               // global points, origin at the primary screen's bottom left, y up
    double fraction = 0.66;   // the spot along the top edge the pet aims for

    // The spot on the top edge.
    [[nodiscard]] Point point() const { return {frame.minX() + frame.width() * fraction, frame.maxY()}; }

    bool operator==(const Ledge&) const = default;
};

// The window with this number in a list, or nullptr when it is not listed.
[[nodiscard]] const Ledge* findWindow(std::span<const Ledge> windows, std::uint32_t id);

std::ostream& operator<<(std::ostream& out, const Ledge& ledge);

}  // namespace quillbox
