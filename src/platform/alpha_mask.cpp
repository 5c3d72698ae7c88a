#include "platform/alpha_mask.h"

#include <QImage>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillbox::platform {

namespace {

// The row's runs of pixels with alpha above `limit` in [from, to), appended to `out`, and its
// painted span there (the first and last pixel whose alpha is not 0; first > last when none
// is). Blocks of pixels become two masks of bits, one for each question, and the runs are
// read from where the bits change, so a row costs much the same however its runs lie.
struct RowScan {
    const std::uint32_t* row;
    std::uint32_t limit;
    std::vector<std::pair<int, int>>& out;
    int first = 0, last = -1;
    int start = -1;          // where the run that is open began
    std::uint64_t carry = 0;  // whether the pixel before the block is above the limit

    // A block of `count` (up to 64) pixels at x: bit i of `painted` for alpha > 0, of `over`
    // for alpha above the limit, the bits beyond the block clear.
    void block(int x, std::uint64_t painted, std::uint64_t over, int count) {
        if (painted) {
            if (first > last) first = x + std::countr_zero(painted);
            last = x + 63 - std::countl_zero(painted);
        }
        // The bits where the state differs from the pixel before: each starts or ends a run.
        std::uint64_t edges = over ^ (over << 1 | carry);
        if (count < 64) edges &= (std::uint64_t{1} << count) - 1;
        while (edges) {
            const int at = x + std::countr_zero(edges);
            if (start < 0) {
                start = at;
            } else {
                out.emplace_back(start, at - start);
                start = -1;
            }
            edges &= edges - 1;
        }
        carry = over >> (count - 1) & 1u;
    }

#if defined(__SSE2__)
    // The masks of the 16 pixels from p.
    static void masks16(const std::uint32_t* p, __m128i limitBytes, unsigned& painted, unsigned& over) {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(v), 24), a1 = _mm_srli_epi32(_mm_loadu_si128(v + 1), 24);
        const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(v + 2), 24), a3 = _mm_srli_epi32(_mm_loadu_si128(v + 3), 24);
        // The alphas as bytes, in order; above the limit exactly where subtracting it
        // (saturating at 0) leaves something.
        const __m128i alphas = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        const __m128i zero = _mm_setzero_si128();
        painted = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(alphas, zero))) ^ 0xffffu;
        over = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(alphas, limitBytes), zero))) ^
               0xffffu;
    }
#endif

    void scan(int from, int to) {
        int x = from;
#if defined(__SSE2__)
        const __m128i limitBytes = _mm_set1_epi8(static_cast<char>(limit));
        unsigned p0, o0, p1, o1, p2, o2, p3, o3;
        for (; x + 64 <= to; x += 64) {
            masks16(row + x, limitBytes, p0, o0);
            masks16(row + x + 16, limitBytes, p1, o1);
            masks16(row + x + 32, limitBytes, p2, o2);
            masks16(row + x + 48, limitBytes, p3, o3);
            block(x, p0 | std::uint64_t{p1} << 16 | std::uint64_t{p2} << 32 | std::uint64_t{p3} << 48,
                  o0 | std::uint64_t{o1} << 16 | std::uint64_t{o2} << 32 | std::uint64_t{o3} << 48, 64);
        }
        for (; x + 32 <= to; x += 32) {
            masks16(row + x, limitBytes, p0, o0);
            masks16(row + x + 16, limitBytes, p1, o1);
            block(x, p0 | std::uint64_t{p1} << 16, o0 | std::uint64_t{o1} << 16, 32);
        }
        for (; x + 16 <= to; x += 16) {
            masks16(row + x, limitBytes, p0, o0);
            block(x, p0, o0, 16);
        }
        // The last few pixels are read as the end of the 16 up to `to`, when the row has them.
        if (x < to && to >= 16) {
            const int shift = 16 - (to - x);
            masks16(row + to - 16, limitBytes, p0, o0);
            block(x, p0 >> shift, o0 >> shift, to - x);
            x = to;
        }
#endif
        for (; x < to; x += 16) {
            const int count = std::min(16, to - x);
            std::uint64_t painted = 0, over = 0;
            for (int i = 0; i < count; ++i) {
                const std::uint32_t alpha = row[x + i] >> 24;
                painted |= std::uint64_t{alpha != 0} << i;
                over |= std::uint64_t{alpha > limit} << i;
            }
            block(x, painted, over, count);
        }
        if (start >= 0) out.emplace_back(start, to - start);
        start = -1;
    }
};

// Whether a pixel in [from, to) has any alpha: the row is ORed whole, a loop the compiler
// turns into vector instructions, with no branch per pixel.
bool anyAlpha(const std::uint32_t* row, int from, int to) {
    std::uint32_t all = 0;
    for (int x = from; x < to; ++x) all |= row[x];
    return (all >> 24) != 0;
}

// Appends the runs of [from, to) above the limit.
void appendRuns(const std::uint32_t* row, int from, int to, std::uint32_t limit, std::vector<std::pair<int, int>>& out) {
    RowScan{row, limit, out}.scan(from, to);
}

std::uint32_t limitOf(int threshold) { return static_cast<std::uint32_t>(std::clamp(threshold, -1, 255)); }

}  // namespace

void opaqueRectsInto(const std::uint32_t* argb, int stride, const PixelRect& box, int threshold,
                     std::vector<PixelRect>& out, std::vector<std::pair<int, int>>& scratch) {
    out.clear();
    if (!argb || box.width <= 0 || box.height <= 0) return;
    const std::uint32_t limit = limitOf(threshold);
    // The previous row's runs sit at the front of `scratch`, the current row's after them.
    scratch.clear();
    std::size_t previousCount = 0;
    std::size_t bandStart = 0;  // the first rectangle of the band the previous row belongs to
    for (int y = box.y; y < box.y + box.height; ++y) {
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * stride;
        appendRuns(row, box.x, box.x + box.width, limit, scratch);
        const std::size_t count = scratch.size() - previousCount;
        const bool same = y > box.y && count > 0 && count == previousCount &&
                          std::equal(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(count),
                                     scratch.begin() + static_cast<std::ptrdiff_t>(previousCount));
        if (same) {
            for (std::size_t i = bandStart; i < out.size(); ++i) ++out[i].height;
        } else {
            bandStart = out.size();
            for (std::size_t i = previousCount; i < scratch.size(); ++i)
                out.push_back({scratch[i].first, y, scratch[i].second, 1});
        }
        scratch.erase(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(previousCount));
        previousCount = count;
    }
}

std::vector<PixelRect> opaqueRects(const std::uint32_t* argb, int width, int height, int stride, int threshold) {
    std::vector<PixelRect> rects;
    if (!argb || width <= 0 || height <= 0 || stride < width) return rects;
    std::vector<std::pair<int, int>> scratch;
    opaqueRectsInto(argb, stride, PixelRect{0, 0, width, height}, threshold, rects, scratch);
    return rects;
}

PixelRect paintedBox(const std::uint32_t* argb, int width, int height, int stride) {
    if (!argb || width <= 0 || height <= 0 || stride < width) return {};
    const auto firstPainted = [](const std::uint32_t* row) {
        int x = 0;
        while ((row[x] >> 24) == 0) ++x;
        return x;
    };
    const auto lastPainted = [width](const std::uint32_t* row) {
        int x = width - 1;
        while ((row[x] >> 24) == 0) --x;
        return x;
    };
    // Rows are tested whole; once a box is found, only the parts beyond it are searched
    // for new edges.
    int left = 0, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * stride;
        if (top < 0) {
            if (!anyAlpha(row, 0, width)) continue;
            left = firstPainted(row);
            right = lastPainted(row);
            top = bottom = y;
            continue;
        }
        const bool before = anyAlpha(row, 0, left), after = anyAlpha(row, right + 1, width);
        if (!before && !after && !anyAlpha(row, left, right + 1)) continue;
        if (before) left = firstPainted(row);
        if (after) right = lastPainted(row);
        bottom = y;
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

void RowMask::reset(int height) {
    const auto rows = static_cast<std::size_t>(std::max(0, height));
    runs_.resize(rows);
    // Room for a row's old runs and new ones side by side, so that rows read again as the
    // pet moves seldom allocate.
    for (auto& runs : runs_) {
        runs.clear();
        runs.reserve(8);
    }
    spans_.assign(rows, {0, -1});
}

bool RowMask::update(int y, const std::uint32_t* row, int from, int to, int threshold) {
    if (y < 0 || y >= height()) return false;
    // The new runs go after the old ones, which are kept until the two are compared.
    std::vector<std::pair<int, int>>& runs = runs_[static_cast<std::size_t>(y)];
    const std::size_t before = runs.size();
    RowScan scan{row, limitOf(threshold), runs};
    if (from < to) scan.scan(from, to);
    spans_[static_cast<std::size_t>(y)] = {scan.first, scan.last};
    const bool same = runs.size() - before == before &&
                      std::equal(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(before),
                                 runs.begin() + static_cast<std::ptrdiff_t>(before));
    runs.erase(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(before));
    return !same;
}

PixelRect RowMask::paintedBox() const {
    int left = 0, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height(); ++y) {
        const auto [first, last] = spans_[static_cast<std::size_t>(y)];
        if (first > last) continue;
        if (top < 0) {
            left = first, right = last, top = y;
        } else {
            left = std::min(left, first), right = std::max(right, last);
        }
        bottom = y;
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

void RowMask::rectsInto(std::vector<PixelRect>& out) const {
    out.clear();
    std::size_t bandStart = 0;
    for (int y = 0; y < height(); ++y) {
        const auto& runs = runs_[static_cast<std::size_t>(y)];
        if (runs.empty()) continue;
        if (y > 0 && runs == runs_[static_cast<std::size_t>(y) - 1]) {
            for (std::size_t i = bandStart; i < out.size(); ++i) ++out[i].height;
            continue;
        }
        bandStart = out.size();
        for (const auto& [start, length] : runs) out.push_back({start, y, length, 1});
    }
}

std::vector<PixelRect> opaqueRects(const QImage& image, int threshold) {
    if (image.isNull()) return {};
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return opaqueRects(reinterpret_cast<const std::uint32_t*>(argb.constBits()), argb.width(), argb.height(),
                       static_cast<int>(argb.bytesPerLine() / 4), threshold);
}

}  // namespace quillbox::platform
