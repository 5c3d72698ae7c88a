// The path builder the art writes its outlines with: a start point, then chained segments.
#pragma once

#include "art/canvas.h"
#include "model/geometry.h"

namespace quillbox {

class Line {
public:
    Line(double x, double y) { path.moveTo({x, y}); }
    explicit Line(Point p) { path.moveTo(p); }

    Line& l(double x, double y) { return l(Point{x, y}); }
    Line& l(Point p) {
        path.lineTo(p);
        return *this;
    }
    // Quadratic curve: the control point comes first, the end point last.
    Line& q(double cx, double cy, double x, double y) { return q(Point{cx, cy}, Point{x, y}); }
    Line& q(Point control, Point end) {
        path.quadTo(control, end);
        return *this;
    }
    // Cubic curve: first control, second control, then the end point.
    Line& c(double c1x, double c1y, double c2x, double c2y, double x, double y) {
        return c(Point{c1x, c1y}, Point{c2x, c2y}, Point{x, y});
    }
    Line& c(Point c1, Point c2, Point end) {
        path.cubicTo(c1, c2, end);
        return *this;
    }
    Line& z() {
        path.close();
        return *this;
    }

    Path path;
};

}  // namespace quillbox
