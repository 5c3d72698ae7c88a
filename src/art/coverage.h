// Antialiased coverage of outlines filled by the nonzero rule, over a box of bitmap pixels, and
// the blends that paint a solid premultiplied colour through it. Coverage is the exact area of
// each pixel inside the outline: every edge adds the signed area it sweeps to the cells of its
// rows, a running sum along each row gives the winding-weighted area, and its magnitude,
// clamped to one, is the pixel's coverage.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/geometry.h"

namespace quillbox {

// An affine map: (x, y) goes to (m11 x + m21 y + dx, m12 x + m22 y + dy).
struct AffineMap {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// A pixel box, half open, in bitmap pixels.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] bool isEmpty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] PixelBox intersected(const PixelBox& o) const;
    [[nodiscard]] PixelBox united(const PixelBox& o) const;  // the box holding both
};

// Accumulates the edges of one outline at a time, or of several filled as one. Curves are
// flattened within the tolerance (in pixels); contours are closed as a fill closes them. Edges
// outside the box still count for the pixels to their right; nothing outside the box is written.
class CoverageRaster {
public:
    void begin(const PixelBox& box, double tolerance);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void close();  // back to the contour's start
    // A closed polygon of n corners mapped through m, the same as moveTo at the first corner,
    // lineTo at each after it and back to the first; with lastIsFirst the last corner stands for
    // the first and is left out. The contour stays open, as after those calls.
    void polygon(const Point* corners, std::size_t n, bool lastIsFirst, const AffineMap& m);
    // Whether the edges added from here on count as if they ran the other way: an outline wound
    // against the others added with it fills with them instead of cancelling them. Set between
    // contours; begin sets it back to false.
    void setBackwards(bool backwards) { m_direction = backwards ? -1.0f : 1.0f; }

    [[nodiscard]] const PixelBox& box() const { return m_box; }
    // Whether a shape within these bounds lies above, below, left or right of the box: a curve
    // there adds to the box's cells what its chord adds (the rows it crosses, at the box's edge).
    [[nodiscard]] bool misses(double minX, double minY, double maxX, double maxY) const {
        return maxX <= m_box.x || minX >= m_box.x + m_box.width || maxY <= m_box.y || minY >= m_box.y + m_box.height;
    }
    // Hands the coverage of row y (in bitmap pixels) to visit(x, length, coverage) as runs left
    // to right, x in bitmap pixels and coverage 1...255, pixels of no coverage left out. Each row
    // is taken at most once: taking it clears its accumulators. Rows taken top to bottom leave
    // nothing for finish to clear.
    template <class Visit>
    void takeRow(int y, Visit&& visit);
    // Clears whatever rows were not taken, ready for the next begin.
    void finish();

private:
    void edge(double ax, double ay, double bx, double by);
    void edgeClipped(double ax, double ay, double bx, double by);
    // What edges add to, read from the members once for the many edges of a polygon.
    struct EdgeRows {
        float* cells;
        std::uint64_t* bits;
        std::size_t stride, words;
        float width, direction;
    };
    [[nodiscard]] EdgeRows edgeRows();
    // An edge inside the box, its ends in the box's rows and columns, not along its right side.
    static void edgeInBox(const EdgeRows& rows, float ax, float ay, float bx, float by);
    // The polygon's edges when every corner lies inside the box (false, and nothing added, if not).
    bool polygonInBox(const Point* corners, std::size_t end, const AffineMap& m);
    static void touch(std::uint64_t* bits, int from, int to);  // cells [from, to) of a row
    static void markCells(std::uint64_t* bits, int cell, std::uint32_t n);  // [cell, cell + n), n <= 24

    PixelBox m_box;
    double m_tolerance = 0.1;
    int m_stride = 0;
    std::vector<float> m_cells;  // per row: width + 2 accumulators
    // Per row, a bit for each cell an edge has added to; the coverage is constant in between.
    int m_words = 0;
    std::vector<std::uint64_t> m_touched;
    // A polygon's corners on the grid, relative to the box.
    struct GridPoint {
        float x, y;
    };
    std::vector<GridPoint> m_grid;
    // The rows not yet taken, relative to the box: rows taken top to bottom shrink it to none.
    int m_pendingFirst = 0, m_pendingEnd = 0;
    // The contour's start and the pen, as given and as placed on the grid relative to the box.
    double m_startX = 0, m_startY = 0, m_lastX = 0, m_lastY = 0;
    double m_startGx = 0, m_startGy = 0, m_lastGx = 0, m_lastGy = 0;
    bool m_open = false;
    float m_direction = 1;  // -1: edges count backwards
};

template <class Visit>
void CoverageRaster::takeRow(int y, Visit&& visit) {
    const int row = y - m_box.y;
    if (row < m_pendingFirst || row >= m_pendingEnd) return;
    if (row == m_pendingFirst) ++m_pendingFirst;
    std::uint64_t* bits = m_touched.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_words);
    float* cells = m_cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_stride);
    const int width = m_box.width;
    // The two cells right of the box add to no pixel inside it: they are cleared, not summed,
    // and the bits from the box's right side on are left out of the last words.
    const int lastWord = (width - 1) >> 6;
    const std::uint64_t lastBits = width & 63 ? (1ULL << (width & 63)) - 1 : ~0ULL;
    float sum = 0;
    int runStart = 0;
    std::uint32_t runCoverage = 0;
    for (int word = 0; word < m_words; ++word) {
        std::uint64_t w = bits[word];
        if (!w) continue;
        bits[word] = 0;
        if (word >= lastWord) {
            w &= word == lastWord ? lastBits : 0;
            if (!w) continue;
        }
        const int first = word * 64;
        do {
            const int x = first + __builtin_ctzll(w);
            w &= w - 1;
            sum += cells[x];
            cells[x] = 0;
            // The magnitude of the winding-weighted area, at most one, on the 8-bit scale.
            const float c = std::fabs(sum) * 256;
            const auto coverage = static_cast<std::uint32_t>(c < 255.0f ? c : 255.0f);
            if (coverage == runCoverage) continue;
            if (runCoverage) visit(m_box.x + runStart, x - runStart, runCoverage);
            runStart = x;
            runCoverage = coverage;
        } while (w);
    }
    cells[width] = 0;
    cells[width + 1] = 0;
    // A run still open reaches the box's right side: the outline goes on beyond it.
    if (runCoverage && runStart < width) visit(m_box.x + runStart, width - runStart, runCoverage);
}

// Calls line(x, y) with the end of each chord of the cubic from (x0, y0), halving the curve
// until both control points lie near the chord: the sum of their distances from it, measured
// against its length in x plus y, within the tolerance (as QPainter flattens, so that edges fall
// where its own fills put them). At most nine halvings deep.
template <class Line>
void flattenCubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                  double tolerance, Line&& line) {
    // The piece in hand is worked on in place; the second half of each split waits on the stack.
    struct Piece {
        double x0, y0, x1, y1, x2, y2, x3, y3;
        int depth;
    };
    Piece stack[10];
    int sp = 0;
    Piece b{x0, y0, x1, y1, x2, y2, x3, y3, 9};
    auto abs = [](double v) { return v < 0 ? -v : v; };
    for (;;) {
        const double dx = b.x3 - b.x0, dy = b.y3 - b.y0;
        double l = abs(dx) + abs(dy);
        double d;
        if (l > 1) {
            d = abs(dx * (b.y0 - b.y1) - dy * (b.x0 - b.x1)) + abs(dx * (b.y0 - b.y2) - dy * (b.x0 - b.x2));
        } else {
            d = abs(b.x0 - b.x1) + abs(b.y0 - b.y1) + abs(b.x0 - b.x2) + abs(b.y0 - b.y2);
            l = 1;
        }
        if (d < tolerance * l || b.depth == 0) {
            line(b.x3, b.y3);
            if (sp == 0) return;
            b = stack[--sp];
            continue;
        }
        const double ax = (b.x0 + b.x1) / 2, ay = (b.y0 + b.y1) / 2;
        const double bx = (b.x1 + b.x2) / 2, by = (b.y1 + b.y2) / 2;
        const double cx = (b.x2 + b.x3) / 2, cy = (b.y2 + b.y3) / 2;
        const double abx = (ax + bx) / 2, aby = (ay + by) / 2, bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
        const double mx = (abx + bcx) / 2, my = (aby + bcy) / 2;
        const int depth = b.depth - 1;
        stack[sp++] = Piece{mx, my, bcx, bcy, cx, cy, b.x3, b.y3, depth};
        b = Piece{b.x0, b.y0, ax, ay, abx, aby, mx, my, depth};
    }
}

// An 8-bit coverage mask over a box: a clip, with the masks of the clips it lies inside
// multiplied in. Outside the box everything is clipped away.
struct CoverageMask {
    PixelBox box;
    std::vector<std::uint8_t> bytes;  // box.width per row
    [[nodiscard]] const std::uint8_t* row(int y) const {
        return bytes.data() + static_cast<std::size_t>(y - box.y) * static_cast<std::size_t>(box.width);
    }
};

namespace blend {

constexpr std::uint64_t spreadMask = 0x00ff00ff00ff00ffULL;

inline std::uint64_t spread(std::uint32_t x) {
    return (static_cast<std::uint64_t>(x) | (static_cast<std::uint64_t>(x) << 24)) & spreadMask;
}

inline std::uint32_t pack(std::uint64_t t) {
    t = (t + ((t >> 8) & spreadMask) + 0x0080008000800080ULL) >> 8;
    t &= spreadMask;
    return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}

inline std::uint32_t addSaturated(std::uint32_t x, std::uint32_t y) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = ((x >> shift) & 0xFF) + ((y >> shift) & 0xFF);
        out |= (s < 255 ? s : 255) << shift;
    }
    return out;
}

}  // namespace blend

// Round(x a / 255) for each byte of x, as QtGui rounds it.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) { return blend::pack(blend::spread(x) * a); }

// (x a + y b) / 255 for each byte, rounded as byteMul rounds.
inline std::uint32_t interpolate255(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
    return blend::pack(blend::spread(x) * a + blend::spread(y) * b);
}

// Round(a b / 255) for two coverages.
inline std::uint32_t mul8(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b;
    return (t + (t >> 8) + 0x80) >> 8;
}

// One pixel of a premultiplied ARGB32 row painted with the premultiplied colour at a coverage
// of 1...255: source-over, or plus-lighter (the sum, saturated, faded in by the coverage).
inline void blendPixel(std::uint32_t& d, std::uint32_t coverage, std::uint32_t colour, bool plusLighter) {
    if (plusLighter) {
        const std::uint32_t sum = blend::addSaturated(d, colour);
        d = coverage == 255 ? sum : interpolate255(sum, coverage, d, 255 - coverage);
    } else {
        const std::uint32_t s = coverage == 255 ? colour : byteMul(colour, coverage);
        d = d ? s + byteMul(d, 255 - (s >> 24)) : s;  // over nothing, the source itself
    }
}

// Round(x k / 255) for each byte of x, exactly (byteMul is off by one for a few products).
inline std::uint32_t scaleBytes(std::uint32_t x, std::uint32_t k) {
    std::uint64_t t = blend::spread(x) * k + 0x007f007f007f007fULL;
    t = ((t + 0x0001000100010001ULL + ((t >> 8) & blend::spreadMask)) >> 8) & blend::spreadMask;
    return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}

// Sets n pixels to the colour, four at a time where SSE2 is there (the last four may overlap
// the four before them), sixteen a turn of the loop along the inside of a shape.
inline void fillPixels(std::uint32_t* dst, int n, std::uint32_t colour) {
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(colour));
        int i = 0;
        for (; i < n - 16; i += 16) {
            auto* p = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(p, v);
            _mm_storeu_si128(p + 1, v);
            _mm_storeu_si128(p + 2, v);
            _mm_storeu_si128(p + 3, v);
        }
        for (; i < n - 4; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), v);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) dst[i] = colour;
}

// Paints n pixels of a premultiplied layer's row over dst: source-over with the layer faded by
// byteMul with fade (255: as it is), or plus-lighter, the layer's bytes scaled by fade / 255
// (scaleBytes) and added, saturated.
void compositeSpan(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t fade, bool plusLighter);

// Paints n pixels as blendPixel does, at the given coverage times the mask's bytes where a
// mask is given.
void blendSpan(std::uint32_t* dst, std::uint32_t coverage, const std::uint8_t* mask, int n, std::uint32_t colour,
               bool plusLighter);

}  // namespace quillbox
