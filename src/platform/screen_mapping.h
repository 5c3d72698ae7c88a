// The one conversion between X root pixels (origin at the top left of the root window,
// y down) and global points (origin at the bottom left of the primary screen, y up).
// One point is one pixel; the primary monitor need not sit at the root's origin.
#pragma once

#include "model/geometry.h"

namespace quillbox::platform {

class ScreenMapping {
public:
    ScreenMapping() = default;
    // `primary` is the primary monitor's rectangle in root pixels.
    explicit ScreenMapping(const Rect& primary) : primary_(primary.standardized()) {}

    [[nodiscard]] const Rect& primary() const { return primary_; }
    // The top edge of the primary screen in global points: its height.
    [[nodiscard]] double primaryTop() const { return primary_.height(); }

    [[nodiscard]] Point toGlobal(Point root) const;
    // A root rectangle (top-left origin, y down) as a global rectangle (y up).
    [[nodiscard]] Rect toGlobal(const Rect& root) const;
    [[nodiscard]] Point toRoot(Point global) const;
    [[nodiscard]] Rect toRoot(const Rect& global) const;
    // Display coordinates: origin at the top left of the primary screen, y down.
    [[nodiscard]] Rect toDisplay(const Rect& root) const;

private:
    Rect primary_;
};

}  // namespace quillbox::platform
