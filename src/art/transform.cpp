/*
 * Builds up an affine matrix in place by multiplying each new step in on the right, so the step
 * added last acts on a point first.
 */
#include "art/transform.h"

#include <cmath>

namespace quillbox {

Transform& Transform::translate(double x, double y) {
    // The offset passes through the existing axes: after scale(2, 2), translate(3, 0) adds 6 to
    // tx.
    tx += a * x + c * y;
    ty += b * x + d * y;
    return *this;
}

Transform& Transform::rotate(double radians) {
    const double s = std::sin(radians), co = std::cos(radians);
    // All four products need the old a to d, so none is stored before the last is computed.
    const double na = a * co + c * s, nb = b * co + d * s;
    const double nc = c * co - a * s, nd = d * co - b * s;
    a = na;
    b = nb;
    c = nc;
    d = nd;
    return *this;
}

Transform& Transform::scale(double sx, double sy) {
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
    return *this;
}

Transform Transform::concatenated(const Transform& in) const {
    return Transform{a * in.a + c * in.b,           b * in.a + d * in.b,           a * in.c + c * in.d,
                     b * in.c + d * in.d,           a * in.tx + c * in.ty + tx,    b * in.tx + d * in.ty + ty};
}

}  // namespace quillbox
