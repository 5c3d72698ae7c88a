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
// box are those opaqueRects and paintedBox give for the whole picture.
class RowMask {
public:
    // `height` rows, all clear.
    void reset(int height);
    // Reads row `y` again where it may be painted, pixels [from, to) of `row`: the rest of the
    // row is transparent. True when its opaque runs changed.
    bool update(int y, const std::uint32_t* row, int from, int to, int threshold = kOpaqueAlpha);
    [[nodiscard]] int height() const { return static_cast<int>(spans_.size()); }
    [[nodiscard]] PixelRect paintedBox() const;
    // The opaque rectangles, y-x banded, written into `out`.
    void rectsInto(std::vector<PixelRect>& out) const;

private:
    std::vector<std::vector<std::pair<int, int>>> runs_;  // start and length of each run
    std::vector<std::pair<int, int>> spans_;              // first and last painted pixel; first > last when none
};

}  // namespace quillbox::platform
