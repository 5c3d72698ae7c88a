// One square cell of a picture compared with the same cell of its reference, under the tolerance
// the reference tests state: antialiased edges may move a little, nothing else may change.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace quillbox::testing {

constexpr int flatLimit = 16;
constexpr int edgeLimit = 64;
constexpr int edgeRange = 48;
constexpr int edgeAllowance = 4;
constexpr double edgeShare = 0.005;

inline int channel(const QImage& image, int x, int y, int c) { return image.constScanLine(y)[x * 4 + c]; }

struct CellReport {
    int flatBeyond = 0;   // pixels away from edges beyond flatLimit
    int edgeBeyond = 0;   // edge pixels beyond edgeLimit
    int edges = 0;        // edge pixels of the reference
    int maskMoved = 0;    // mask changes away from the reference mask's boundary
    std::string first;    // where the first pixel off away from edges lies
    [[nodiscard]] bool ok() const {
        return flatBeyond == 0 && maskMoved == 0 && edgeBeyond <= edgeAllowance + edgeShare * edges;
    }
};

// The n x n cell whose left edge is column x0, in premultiplied ARGB; diff gets a map of the
// differences (red: how far off, green: an edge, blue: a mask pixel moved).
inline CellReport compareCell(const QImage& ref, const QImage& now, int x0, int n, QImage& diff) {
    CellReport r;
    for (int y = 0; y < n; ++y)
        for (int x = x0; x < x0 + n; ++x) {
            int range = 0;
            bool maskIn = false, maskOut = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, x0, x0 + n - 1), ny = std::clamp(y + dy, 0, n - 1);
                    (channel(ref, nx, ny, 3) > 60 ? maskIn : maskOut) = true;
                    for (int c = 0; c < 4; ++c)
                        range = std::max(range, std::abs(channel(ref, nx, ny, c) - channel(ref, x, y, c)));
                }
            const bool edge = range > edgeRange;
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(channel(ref, x, y, c) - channel(now, x, y, c)));
            r.edges += edge;
            if (!edge && d > flatLimit + range && r.flatBeyond++ == 0)
                r.first = " (first at " + std::to_string(x - x0) + "," + std::to_string(y) + ": alpha " +
                          std::to_string(channel(ref, x, y, 3)) + " now " + std::to_string(channel(now, x, y, 3)) +
                          ", off by " + std::to_string(d) + " where the span is " + std::to_string(range) + ")";
            if (edge && d > edgeLimit) ++r.edgeBeyond;
            const bool moved = (channel(ref, x, y, 3) > 60) != (channel(now, x, y, 3) > 60);
            if (moved && !(maskIn && maskOut)) ++r.maskMoved;
            diff.setPixel(x, y, qRgb(std::min(255, d * 4), edge ? 60 : 0, moved ? 255 : 0));
        }
    return r;
}

}  // namespace quillbox::testing
