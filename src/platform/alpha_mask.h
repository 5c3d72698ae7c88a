// The opaque part of a picture as rectangles: per row, the runs of pixels whose alpha is
// above a threshold, with equal runs of neighbouring rows merged into one band. The
// result is y-x banded, as window shapes want it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class QImage;

namespace quillbox::platform {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

inline constexpr int kOpaqueAlpha = 60;  // pixels with alpha above this count as the pet

// `argb` holds width × height pixels, `stride` pixels per row, alpha in the top byte.
std::vector<PixelRect> opaqueRects(const std::uint32_t* argb, int width, int height, int stride,
                                   int threshold = kOpaqueAlpha);
std::vector<PixelRect> opaqueRects(const QImage& image, int threshold = kOpaqueAlpha);

// The smallest box holding every pixel whose alpha is not 0; empty (all zero) when none is.
PixelRect paintedBox(const std::uint32_t* argb, int width, int height, int stride);

// The same rectangles as opaqueRects, written into `out`, with `scratch` for the rows' runs:
// once both have grown to the picture's needs, no memory is allocated. Only `box` is
// scanned: it must hold every pixel above the threshold.
void opaqueRectsInto(const std::uint32_t* argb, int stride, const PixelRect& box, int threshold,
                     std::vector<PixelRect>& out, std::vector<std::pair<int, int>>& scratch);

// The opaque runs and the painted span of each row of a picture, kept row by row, so that a
// new picture that changed a few rows costs a scan of those rows only. Its rectangles and
// box are those opaqueRects and paintedBox give for the whole picture. Each row is kept as
// two masks of bits, one bit a pixel: whether its alpha is above the threshold, and whether
// it is not 0; and the span of its painted pixels.
class RowMask {
public:
    // Rows are read with the widest vectors the machine runs, or, when `wideVectors` is
    // false, with the narrower ones every machine of its kind runs.
    RowMask();
    explicit RowMask(bool wideVectors);

    // `height` rows, all clear, with room for rows of `width` pixels (wider rows make room).
    void reset(int height, int width = 0);
    // Reads row `y` again where it may be painted, pixels [from, to) of `row`: the rest of the
    // row is transparent. True when its opaque runs changed.
    bool update(int y, const std::uint32_t* row, int from, int to, int threshold = kOpaqueAlpha);
    // Copies `area` of `source` into `copy`, pictures of `width` pixels a row whose rows lie
    // `sourceStride` and `copyStride` pixels apart, in the rows where the two differ there,
    // and reads those rows again as `update` does with the area's columns: the mask must be
    // the copy's. The first and last row that differed (none: last < first), and whether
    // the opaque runs changed.
    struct Changes {
        int first = 0;
        int last = -1;
        bool runs = false;
    };
    Changes copyRows(std::uint32_t* copy, std::ptrdiff_t copyStride, const std::uint32_t* source,
                     std::ptrdiff_t sourceStride, int width, const PixelRect& area, int threshold = kOpaqueAlpha);
    [[nodiscard]] int height() const { return static_cast<int>(spans_.size()); }
    [[nodiscard]] PixelRect paintedBox() const;
    // The opaque rectangles, y-x banded, written into `out`.
    void rectsInto(std::vector<PixelRect>& out) const;

private:
    // Makes each row hold at least `width` pixels.
    void widen(int width);
    // Reads row y again from pixels [from, to) of `row`, the rest of it transparent; pixels
    // in [lo, hi) of `row` may be read. Whether its opaque runs changed.
    bool read(int y, const std::uint32_t* row, int lo, int hi, int from, int to, std::uint32_t limit);
    // Clears row y's bits outside the part a copy is made in (`cut_`); what changed.
    unsigned clearOutside(int y);
    // Row y's span read again from its painted bits.
    void spanOf(int y);
    [[nodiscard]] std::uint64_t* over(int y) { return over_.data() + static_cast<std::size_t>(y) * words_; }
    [[nodiscard]] std::uint64_t* painted(int y) { return painted_.data() + static_cast<std::size_t>(y) * words_; }

    bool wide_ = false;
    std::size_t words_ = 0;               // 64-bit words a row
    std::vector<std::uint64_t> over_;     // bit x of a row: pixel x's alpha is above the threshold
    std::vector<std::uint64_t> painted_;  // bit x of a row: pixel x's alpha is not 0
    std::vector<std::pair<int, int>> spans_;  // first and last painted pixel; last < 0 when none
    // The words of a row not wholly inside the part a copy is made in, with the bits that are.
    std::vector<std::pair<std::size_t, std::uint64_t>> cut_;
    std::vector<unsigned> rowChanges_;  // what copying changed in each row
    // The painted box, read again from the spans when one of them changed; every row
    // outside [paintedFrom_, paintedTo_) is clear.
    mutable PixelRect box_;
    mutable bool boxValid_ = true;
    mutable int paintedFrom_ = 0, paintedTo_ = 0;
};

}  // namespace quillbox::platform
