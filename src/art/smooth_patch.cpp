#include "art/smooth_patch.h"

#include <cassert>

#include "model/math.h"

namespace quillbox {

Path smoothPatch(const std::vector<Point>& points, const std::vector<double>* ridge) {
    assert(!points.empty());
    assert(!ridge || ridge->size() >= points.size());
    const std::size_t n = points.size();
    Path path;
    path.moveTo(midpoint(points[n - 1], points[0]));
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = points[i];
        const Point next = midpoint(p, points[(i + 1) % n]);
        if (ridge && (*ridge)[i] == 0) {
            path.lineTo(p);
            path.lineTo(next);
        } else {
            path.quadTo(p, next);
        }
    }
    path.close();
    return path;
}

// Green's theorem over each piece: a line from a to b adds a x b / 2, a quadratic curve from a
// through control c to b adds (a x c + c x b) / 3 + a x b / 6.
double smoothPatchArea(const std::vector<Point>& points, const std::vector<double>* ridge) {
    assert(!points.empty());
    assert(!ridge || ridge->size() >= points.size());
    auto cross = [](Point a, Point b) { return a.x * b.y - a.y * b.x; };
    const std::size_t n = points.size();
    double twice = 0;  // twice the area
    Point from = midpoint(points[n - 1], points[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = points[i];
        const Point next = midpoint(p, points[(i + 1) % n]);
        if (ridge && (*ridge)[i] == 0) {
            twice += cross(from, p) + cross(p, next);
        } else {
            twice += (2 * (cross(from, p) + cross(p, next)) + cross(from, next)) / 3;
        }
        from = next;
    }
    return twice / 2;
}

}  // namespace quillbox
