// Reads the points a path passes through (move and line targets and curve end points,
// control points left out) from its text form, for geometry tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "model/geometry.h"

namespace quillbox::testing {

inline std::vector<Point> onCurvePoints(const Path& path) {
    std::vector<Point> out;
    std::istringstream in(path.dump());
    std::string word;
    auto read = [&] {
        std::string xy;
        in >> xy;
        const auto comma = xy.find(',');
        return Point{std::stod(xy.substr(0, comma)), std::stod(xy.substr(comma + 1))};
    };
    while (in >> word) {
        if (word == "M" || word == "L") {
            out.push_back(read());
        } else if (word == "C") {
            read();
            read();
            out.push_back(read());
        }
    }
    return out;
}

inline bool passesThrough(const Path& path, Point p, double tolerance = 1e-9) {
    for (const Point q : onCurvePoints(path))
        if (std::abs(q.x - p.x) <= tolerance && std::abs(q.y - p.y) <= tolerance) return true;
    return false;
}

}  // namespace quillbox::testing
