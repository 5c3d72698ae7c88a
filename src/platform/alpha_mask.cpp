#include "platform/alpha_mask.h"

#include <QImage>

#include <algorithm>

namespace quillbox::platform {

namespace {

// Runs are walked four pixels at a time where the four agree: their alphas ORed stay at or
// below the threshold only when each does, ANDed stay above it only when each does.
int skipClear(const std::uint32_t* row, int x, int end, std::uint32_t limit) {
    while (x + 4 <= end && ((row[x] | row[x + 1] | row[x + 2] | row[x + 3]) >> 24) <= limit) x += 4;
    while (x < end && (row[x] >> 24) <= limit) ++x;
    return x;
}

int skipOpaque(const std::uint32_t* row, int x, int end, std::uint32_t limit) {
    while (x + 4 <= end && ((row[x] & row[x + 1] & row[x + 2] & row[x + 3]) >> 24) > limit) x += 4;
    while (x < end && (row[x] >> 24) > limit) ++x;
    return x;
}

// Whether a pixel in [from, to) has any alpha: the row is ORed whole, a loop the compiler
// turns into vector instructions, with no branch per pixel.
bool anyAlpha(const std::uint32_t* row, int from, int to) {
    std::uint32_t all = 0;
    for (int x = from; x < to; ++x) all |= row[x];
    return (all >> 24) != 0;
}

}  // namespace

void opaqueRectsInto(const std::uint32_t* argb, int stride, const PixelRect& box, int threshold,
                     std::vector<PixelRect>& out, std::vector<std::pair<int, int>>& scratch) {
    out.clear();
    if (!argb || box.width <= 0 || box.height <= 0) return;
    const auto limit = static_cast<std::uint32_t>(std::clamp(threshold, -1, 255));
    // The previous row's runs sit at the front of `scratch`, the current row's after them.
    scratch.clear();
    std::size_t previousCount = 0;
    std::size_t bandStart = 0;  // the first rectangle of the band the previous row belongs to
    for (int y = box.y; y < box.y + box.height; ++y) {
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * stride;
        int x = box.x;
        const int end = box.x + box.width;
        while (x < end) {
            x = skipClear(row, x, end, limit);
            if (x == end) break;
            const int start = x;
            x = skipOpaque(row, x, end, limit);
            scratch.emplace_back(start, x - start);
        }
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

std::vector<PixelRect> opaqueRects(const QImage& image, int threshold) {
    if (image.isNull()) return {};
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return opaqueRects(reinterpret_cast<const std::uint32_t*>(argb.constBits()), argb.width(), argb.height(),
                       static_cast<int>(argb.bytesPerLine() / 4), threshold);
}

}  // namespace quillbox::platform
