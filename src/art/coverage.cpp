#include "art/coverage.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

namespace quillbox {

PixelBox PixelBox::intersected(const PixelBox& o) const {
    const int left = std::max(x, o.x), top = std::max(y, o.y);
    const int right = std::min(x + width, o.x + o.width), bottom = std::min(y + height, o.y + o.height);
    return PixelBox{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

PixelBox PixelBox::united(const PixelBox& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    const int left = std::min(x, o.x), top = std::min(y, o.y);
    const int right = std::max(x + width, o.x + o.width), bottom = std::max(y + height, o.y + o.height);
    return PixelBox{left, top, right - left, bottom - top};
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
    // A word more than the rows hold: an edge marks its cells through a window of four bytes,
    // which may reach past the last row's words (adding no bits there).
    const std::size_t words = static_cast<std::size_t>(m_words) * static_cast<std::size_t>(m_box.height) + 1;
    if (m_touched.size() < words) m_touched.resize(words, 0);
    m_pendingFirst = 0;
    m_pendingEnd = m_box.height;
    m_open = false;
    m_direction = 1;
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

// The row's bits as bytes, where the machine orders them so: 32 of them from the byte holding the
// first cell's bit reach every cell, in one word or across two.
inline void CoverageRaster::markCells(std::uint64_t* bits, int cell, std::uint32_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        unsigned char* window = reinterpret_cast<unsigned char*>(bits) + (cell >> 3);
        std::uint32_t marks;
        std::memcpy(&marks, window, 4);
        marks |= ((1u << n) - 1) << (cell & 7);
        std::memcpy(window, &marks, 4);
    } else {
        touch(bits, cell, cell + static_cast<int>(n));
    }
}

CoverageRaster::EdgeRows CoverageRaster::edgeRows() {
    return EdgeRows{m_cells.data(),
                    m_touched.data(),
                    static_cast<std::size_t>(m_stride),
                    static_cast<std::size_t>(m_words),
                    static_cast<float>(m_box.width),
                    m_direction};
}

// The signed area the edge sweeps in each cell of each row it crosses, put where a running
// sum along the row turns it into the covered area: a cell right of the edge gets the edge's
// whole height in the row, a cell it passes through the part of that height right of it.
// Built into each caller: an edge of a pet frame spans two or three rows, and the call cost a
// fair part of it.
__attribute__((always_inline)) inline void CoverageRaster::edgeInBox(const EdgeRows& rows, float ax, float ay,
                                                                     float bx, float by) {
    if (ay == by) return;
    float dir = rows.direction;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        dir = -dir;
    }
    // Both ends lie within the box's rows, so every row from the first to the one holding the
    // end is the box's own, and the edge has one at least.
    const int rowFirst = static_cast<int>(ay);
    float* cells = rows.cells + static_cast<std::size_t>(rowFirst) * rows.stride;
    std::uint64_t* bits = rows.bits + static_cast<std::size_t>(rowFirst) * rows.words;
    const float dxdy = (bx - ax) / (by - ay);
    const float w = rows.width;
    float x = ax;
    // The part of each row's height the edge spans: from the top of the row, or the edge's start
    // in its first row, to the bottom of the row, or the edge's end in its last. The bottom of
    // the row is counted in floats: whole numbers of rows are exact in them.
    float top = ay;
    float rowBottom = static_cast<float>(rowFirst + 1);
    if (std::fabs(dxdy) <= 1.0f) {
        // A steep edge, vertical ones too, moves at most a pixel in a row: it stays in one column
        // or crosses into the next. Rounding cannot take it further: x + dxdy dy lies within one
        // of x, and rounded it stays within floor(x) - 1 and floor(x) + 2, whole numbers and so
        // floats themselves.
        for (;;) {
            const float bottom = std::min(rowBottom, by);
            const float dy = bottom - top;
            top = bottom;
            const float xnext = std::clamp(x + dxdy * dy, 0.0f, w);
            const float d = dy * dir;
            const float lo = std::min(x, xnext), hi = std::max(x, xnext);
            const int loCell = static_cast<int>(lo);
            const auto loFloor = static_cast<float>(loCell);
            float* c = cells + loCell;
            if (hi <= loFloor + 1) {
                // Within one column: the cell gets the part right of the edge's mean x.
                const float mid = 0.5f * (x + xnext) - loFloor;
                c[0] += d - d * mid;
                c[1] += d * mid;
                markCells(bits, loCell, 2);
            } else {
                const float s = 1.0f / (hi - lo);
                const float loFrac = lo - loFloor;
                const float a0 = 0.5f * s * (1.0f - loFrac) * (1.0f - loFrac);
                const float hiFrac = hi - (loFloor + 2.0f) + 1.0f;
                const float am = 0.5f * s * hiFrac * hiFrac;
                c[0] += d * a0;
                c[1] += d * (1.0f - a0 - am);
                c[2] += d * am;
                markCells(bits, loCell, 3);
            }
            if (!(rowBottom < by)) return;
            x = xnext;
            cells += rows.stride;
            bits += rows.words;
            rowBottom += 1.0f;
        }
    }
    // A shallower edge may cross any number of columns in a row.
    for (;; cells += rows.stride, bits += rows.words, rowBottom += 1.0f) {
        const float bottom = std::min(rowBottom, by);
        const float dy = bottom - top;
        top = bottom;
        const float xnext = std::clamp(x + dxdy * dy, 0.0f, w);
        const float d = dy * dir;
        const float lo = std::min(x, xnext), hi = std::max(x, xnext);
        // Both are at least 0: conversion truncates to the floor.
        const int loCell = static_cast<int>(lo);
        const auto loFloor = static_cast<float>(loCell);
        int last;
        if (hi <= loFloor + 1) {
            // Within one column: the cell gets the part right of the edge's mean x.
            const float mid = 0.5f * (x + xnext) - loFloor;
            cells[loCell] += d - d * mid;
            cells[loCell + 1] += d * mid;
            last = loCell + 1;
        } else {
            const int hiCell = static_cast<int>(hi) + (static_cast<float>(static_cast<int>(hi)) < hi);
            const float s = 1.0f / (hi - lo);
            const float loFrac = lo - loFloor;
            const float a0 = 0.5f * s * (1.0f - loFrac) * (1.0f - loFrac);
            const float hiFrac = hi - static_cast<float>(hiCell) + 1.0f;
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
        if (last - loCell < 24) {
            markCells(bits, loCell, static_cast<std::uint32_t>(last - loCell + 1));
        } else {
            touch(bits, loCell, last + 1);
        }
        if (!(rowBottom < by)) return;
        x = xnext;
    }
}

// An edge between two points on the grid, relative to the box. One inside the box, the most
// common, goes straight to edgeInBox, the rest to edgeClipped.
inline void CoverageRaster::edge(double ax, double ay, double bx, double by) {
    if (ay == by) return;
    const double w = m_box.width, h = m_box.height;
    if (ax >= 0 && ax <= w && bx >= 0 && bx <= w && ay >= 0 && ay <= h && by >= 0 && by <= h) {
        if (ax < w || bx < w)
            edgeInBox(edgeRows(), static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx),
                      static_cast<float>(by));
        return;
    }
    edgeClipped(ax, ay, bx, by);
}

void CoverageRaster::moveTo(double x, double y) {
    close();
    m_startX = m_lastX = x;
    m_startY = m_lastY = y;
    m_startGx = m_lastGx = snap(x - m_box.x);
    m_startGy = m_lastGy = snap(y - m_box.y);
    m_open = true;
}

void CoverageRaster::lineTo(double x, double y) {
    if (!m_open) {
        moveTo(x, y);
        return;
    }
    const double gx = snap(x - m_box.x), gy = snap(y - m_box.y);
    edge(m_lastGx, m_lastGy, gx, gy);
    m_lastX = x;
    m_lastY = y;
    m_lastGx = gx;
    m_lastGy = gy;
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

#if defined(__SSE2__)

namespace {

// A corner (x, y) mapped through m relative to the box's corner, both coordinates at once, each
// lane with the arithmetic of mapX or mapY followed by the subtraction.
struct CornerMap {
    __m128d x, y, offset, origin;
    CornerMap(const AffineMap& m, double left, double top)
        : x(_mm_set_pd(m.m12, m.m11)), y(_mm_set_pd(m.m22, m.m21)), offset(_mm_set_pd(m.dy, m.dx)),
          origin(_mm_set_pd(top, left)) {}
    [[nodiscard]] __m128d operator()(const Point& p) const {
        const __m128d v = _mm_loadu_pd(&p.x);
        const __m128d mapped = _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(x, _mm_unpacklo_pd(v, v)), _mm_mul_pd(y, _mm_unpackhi_pd(v, v))), offset);
        return _mm_sub_pd(mapped, origin);
    }
};

// snap of both lanes. Within 2^24 pixels the floor goes through 32-bit integers; anything
// larger, or not a number, takes snap itself.
inline __m128d snapBoth(__m128d v) {
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    if (_mm_movemask_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(16777216.0))) != 3) {
        double lanes[2];
        _mm_storeu_pd(lanes, v);
        return _mm_set_pd(snap(lanes[1]), snap(lanes[0]));
    }
    const __m128d s = _mm_add_pd(_mm_mul_pd(v, _mm_set1_pd(64.0)), _mm_set1_pd(0.5));
    __m128d i = _mm_cvtepi32_pd(_mm_cvttpd_epi32(s));
    i = _mm_sub_pd(i, _mm_and_pd(_mm_cmpgt_pd(i, s), _mm_set1_pd(1.0)));
    return _mm_mul_pd(i, _mm_set1_pd(1.0 / 64));
}

}  // namespace

// Every corner is mapped and placed on the grid first, both coordinates in one register. When
// all of them lie inside the box, so does every edge: the edges then go to edgeInBox in one loop
// without a test of their own. Within a box of under 2^16 pixels a point on the grid is exact
// as a float, so the tests edge makes on doubles come out the same on floats.
bool CoverageRaster::polygonInBox(const Point* corners, std::size_t end, const AffineMap& m) {
    if (m_box.width >= 65536 || m_box.height >= 65536) return false;
    if (m_grid.size() < end + 1) m_grid.resize(end + 1);
    GridPoint* grid = m_grid.data();
    const CornerMap map(m, m_box.x, m_box.y);
    const __m128d zero = _mm_setzero_pd();
    const __m128d size = _mm_set_pd(m_box.height, m_box.width);
    const __m128d start = _mm_set_pd(m_startGy, m_startGx);
    __m128d inside = _mm_and_pd(_mm_cmpge_pd(start, zero), _mm_cmple_pd(start, size));
    _mm_storel_pi(reinterpret_cast<__m64*>(&grid[0]), _mm_cvtpd_ps(start));
    for (std::size_t i = 1; i < end; ++i) {
        const __m128d p = snapBoth(map(corners[i]));
        inside = _mm_and_pd(inside, _mm_and_pd(_mm_cmpge_pd(p, zero), _mm_cmple_pd(p, size)));
        _mm_storel_pi(reinterpret_cast<__m64*>(&grid[i]), _mm_cvtpd_ps(p));
    }
    if (_mm_movemask_pd(inside) != 3) return false;
    // Back to the first corner at the end.
    grid[end] = grid[0];
    const EdgeRows rows = edgeRows();
    const float w = rows.width;
    for (std::size_t i = 0; i < end; ++i) {
        const GridPoint a = grid[i], b = grid[i + 1];
        if (a.y != b.y && (a.x < w || b.x < w)) edgeInBox(rows, a.x, a.y, b.x, b.y);
    }
    return true;
}

#endif

// The pen's place stays in registers from corner to corner.
void CoverageRaster::polygon(const Point* corners, std::size_t n, bool lastIsFirst, const AffineMap& m) {
    if (n == 0) return;
    auto mapX = [&](const Point& p) { return m.m11 * p.x + m.m21 * p.y + m.dx; };
    auto mapY = [&](const Point& p) { return m.m12 * p.x + m.m22 * p.y + m.dy; };
    moveTo(mapX(corners[0]), mapY(corners[0]));
    if (n < 2) return;
    const std::size_t end = lastIsFirst ? n - 1 : n;
    m_lastX = m_startX;
    m_lastY = m_startY;
    m_lastGx = m_startGx;
    m_lastGy = m_startGy;
#if defined(__SSE2__)
    if (polygonInBox(corners, end, m)) return;
#endif
    const double left = m_box.x, top = m_box.y;
    double gx = m_startGx, gy = m_startGy;
    for (std::size_t i = 1; i < end; ++i) {
        const double nx = snap(mapX(corners[i]) - left), ny = snap(mapY(corners[i]) - top);
        edge(gx, gy, nx, ny);
        gx = nx;
        gy = ny;
    }
    // Back to the first corner, which maps and snaps as it did at the start.
    edge(gx, gy, m_startGx, m_startGy);
}

void CoverageRaster::close() {
    if (!m_open) return;
    edge(m_lastGx, m_lastGy, m_startGx, m_startGy);
    m_lastX = m_startX;
    m_lastY = m_startY;
    m_lastGx = m_startGx;
    m_lastGy = m_startGy;
    m_open = false;
}

// An edge not wholly inside the box, clipped to the box's rows and split where it crosses the
// box's left and right sides: a part to the left runs down the left side (it covers the whole row
// to its right), a part to the right down the right side (where it covers nothing inside).
void CoverageRaster::edgeClipped(double ax, double ay, double bx, double by) {
    const double w = m_box.width, h = m_box.height;
    if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by))) return;
    // Above, below or right of the box, an edge covers nothing inside it.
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
    const EdgeRows rows = edgeRows();
    auto piece = [&](double xa, double ya, double xb, double yb) {
        edgeInBox(rows, static_cast<float>(std::clamp(xa, 0.0, w)), static_cast<float>(ya),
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

void CoverageRaster::touch(std::uint64_t* bits, int from, int to) {
    for (int word = from >> 6; word <= (to - 1) >> 6; ++word) {
        const int lo = std::max(from, word * 64) - word * 64, hi = std::min(to, word * 64 + 64) - word * 64;
        const std::uint64_t upper = hi == 64 ? ~0ULL : (1ULL << hi) - 1;
        bits[word] |= upper & ~((1ULL << lo) - 1);
    }
}

void CoverageRaster::finish() {
    for (int row = m_pendingFirst; row < m_pendingEnd; ++row) {
        std::uint64_t* bits = m_touched.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_words);
        float* cells = m_cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_stride);
        for (int word = 0; word < m_words; ++word) {
            for (std::uint64_t w = bits[word]; w; w &= w - 1) cells[word * 64 + __builtin_ctzll(w)] = 0;
            bits[word] = 0;
        }
    }
    m_pendingFirst = m_box.height;
    m_pendingEnd = 0;
}

namespace {

#if defined(__SSE2__)

// Four pixels at a time, in 16-bit lanes: the same arithmetic as byteMul and interpolate255,
// byte for byte (no lane's product or sum exceeds 16 bits).
struct Quad {
    __m128i lo, hi;  // pixels 0-1 and 2-3, a channel a lane
};

inline Quad widen(__m128i v) {
    const __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
}

inline __m128i narrow(const Quad& q) { return _mm_packus_epi16(q.lo, q.hi); }

// Round(t / 255) of products t of two bytes, as blend::pack rounds.
inline __m128i div255(__m128i t) {
    t = _mm_add_epi16(t, _mm_add_epi16(_mm_srli_epi16(t, 8), _mm_set1_epi16(0x80)));
    return _mm_srli_epi16(t, 8);
}

// Each pixel's alpha in its four lanes.
inline __m128i alphas(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// The coverages of four pixels, each in the four lanes of its pixel.
inline Quad spreadCoverage(__m128i c) {
    const __m128i pairs = _mm_unpacklo_epi16(c, c);
    return {_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)};
}

// Four pixels painted with the colour at four coverages, as blendPixel paints each.
inline __m128i blendQuad(__m128i d, const Quad& c, const Quad& colour, __m128i colourBytes, bool plusLighter) {
    const __m128i full = _mm_set1_epi16(255);
    const Quad dw = widen(d);
    if (plusLighter) {
        const Quad sum = widen(_mm_adds_epu8(d, colourBytes));
        return narrow({div255(_mm_add_epi16(_mm_mullo_epi16(sum.lo, c.lo),
                                            _mm_mullo_epi16(dw.lo, _mm_sub_epi16(full, c.lo)))),
                       div255(_mm_add_epi16(_mm_mullo_epi16(sum.hi, c.hi),
                                            _mm_mullo_epi16(dw.hi, _mm_sub_epi16(full, c.hi))))});
    }
    const Quad s{div255(_mm_mullo_epi16(colour.lo, c.lo)), div255(_mm_mullo_epi16(colour.hi, c.hi))};
    const Quad rest{_mm_sub_epi16(full, alphas(s.lo)), _mm_sub_epi16(full, alphas(s.hi))};
    return narrow({_mm_add_epi16(s.lo, div255(_mm_mullo_epi16(dw.lo, rest.lo))),
                   _mm_add_epi16(s.hi, div255(_mm_mullo_epi16(dw.hi, rest.hi)))});
}

// Round(v k / 255) of each byte, exactly, as scaleBytes rounds.
inline __m128i scaleQuad(__m128i v, __m128i k) {
    const auto scale = [&](__m128i w) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(w, k), _mm_set1_epi16(0x7f));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
    };
    const Quad w = widen(v);
    return narrow({scale(w.lo), scale(w.hi)});
}

#endif

}  // namespace

void compositeSpan(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t fade, bool plusLighter) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi16(static_cast<short>(fade));
    const Quad c = spreadCoverage(k);
    for (; n - i >= 4; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF) continue;  // transparent
        auto* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(p);
        _mm_storeu_si128(p, plusLighter ? _mm_adds_epu8(d, scaleQuad(s, k)) : blendQuad(d, c, widen(s), s, false));
    }
#endif
    for (; i < n; ++i) {
        if (!src[i]) continue;
        if (plusLighter) {
            dst[i] = blend::addSaturated(dst[i], scaleBytes(src[i], fade));
        } else {
            const std::uint32_t s = byteMul(src[i], fade);
            dst[i] = s + byteMul(dst[i], 255 - (s >> 24));
        }
    }
}

// Painted four pixels at a time where SSE2 is there; a mask byte of 0 leaves a pixel as it is
// and one of 255 paints it at the span's coverage, so one formula serves every pixel.
void blendSpan(std::uint32_t* dst, std::uint32_t coverage, const std::uint8_t* mask, int n, std::uint32_t colour,
               bool plusLighter) {
    int i = 0;
    if (!mask && !plusLighter) {
        const std::uint32_t s = coverage == 255 ? colour : byteMul(colour, coverage);
        if (s >> 24 == 255) {
            fillPixels(dst, n, s);
            return;
        }
    }
#if defined(__SSE2__)
    const __m128i colourBytes = _mm_set1_epi32(static_cast<int>(colour));
    const Quad colourWide = widen(colourBytes);
    const __m128i spanCoverage = _mm_set1_epi16(static_cast<short>(coverage));
    const Quad constant = spreadCoverage(spanCoverage);
    for (; n - i >= 4; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(dst + i);
        Quad c = constant;
        if (mask) {
            std::uint32_t four;
            std::memcpy(&four, mask + i, 4);
            if (four == 0) continue;
            if (four != 0xFFFFFFFFu) {
                const __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), _mm_setzero_si128());
                c = spreadCoverage(div255(_mm_mullo_epi16(m, spanCoverage)));
            }
        }
        _mm_storeu_si128(p, blendQuad(_mm_loadu_si128(p), c, colourWide, colourBytes, plusLighter));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t c = mask ? mul8(coverage, mask[i]) : coverage;
        if (c) blendPixel(dst[i], c, colour, plusLighter);
    }
}

}  // namespace quillbox
