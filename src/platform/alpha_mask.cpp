#include "platform/alpha_mask.h"

#include <QImage>

#include <algorithm>

namespace quillbox::platform {

void opaqueRectsInto(const std::uint32_t* argb, int stride, const PixelRect& box, int threshold,
                     std::vector<PixelRect>& out, std::vector<std::pair<int, int>>& scratch) {
    out.clear();
    if (!argb || box.width <= 0 || box.height <= 0) return;
    // The previous row's runs sit at the front of `scratch`, the current row's after them.
    scratch.clear();
    std::size_t previousCount = 0;
    std::size_t bandStart = 0;  // the first rectangle of the band the previous row belongs to
    for (int y = box.y; y < box.y + box.height; ++y) {
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * stride;
        int x = box.x;
        const int end = box.x + box.width;
        while (x < end) {
            while (x < end && static_cast<int>(row[x] >> 24) <= threshold) ++x;
            if (x == end) break;
            const int start = x;
            while (x < end && static_cast<int>(row[x] >> 24) > threshold) ++x;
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
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * stride;
        int first = 0;
        while (first < width && (row[first] >> 24) == 0) ++first;
        if (first == width) continue;
        int last = width - 1;
        while ((row[last] >> 24) == 0) --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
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
