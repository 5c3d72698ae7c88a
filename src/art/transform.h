// An affine transform of the drawing layer, free of Qt.
#pragma once

#include "model/geometry.h"

namespace quillbox {

// An affine map p -> (a x + c y + tx, b x + d y + ty). translate, rotate and scale act
// inside what is already there (they apply to a point first), as the context's do.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Transform& translate(double x, double y);
    Transform& rotate(double radians);
    Transform& scale(double sx, double sy);
    // This transform applied after inner: the result maps p to this(inner(p)).
    [[nodiscard]] Transform concatenated(const Transform& inner) const;
    [[nodiscard]] Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool operator==(const Transform&) const = default;
};

}  // namespace quillbox
