// The one conversion between X root pixels (origin at the top left of the root window,
// y down) and global points (origin at the bottom left of the primary screen, y up).
// One point is `scale` pixels, the desktop's scale; the primary monitor need not sit at
// the root's origin.
#pragma once

#include "model/geometry.h"

namespace quillbox::platform {

class ScreenMapping {
public:
    ScreenMapping() = default;
    // `primary` is the primary monitor's rectangle in root pixels; `scale` is pixels per
    // point, 1 or more (anything else is taken as 1).
    explicit ScreenMapping(const Rect& primary, double scale = 1)
        : primary_(primary.standardized()), scale_(scale >= 1 ? scale : 1) {}

    [[nodiscard]] const Rect& primary() const { return primary_; }
    [[nodiscard]] double scale() const { return scale_; }
    // The top edge of the primary screen in global points: its height.
    [[nodiscard]] double primaryTop() const { return primary_.height() / scale_; }

    [[nodiscard]] Point toGlobal(Point root) const;
    // A root rectangle (top-left origin, y down) as a global rectangle (y up).
    [[nodiscard]] Rect toGlobal(const Rect& root) const;
    [[nodiscard]] Point toRoot(Point global) const;
    [[nodiscard]] Rect toRoot(const Rect& global) const;
    // Display coordinates, in points: origin at the top left of the primary screen, y down.
    [[nodiscard]] Rect toDisplay(const Rect& root) const;

    bool operator==(const ScreenMapping&) const = default;

private:
    Rect primary_;
    double scale_ = 1;
};

}  // namespace quillbox::platform
