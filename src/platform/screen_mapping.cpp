/*
 * Each conversion shifts by an edge of the primary monitor and scales. Global y counts up from the
 * primary's bottom edge: with a primary of 1920 by 1080 at (1920, 0) and scale 2, root (2120, 80)
 * becomes global (100, 500), and toRoot undoes it.
 */
#include "platform/screen_mapping.h"

namespace quillbox::platform {

Point ScreenMapping::toGlobal(Point root) const {
    return {(root.x - primary_.minX()) / scale_, (primary_.maxY() - root.y) / scale_};
}

Rect ScreenMapping::toGlobal(const Rect& root) const {
    const Rect r = root.standardized();
    // The flip turns the rectangle's bottom edge in root pixels into its lowest global y, hence
    // maxY here.
    return Rect((r.minX() - primary_.minX()) / scale_, (primary_.maxY() - r.maxY()) / scale_, r.width() / scale_,
                r.height() / scale_);
}

Point ScreenMapping::toRoot(Point global) const {
    return {global.x * scale_ + primary_.minX(), primary_.maxY() - global.y * scale_};
}

Rect ScreenMapping::toRoot(const Rect& global) const {
    const Rect r = global.standardized();
    return Rect(r.minX() * scale_ + primary_.minX(), primary_.maxY() - r.maxY() * scale_, r.width() * scale_,
                r.height() * scale_);
}

Rect ScreenMapping::toDisplay(const Rect& root) const {
    const Rect r = root.standardized();
    return Rect((r.minX() - primary_.minX()) / scale_, (r.minY() - primary_.minY()) / scale_, r.width() / scale_,
                r.height() / scale_);
}

}  // namespace quillbox::platform
