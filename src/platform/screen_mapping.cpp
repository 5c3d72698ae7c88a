#include "platform/screen_mapping.h"

namespace quillbox::platform {

Point ScreenMapping::toGlobal(Point root) const {
    return {root.x - primary_.minX(), primary_.maxY() - root.y};
}

Rect ScreenMapping::toGlobal(const Rect& root) const {
    const Rect r = root.standardized();
    return Rect(r.minX() - primary_.minX(), primary_.maxY() - r.maxY(), r.width(), r.height());
}

Point ScreenMapping::toRoot(Point global) const {
    return {global.x + primary_.minX(), primary_.maxY() - global.y};
}

Rect ScreenMapping::toRoot(const Rect& global) const {
    const Rect r = global.standardized();
    return Rect(r.minX() + primary_.minX(), primary_.maxY() - r.maxY(), r.width(), r.height());
}

Rect ScreenMapping::toDisplay(const Rect& root) const {
    const Rect r = root.standardized();
    return Rect(r.minX() - primary_.minX(), r.minY() - primary_.minY(), r.width(), r.height());
}

}  // namespace quillbox::platform
