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

}  // namespace quillbox
