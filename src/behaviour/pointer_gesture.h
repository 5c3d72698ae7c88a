// A whole-arm pointer gesture: waving (the pet waves back) or shaking (the pet follows).
// The point is the middle of the last swing, in screen points.
#pragma once

#include <iosfwd>

#include "model/geometry.h"

namespace quillbox {

struct PointerGesture {
    enum class Kind { wave, shake };

    Kind kind = Kind::wave;
    Point point;

    static constexpr PointerGesture wave(Point p) { return {Kind::wave, p}; }
    static constexpr PointerGesture shake(Point p) { return {Kind::shake, p}; }

    bool operator==(const PointerGesture&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PointerGesture& gesture);

}  // namespace quillbox
