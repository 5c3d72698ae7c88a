#include "platform/alpha_mask.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUILLBOX_WIDE_VECTORS 1
#endif

namespace quillbox::platform {

namespace {

#if defined(__SSE2__)
// Bit i of `painted` for pixel i of the 16 in v0..v3 whose alpha is not 0, of `over` for
// those whose alpha is above the limit.
inline void alphaMasks(__m128i v0, __m128i v1, __m128i v2, __m128i v3, __m128i limitBytes, unsigned& painted,
                       unsigned& over) {
    const __m128i a0 = _mm_srli_epi32(v0, 24), a1 = _mm_srli_epi32(v1, 24);
    const __m128i a2 = _mm_srli_epi32(v2, 24), a3 = _mm_srli_epi32(v3, 24);
    // The alphas as bytes, in order; above the limit exactly where subtracting it
    // (saturating at 0) leaves something.
    const __m128i alphas = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
    const __m128i zero = _mm_setzero_si128();
    painted = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(alphas, zero))) ^ 0xffffu;
    over = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(alphas, limitBytes), zero))) ^ 0xffffu;
}
#endif

// The masks of pixels [lo, hi) of the 16 from p, one at a time.
void alphaMasksOf(const std::uint32_t* p, int lo, int hi, std::uint32_t limit, unsigned& painted, unsigned& over) {
    painted = over = 0;
    for (int i = lo; i < hi; ++i) {
        const std::uint32_t alpha = p[i] >> 24;
        painted |= unsigned{alpha != 0} << i;
        over |= unsigned{alpha > limit} << i;
    }
}

// Calls edge(at) for each of the `count` (up to 64) pixels from x whose bit differs from the
// pixel before's, `carry` holding the bit of the pixel before the block; each such pixel starts
// or ends a run. Moves carry on to the block's last pixel.
template <class Edge>
void forEachRunEdge(std::uint64_t bits, int x, int count, std::uint64_t& carry, Edge&& edge) {
    std::uint64_t edges = bits ^ (bits << 1 | carry);
    if (count < 64) edges &= (std::uint64_t{1} << count) - 1;
    while (edges) {
        edge(x + std::countr_zero(edges));
        edges &= edges - 1;
    }
    carry = bits >> (count - 1) & 1u;
}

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
        forEachRunEdge(over, x, count, carry, [&](int at) {
            if (start < 0) {
                start = at;
            } else {
                out.emplace_back(start, at - start);
                start = -1;
            }
        });
    }

#if defined(__SSE2__)
    // The masks of the 16 pixels from p.
    static void masks16(const std::uint32_t* p, __m128i limitBytes, unsigned& painted, unsigned& over) {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        alphaMasks(_mm_loadu_si128(v), _mm_loadu_si128(v + 1), _mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3),
                   limitBytes, painted, over);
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
            unsigned painted, over;
            alphaMasksOf(row + x, 0, count, limit, painted, over);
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

namespace {

constexpr std::pair<int, int> kNoSpan{INT_MAX, -1};

// What reading a row again changed.
constexpr unsigned kPixels = 1, kOver = 2, kPainted = 4;

// The bits of a word of the masks (a Word of pixels from x) that lie in [from, to).
template <class Word>
Word lanesOf(int x, int from, int to) {
    constexpr int bits = static_cast<int>(sizeof(Word) * CHAR_BIT);
    const int lo = std::max(from - x, 0), hi = std::min(to - x, bits);
    if (lo >= hi) return 0;
    return static_cast<Word>((hi - lo == bits ? ~Word{0} : (Word{1} << (hi - lo)) - 1) << lo);
}

#if defined(QUILLBOX_WIDE_VECTORS)
// The masks of the 32 pixels in v0..v3, in 256-bit vectors.
__attribute__((target("avx2"))) inline void wideMasks(__m256i v0, __m256i v1, __m256i v2, __m256i v3, __m256i limitBytes,
                                                      std::uint32_t& painted, std::uint32_t& over) {
    const __m256i words01 = _mm256_packs_epi32(_mm256_srli_epi32(v0, 24), _mm256_srli_epi32(v1, 24));
    const __m256i words23 = _mm256_packs_epi32(_mm256_srli_epi32(v2, 24), _mm256_srli_epi32(v3, 24));
    // Packing works within each 128-bit half: the groups of four pixels are put back in order.
    const __m256i alphas =
        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words01, words23), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    const __m256i zero = _mm256_setzero_si256();
    painted = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(alphas, zero)));
    over = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_subs_epu8(alphas, limitBytes), zero)));
}

// The masks of the 32 pixels from p.
__attribute__((target("avx2"))) inline void wideMasks32(const std::uint32_t* p, __m256i limitBytes,
                                                        std::uint32_t& painted, std::uint32_t& over) {
    const auto* v = reinterpret_cast<const __m256i*>(p);
    wideMasks(_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1), _mm256_loadu_si256(v + 2), _mm256_loadu_si256(v + 3),
              limitBytes, painted, over);
}

// The masks of the 64 pixels from p.
__attribute__((target("avx2"))) void wideMasks64(const std::uint32_t* p, std::uint64_t& painted, std::uint64_t& over,
                                                 std::uint32_t limit) {
    const __m256i limitBytes = _mm256_set1_epi8(static_cast<char>(limit));
    std::uint32_t p0, o0, p1, o1;
    wideMasks32(p, limitBytes, p0, o0);
    wideMasks32(p + 32, limitBytes, p1, o1);
    painted = p0 | std::uint64_t{p1} << 32;
    over = o0 | std::uint64_t{o1} << 32;
}

// The part of a row a copy is made in: pixels [from, to) of a row `width` long, the bits of
// its first and last block of 32 that lie in it, and those blocks' lanes as masks of 32-bit
// lanes for storing.
struct RowPart {
    int from, to, width;
    std::uint32_t firstLanes, lastLanes;
    alignas(32) std::int32_t firstStore[32], lastStore[32];
};

RowPart rowPart(int from, int to, int width) {
    RowPart part{from,
                 to,
                 width,
                 lanesOf<std::uint32_t>(from & ~31, from, to),
                 lanesOf<std::uint32_t>((to - 1) & ~31, from, to),
                 {},
                 {}};
    for (int i = 0; i < 32; ++i) {
        part.firstStore[i] = (part.firstLanes >> i & 1u) ? -1 : 0;
        part.lastStore[i] = (part.lastLanes >> i & 1u) ? -1 : 0;
    }
    return part;
}

// Copies the pixels of `part` from `source` to `copy` where they differ, in blocks of 32
// compared whole, and reads the masks of those blocks again: bit x of `over` and `painted`.
// What changed.
__attribute__((target("avx2"))) inline unsigned wideCopyChanged(const std::uint32_t* source, std::uint32_t* copy,
                                                         const RowPart& part, std::uint32_t limit, std::uint64_t* over,
                                                         std::uint64_t* painted) {
    const __m256i limitBytes = _mm256_set1_epi8(static_cast<char>(limit));
    // Packing works within each 128-bit half: the groups of four pixels are put back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const int from = part.from, to = part.to, width = part.width;
    const int first = from & ~31, last = (to - 1) & ~31;
    unsigned changes = 0;
    for (int x = first; x <= last; x += 32) {
        const std::uint32_t lanes = x == first ? part.firstLanes & (x == last ? part.lastLanes : ~std::uint32_t{0})
                                    : x == last ? part.lastLanes
                                                : ~std::uint32_t{0};
        std::uint32_t paintedBits, overBits;
        if (x + 32 <= width) {
            const auto* v = reinterpret_cast<const __m256i*>(source + x);
            auto* c = reinterpret_cast<__m256i*>(copy + x);
            const __m256i s0 = _mm256_loadu_si256(v), s1 = _mm256_loadu_si256(v + 1);
            const __m256i s2 = _mm256_loadu_si256(v + 2), s3 = _mm256_loadu_si256(v + 3);
            // One byte a pixel, all ones where it is the copy's.
            const __m256i same = _mm256_permutevar8x32_epi32(
                _mm256_packs_epi16(_mm256_packs_epi32(_mm256_cmpeq_epi32(s0, _mm256_loadu_si256(c)),
                                                      _mm256_cmpeq_epi32(s1, _mm256_loadu_si256(c + 1))),
                                   _mm256_packs_epi32(_mm256_cmpeq_epi32(s2, _mm256_loadu_si256(c + 2)),
                                                      _mm256_cmpeq_epi32(s3, _mm256_loadu_si256(c + 3)))),
                order);
            if ((~static_cast<std::uint32_t>(_mm256_movemask_epi8(same)) & lanes) == 0) continue;
            if (lanes == ~std::uint32_t{0}) {
                _mm256_storeu_si256(c, s0), _mm256_storeu_si256(c + 1, s1);
                _mm256_storeu_si256(c + 2, s2), _mm256_storeu_si256(c + 3, s3);
            } else if (x != first || x != last) {
                // Only the pixels in the part are written.
                const auto* m = reinterpret_cast<const __m256i*>(x == first ? part.firstStore : part.lastStore);
                auto* q = reinterpret_cast<int*>(copy + x);
                _mm256_maskstore_epi32(q, _mm256_load_si256(m), s0);
                _mm256_maskstore_epi32(q + 8, _mm256_load_si256(m + 1), s1);
                _mm256_maskstore_epi32(q + 16, _mm256_load_si256(m + 2), s2);
                _mm256_maskstore_epi32(q + 24, _mm256_load_si256(m + 3), s3);
            } else {
                const int a = std::max(x, from), b = std::min(x + 32, to);
                std::memcpy(copy + a, source + a, static_cast<std::size_t>(b - a) * 4);
            }
            wideMasks(s0, s1, s2, s3, limitBytes, paintedBits, overBits);
        } else {
            // The row ends inside the block: a pixel at a time.
            const int a = std::max(x, from), b = std::min(x + 32, to);
            bool differs = false;
            for (int i = a; i < b; ++i) {
                differs |= copy[i] != source[i];
                copy[i] = source[i];
            }
            if (!differs) continue;
            unsigned p0, o0, p1 = 0, o1 = 0;
            alphaMasksOf(source + x, a - x, std::min(b - x, 16), limit, p0, o0);
            if (b - x > 16) alphaMasksOf(source + x + 16, std::max(a - x - 16, 0), b - x - 16, limit, p1, o1);
            paintedBits = p0 | p1 << 16, overBits = o0 | o1 << 16;
        }
        changes |= kPixels;
        // The block's half of its word, where it lies in [from, to).
        const int shift = x & 63;
        const std::uint64_t keep = ~(std::uint64_t{lanes} << shift);
        std::uint64_t& o = over[x >> 6];
        std::uint64_t& p = painted[x >> 6];
        const std::uint64_t nextOver = (o & keep) | std::uint64_t{overBits & lanes} << shift;
        const std::uint64_t nextPainted = (p & keep) | std::uint64_t{paintedBits & lanes} << shift;
        changes |= (nextOver != o ? kOver : 0) | (nextPainted != p ? kPainted : 0);
        o = nextOver, p = nextPainted;
    }
    return changes;
}

// wideCopyChanged for rows [top, bottom) of pictures whose rows lie `sourceStride` and
// `copyStride` pixels apart and of masks `words` words a row: what changed in each row goes
// to `changes`, a row at a time from `top`.
__attribute__((target("avx2"))) void wideCopyRows(const std::uint32_t* source, std::ptrdiff_t sourceStride,
                                                  std::uint32_t* copy, std::ptrdiff_t copyStride, int top, int bottom,
                                                  const RowPart& part, std::uint32_t limit, std::uint64_t* over,
                                                  std::uint64_t* painted, std::size_t words, unsigned* changes) {
    for (int y = top; y < bottom; ++y) {
        const auto bits = static_cast<std::size_t>(y) * words;
        *changes++ = wideCopyChanged(source + y * sourceStride, copy + y * copyStride, part, limit, over + bits,
                                     painted + bits);
    }
}
#endif

// Whether this machine runs the 256-bit vector instructions.
bool wideVectorsHere() {
#if defined(QUILLBOX_WIDE_VECTORS)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// The masks of the 64 pixels of `row` from x, read only in [lo, hi): blocks of 16 that lie
// there whole at once, the rest a pixel at a time; bits outside it are clear.
void masks64(const std::uint32_t* row, int x, int lo, int hi, std::uint32_t limit, std::uint64_t& painted,
             std::uint64_t& over) {
    painted = over = 0;
#if defined(__SSE2__)
    const __m128i limitBytes = _mm_set1_epi8(static_cast<char>(limit));
#endif
    for (int shift = 0; shift < 64; shift += 16) {
        const int at = x + shift, from = std::max(at, lo), to = std::min(at + 16, hi);
        if (from >= to) continue;
        unsigned pb, ob;
#if defined(__SSE2__)
        if (from == at && to == at + 16) {
            RowScan::masks16(row + at, limitBytes, pb, ob);
        } else
#endif
        {
            alphaMasksOf(row + at, from - at, to - at, limit, pb, ob);
        }
        painted |= std::uint64_t{pb} << shift;
        over |= std::uint64_t{ob} << shift;
    }
}

}  // namespace

RowMask::RowMask() : RowMask(true) {}

RowMask::RowMask(bool wideVectors) {
    static const bool here = wideVectorsHere();
    wide_ = wideVectors && here;
}

void RowMask::reset(int height, int width) {
    const auto rows = static_cast<std::size_t>(std::max(0, height));
    words_ = static_cast<std::size_t>(std::max(0, width) + 63) / 64;
    over_.assign(rows * words_, 0);
    painted_.assign(rows * words_, 0);
    spans_.assign(rows, kNoSpan);
    box_ = {};
    boxValid_ = true;
    paintedFrom_ = paintedTo_ = 0;
}

void RowMask::widen(int width) {
    const auto words = static_cast<std::size_t>(width + 63) / 64;
    if (width <= 0 || words <= words_) return;
    for (std::vector<std::uint64_t>* bits : {&over_, &painted_}) {
        std::vector<std::uint64_t> wider(spans_.size() * words, 0);
        for (std::size_t y = 0; y < spans_.size(); ++y)
            std::copy_n(bits->begin() + static_cast<std::ptrdiff_t>(y * words_), words_,
                        wider.begin() + static_cast<std::ptrdiff_t>(y * words));
        bits->swap(wider);
    }
    words_ = words;
}

bool RowMask::read(int y, const std::uint32_t* row, int lo, int hi, int from, int to, std::uint32_t limit) {
    std::uint64_t* overRow = over(y);
    std::uint64_t* paintedRow = painted(y);
    const int firstWord = from >> 6, lastWord = (to - 1) >> 6;
    // The rest of the row is transparent.
    std::uint64_t changed = 0;
    for (int w = 0; w < firstWord; ++w) changed |= std::exchange(overRow[w], 0), paintedRow[w] = 0;
    for (auto w = static_cast<std::size_t>(lastWord) + 1; w < words_; ++w)
        changed |= std::exchange(overRow[w], 0), paintedRow[w] = 0;
    for (int w = firstWord; w <= lastWord; ++w) {
        const int x = w * 64;
        std::uint64_t painted, over;
#if defined(QUILLBOX_WIDE_VECTORS)
        if (wide_ && x >= lo && x + 64 <= hi) {
            wideMasks64(row + x, painted, over, limit);
        } else
#endif
        {
            masks64(row, x, lo, hi, limit, painted, over);
        }
        // Cut to the part.
        const std::uint64_t lanes =
            w == firstWord || w == lastWord ? lanesOf<std::uint64_t>(x, from, to) : ~std::uint64_t{0};
        changed |= overRow[w] ^ (over & lanes);
        overRow[w] = over & lanes;
        paintedRow[w] = painted & lanes;
    }
    spanOf(y);
    return changed != 0;
}

unsigned RowMask::clearOutside(int y) {
    std::uint64_t* overRow = over(y);
    std::uint64_t* paintedRow = painted(y);
    unsigned changes = 0;
    for (const auto& [w, lanes] : cut_) {
        if (overRow[w] & ~lanes) changes |= kOver, overRow[w] &= lanes;
        if (paintedRow[w] & ~lanes) changes |= kPainted, paintedRow[w] &= lanes;
    }
    return changes;
}

void RowMask::spanOf(int y) {
    const std::uint64_t* row = painted(y);
    std::pair<int, int> span = kNoSpan;
    for (std::size_t w = 0; w < words_; ++w)
        if (row[w]) {
            span.first = static_cast<int>(w * 64) + std::countr_zero(row[w]);
            break;
        }
    for (std::size_t w = words_; span.first != INT_MAX && w-- > 0;)
        if (row[w]) {
            span.second = static_cast<int>(w * 64) + 63 - std::countl_zero(row[w]);
            break;
        }
    auto& kept = spans_[static_cast<std::size_t>(y)];
    if (kept == span) return;
    kept = span;
    boxValid_ = false;
    if (span.second < 0) return;
    if (paintedFrom_ >= paintedTo_) {
        paintedFrom_ = y, paintedTo_ = y + 1;
    } else {
        paintedFrom_ = std::min(paintedFrom_, y), paintedTo_ = std::max(paintedTo_, y + 1);
    }
}

bool RowMask::update(int y, const std::uint32_t* row, int from, int to, int threshold) {
    if (y < 0 || y >= height()) return false;
    from = std::max(from, 0);
    if (from >= to) {
        std::uint64_t* overRow = over(y);
        const bool changed = std::any_of(overRow, overRow + words_, [](std::uint64_t w) { return w != 0; });
        std::fill(overRow, overRow + words_, 0);
        std::fill(painted(y), painted(y) + words_, 0);
        spanOf(y);
        return changed;
    }
    widen(to);
    // Only the part is read: the row need hold no more.
    return read(y, row, from, to, from, to, limitOf(threshold));
}

RowMask::Changes RowMask::copyRows(std::uint32_t* copy, std::ptrdiff_t copyStride, const std::uint32_t* source,
                                   std::ptrdiff_t sourceStride, int width, const PixelRect& area, int threshold) {
    Changes changes{height(), -1, false};
    const int from = std::max(area.x, 0), to = std::min(area.x + area.width, width);
    const int top = std::max(area.y, 0), bottom = std::min(area.y + area.height, height());
    if (from >= to || top >= bottom) return changes;
    widen(width);
    const std::uint32_t limit = limitOf(threshold);
    const auto bytes = static_cast<std::size_t>(to - from) * 4;
#if defined(QUILLBOX_WIDE_VECTORS)
    if (wide_) {
        // Only the blocks that differ are copied and read again; the rest of a row that
        // changed is transparent, as a row read whole would have it.
        const RowPart part = rowPart(from, to, width);
        cut_.clear();
        for (std::size_t w = 0; w < words_; ++w) {
            const auto lanes = lanesOf<std::uint64_t>(static_cast<int>(w * 64), from, to);
            if (lanes != ~std::uint64_t{0}) cut_.emplace_back(w, lanes);
        }
        rowChanges_.resize(static_cast<std::size_t>(bottom - top));
        wideCopyRows(source, sourceStride, copy, copyStride, top, bottom, part, limit, over_.data(), painted_.data(),
                     words_, rowChanges_.data());
        for (int y = top; y < bottom; ++y) {
            unsigned row = rowChanges_[static_cast<std::size_t>(y - top)];
            if (!(row & kPixels)) continue;
            row |= clearOutside(y);
            if (row & kPainted) spanOf(y);
            changes.runs |= (row & kOver) != 0;
            changes.first = std::min(changes.first, y);
            changes.last = y;
        }
        return changes;
    }
#endif
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* c = copy + y * copyStride;
        const std::uint32_t* s = source + y * sourceStride;
        if (std::memcmp(c + from, s + from, bytes) == 0) continue;
        // The row's part copied and read again; the whole row may be read.
        std::memcpy(c + from, s + from, bytes);
        changes.runs |= read(y, c, 0, width, from, to, limit);
        changes.first = std::min(changes.first, y);
        changes.last = y;
    }
    return changes;
}

PixelRect RowMask::paintedBox() const {
    if (boxValid_) return box_;
    boxValid_ = true;
    // Rows painted nowhere hold a span no row's left or right can lose to.
    int left = INT_MAX, right = -1, top = -1, bottom = -1;
    for (int y = paintedFrom_; y < paintedTo_; ++y) {
        const auto [first, last] = spans_[static_cast<std::size_t>(y)];
        left = std::min(left, first), right = std::max(right, last);
        if (last >= 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    box_ = top < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
    paintedFrom_ = box_.y, paintedTo_ = box_.y + box_.height;
    return box_;
}

void RowMask::rectsInto(std::vector<PixelRect>& out) const {
    out.clear();
    // Opaque pixels are painted ones: only the painted box's rows and words can hold any.
    const PixelRect box = paintedBox();
    if (box.width <= 0) return;
    const std::size_t firstWord = static_cast<std::size_t>(box.x) / 64;
    const std::size_t words = static_cast<std::size_t>(box.x + box.width - 1) / 64 + 1 - firstWord;
    // The band that is open: its first rectangle and first row. Its rectangles take their
    // height when it ends.
    std::size_t bandStart = 0;
    int bandTop = 0;
    const auto closeBand = [&](int end) {
        for (std::size_t i = bandStart; i < out.size(); ++i) out[i].height = end - bandTop;
    };
    for (int y = box.y; y < box.y + box.height; ++y) {
        const std::uint64_t* row = over_.data() + static_cast<std::size_t>(y) * words_ + firstWord;
        std::uint64_t any = 0, differ = 1;
        if (y > box.y) {
            const std::uint64_t* above = row - words_;
            differ = 0;
            for (std::size_t w = 0; w < words; ++w) any |= row[w], differ |= row[w] ^ above[w];
        } else {
            for (std::size_t w = 0; w < words; ++w) any |= row[w];
        }
        if (!differ) continue;  // the band goes on, or rows stay clear
        closeBand(y);
        bandStart = out.size(), bandTop = y;
        if (!any) continue;
        int start = -1;
        std::uint64_t carry = 0;
        for (std::size_t w = 0; w < words; ++w) {
            forEachRunEdge(row[w], static_cast<int>((firstWord + w) * 64), 64, carry, [&](int at) {
                if (start < 0) {
                    start = at;
                } else {
                    out.push_back({start, y, at - start, 1});
                    start = -1;
                }
            });
        }
        if (start >= 0) out.push_back({start, y, static_cast<int>((firstWord + words) * 64) - start, 1});
    }
    closeBand(box.y + box.height);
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
