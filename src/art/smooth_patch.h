// The smooth closed outline of a coat patch: quadratic curves through the midpoints of its
// sides, each bent toward the corner between them. Shared by the patch painting and the
// eyelid colour test.
#pragma once

#include <vector>

#include "art/canvas.h"
#include "model/geometry.h"

namespace quillbox {

// points: at least one. ridge: absent, or one entry per point; a corner whose entry is
// exactly 0 stays sharp (two straight lines) instead of being rounded.
Path smoothPatch(const std::vector<Point>& points, const std::vector<double>* ridge = nullptr);
// The signed area that outline encloses, exactly, from the points alone: positive where it
// runs clockwise on screen (y down), as Path::area counts it.
double smoothPatchArea(const std::vector<Point>& points, const std::vector<double>* ridge = nullptr);

}  // namespace quillbox
