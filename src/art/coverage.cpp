#include "art/coverage.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quillbox {

PixelBox PixelBox::intersected(const PixelBox& o) const {
    const int left = std::max(x, o.x), top = std::max(y, o.y);
    const int right = std::min(x + width, o.x + o.width), bottom = std::min(y + height, o.y + o.height);
    return PixelBox{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void CoverageRaster::begin(const PixelBox& box, double tolerance) {
    m_box = box;
    m_box.width = std::max(0, m_box.width);
    m_box.height = std::max(0, m_box.height);
    m_tolerance = tolerance > 1e-3 ? tolerance : 1e-3;
    m_stride = m_box.width + 2;
    // Every accumulator is zero between outlines: growing keeps them so.
    const std::size_t cells = static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(m_box.height);
    if (m_cells.size() < cells) m_cells.resize(cells, 0.0f);
    m_words = (m_stride + 63) / 64;
    // The touched bits are all clear between outlines too, whatever the rows' layout was.
    const std::size_t words = static_cast<std::size_t>(m_words) * static_cast<std::size_t>(m_box.height);
    if (m_touched.size() < words) m_touched.resize(words, 0);
    if (m_spans.size() < static_cast<std::size_t>(m_box.width)) m_spans.resize(static_cast<std::size_t>(m_box.width));
    m_open = false;
}

namespace {

// Points are placed on a grid of 1/64 pixel, as QPainter places them, so that edges cover
// what its fills cover to a step or two of the 8-bit scale.
double snap(double v) {
    if (!(std::fabs(v) < 1e12)) return v;
    const double s = v * 64 + 0.5;
    auto i = static_cast<long long>(s);
    if (static_cast<double>(i) > s) --i;
    return static_cast<double>(i) * (1.0 / 64);
}

}  // namespace

void CoverageRaster::moveTo(double x, double y) {
    close();
    m_startX = m_lastX = x;
    m_startY = m_lastY = y;
    m_open = true;
}

void CoverageRaster::lineTo(double x, double y) {
    if (!m_open) {
        moveTo(x, y);
        return;
    }
    edge(m_lastX, m_lastY, x, y);
    m_lastX = x;
    m_lastY = y;
}

void CoverageRaster::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!m_open) moveTo(m_lastX, m_lastY);
    const double x0 = m_lastX, y0 = m_lastY;
    if (misses(std::min({x0, c1x, c2x, x}), std::min({y0, c1y, c2y, y}), std::max({x0, c1x, c2x, x}),
               std::max({y0, c1y, c2y, y}))) {
        lineTo(x, y);
        return;
    }
    flattenCubic(x0, y0, c1x, c1y, c2x, c2y, x, y, m_tolerance, [&](double px, double py) { lineTo(px, py); });
}

void CoverageRaster::close() {
    if (!m_open) return;
    edge(m_lastX, m_lastY, m_startX, m_startY);
    m_lastX = m_startX;
    m_lastY = m_startY;
    m_open = false;
}

// Clips the edge to the box's rows and splits it where it crosses the box's left and right
// sides: a part to the left runs down the left side (it covers the whole row to its right),
// a part to the right down the right side (where it covers nothing inside).
void CoverageRaster::edge(double ax, double ay, double bx, double by) {
    ax -= m_box.x;
    bx -= m_box.x;
    ay -= m_box.y;
    by -= m_box.y;
    const double w = m_box.width, h = m_box.height;
    // Above, below or right of the box, an edge covers nothing inside it: told before the ends
    // are placed on the grid, which moves them by at most half a step.
    constexpr double half = 1.0 / 128;
    if ((ay < half && by < half) || (ay >= h - half && by >= h - half) || (ax >= w - half && bx >= w - half)) return;
    ax = snap(ax);
    ay = snap(ay);
    bx = snap(bx);
    by = snap(by);
    if (ay == by || !(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by))) return;
    if ((ay <= 0 && by <= 0) || (ay >= h && by >= h) || (ax >= w && bx >= w)) return;
    const double dxdy = (bx - ax) / (by - ay);
    auto clipY = [&](double& x, double& y) {
        if (y < 0) {
            x = ax + dxdy * (0 - ay);
            y = 0;
        } else if (y > h) {
            x = ax + dxdy * (h - ay);
            y = h;
        }
    };
    double x0 = ax, y0 = ay, x1 = bx, y1 = by;
    clipY(x0, y0);
    clipY(x1, y1);
    if (y0 == y1) return;
    auto piece = [&](double xa, double ya, double xb, double yb) {
        edgeInBox(static_cast<float>(std::clamp(xa, 0.0, w)), static_cast<float>(ya),
                  static_cast<float>(std::clamp(xb, 0.0, w)), static_cast<float>(yb));
    };
    if ((x0 >= 0 && x0 <= w && x1 >= 0 && x1 <= w) || x0 == x1) {
        piece(x0, y0, x1, y1);
        return;
    }
    // Split at the crossings of x = 0 and x = w, in order along the edge.
    double ts[2];
    int n = 0;
    for (const double side : {0.0, w}) {
        const double t = (side - x0) / (x1 - x0);
        if (t > 0 && t < 1) ts[n++] = t;
    }
    if (n == 2 && ts[0] > ts[1]) std::swap(ts[0], ts[1]);
    double px = x0, py = y0;
    for (int i = 0; i < n; ++i) {
        const double qx = x0 + (x1 - x0) * ts[i], qy = y0 + (y1 - y0) * ts[i];
        piece(px, py, qx, qy);
        px = qx;
        py = qy;
    }
    piece(px, py, x1, y1);
}

// The signed area the edge sweeps in each cell of each row it crosses, put where a running
// sum along the row turns it into the covered area: a cell right of the edge gets the edge's
// whole height in the row, a cell it passes through the part of that height right of it.
void CoverageRaster::edgeInBox(float ax, float ay, float bx, float by) {
    if (ay == by) return;
    float dir = 1;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        dir = -1;
    }
    const float dxdy = (bx - ax) / (by - ay);
    const float w = static_cast<float>(m_box.width);
    const int rowFirst = static_cast<int>(ay);
    const int rowEnd = std::min(m_box.height, static_cast<int>(by) + (static_cast<float>(static_cast<int>(by)) < by));
    float x = ax;
    float* cells = m_cells.data() + static_cast<std::size_t>(rowFirst) * static_cast<std::size_t>(m_stride);
    std::uint64_t* bits = m_touched.data() + static_cast<std::size_t>(rowFirst) * static_cast<std::size_t>(m_words);
    for (int row = rowFirst; row < rowEnd; ++row, cells += m_stride, bits += m_words) {
        const float dy = std::min(static_cast<float>(row + 1), by) - std::max(static_cast<float>(row), ay);
        const float xnext = std::clamp(x + dxdy * dy, 0.0f, w);
        const float d = dy * dir;
        const float lo = std::min(x, xnext), hi = std::max(x, xnext);
        // Both are at least 0: conversion truncates to the floor.
        const int loCell = static_cast<int>(lo);
        const auto loFloor = static_cast<float>(loCell);
        const int hiCell = static_cast<int>(hi) + (static_cast<float>(static_cast<int>(hi)) < hi);
        const auto hiCeil = static_cast<float>(hiCell);
        int last;
        if (hiCell <= loCell + 1) {
            // Within one column: the cell gets the part right of the edge's mean x.
            const float mid = 0.5f * (x + xnext) - loFloor;
            cells[loCell] += d - d * mid;
            cells[loCell + 1] += d * mid;
            last = loCell + 1;
        } else {
            const float s = 1.0f / (hi - lo);
            const float loFrac = lo - loFloor;
            const float a0 = 0.5f * s * (1.0f - loFrac) * (1.0f - loFrac);
            const float hiFrac = hi - hiCeil + 1.0f;
            const float am = 0.5f * s * hiFrac * hiFrac;
            cells[loCell] += d * a0;
            if (hiCell == loCell + 2) {
                cells[loCell + 1] += d * (1.0f - a0 - am);
            } else {
                const float a1 = s * (1.5f - loFrac);
                cells[loCell + 1] += d * (a1 - a0);
                for (int c = loCell + 2; c < hiCell - 1; ++c) cells[c] += d * s;
                const float a2 = a1 + static_cast<float>(hiCell - loCell - 3) * s;
                cells[hiCell - 1] += d * (1.0f - a2 - am);
            }
            cells[hiCell] += d * am;
            last = hiCell;
        }
        if (last == loCell + 1 && (loCell & 63) != 63) {
            bits[loCell >> 6] |= 3ULL << (loCell & 63);  // two cells of one word, the most common case
        } else if ((loCell >> 6) == (last >> 6)) {
            bits[loCell >> 6] |= ((2ULL << (last - (loCell & ~63))) - 1) & ~((1ULL << (loCell & 63)) - 1);
        } else {
            touch(bits, loCell, last + 1);
        }
        x = xnext;
    }
}

void CoverageRaster::touch(std::uint64_t* bits, int from, int to) {
    for (int word = from >> 6; word <= (to - 1) >> 6; ++word) {
        const int lo = std::max(from, word * 64) - word * 64, hi = std::min(to, word * 64 + 64) - word * 64;
        const std::uint64_t upper = hi == 64 ? ~0ULL : (1ULL << hi) - 1;
        bits[word] |= upper & ~((1ULL << lo) - 1);
    }
}

std::span<const CoverageRaster::Span> CoverageRaster::takeRow(int y) {
    const int row = y - m_box.y;
    if (row < 0 || row >= m_box.height) return {};
    // A row has fewer runs than pixels: m_spans holds a run for each (see begin).
    Span* out = m_spans.data();
    std::uint64_t* bits = m_touched.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_words);
    float* cells = m_cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_stride);
    const int width = m_box.width;
    float sum = 0;
    int runStart = 0;
    std::uint32_t runCoverage = 0;
    for (int word = 0; word < m_words; ++word) {
        std::uint64_t w = bits[word];
        bits[word] = 0;
        while (w) {
            const int x = word * 64 + __builtin_ctzll(w);
            w &= w - 1;
            sum += cells[x];
            cells[x] = 0;
            if (x >= width) continue;
            const float c = std::fabs(sum);
            const std::uint32_t coverage = c >= 1 ? 255 : static_cast<std::uint32_t>(std::min(255.0f, c * 256));
            if (coverage == runCoverage) continue;
            if (runCoverage) *out++ = Span{m_box.x + runStart, x - runStart, runCoverage};
            runStart = x;
            runCoverage = coverage;
        }
    }
    // A run still open reaches the box's right side: the outline goes on beyond it.
    if (runCoverage && runStart < width) *out++ = Span{m_box.x + runStart, width - runStart, runCoverage};
    return {m_spans.data(), out};
}

void CoverageRaster::finish() {
    for (int row = 0; row < m_box.height; ++row) {
        std::uint64_t* bits = m_touched.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_words);
        float* cells = m_cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_stride);
        for (int word = 0; word < m_words; ++word) {
            for (std::uint64_t w = bits[word]; w; w &= w - 1) cells[word * 64 + __builtin_ctzll(w)] = 0;
            bits[word] = 0;
        }
    }
}

void blendSpan(std::uint32_t* dst, std::uint32_t coverage, const std::uint8_t* mask, int n, std::uint32_t colour,
               bool plusLighter) {
    if (mask) {
        // Runs of a mask fully in or fully out, and single pixels along its edges.
        int i = 0;
        while (i < n) {
            const std::uint32_t m = mask[i];
            int j = i + 1;
            while (j < n && mask[j] == m) ++j;
            if (m == 255) {
                blendSpan(dst + i, coverage, nullptr, j - i, colour, plusLighter);
            } else if (m != 0) {
                const std::uint32_t c = mul8(coverage, m);
                if (c) blendSpan(dst + i, c, nullptr, j - i, colour, plusLighter);
            }
            i = j;
        }
        return;
    }
    if (plusLighter) {
        for (int i = 0; i < n; ++i) blendPixel(dst[i], coverage, colour, true);
        return;
    }
    const std::uint32_t s = coverage == 255 ? colour : byteMul(colour, coverage);
    const std::uint32_t rest = 255 - (s >> 24);
    if (rest == 0) {
        std::fill(dst, dst + n, s);
    } else {
        for (int i = 0; i < n; ++i) dst[i] = s + byteMul(dst[i], rest);
    }
}

}  // namespace quillbox
