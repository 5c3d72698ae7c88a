#include "platform/alpha_mask.h"

#include <QImage>

namespace quillbox::platform {

namespace {

void runsOfRow(const std::uint32_t* row, int width, int threshold, std::vector<std::pair<int, int>>& runs) {
    runs.clear();
    int x = 0;
    while (x < width) {
        while (x < width && static_cast<int>(row[x] >> 24) <= threshold) ++x;
        if (x == width) break;
        const int start = x;
        while (x < width && static_cast<int>(row[x] >> 24) > threshold) ++x;
        runs.emplace_back(start, x - start);
    }
}

}  // namespace

std::vector<PixelRect> opaqueRects(const std::uint32_t* argb, int width, int height, int stride, int threshold) {
    std::vector<PixelRect> rects;
    if (!argb || width <= 0 || height <= 0 || stride < width) return rects;
    std::vector<std::pair<int, int>> previous, current;
    std::size_t bandStart = 0;  // the first rectangle of the band the previous row belongs to
    for (int y = 0; y < height; ++y) {
        runsOfRow(argb + static_cast<std::ptrdiff_t>(y) * stride, width, threshold, current);
        if (y > 0 && !current.empty() && current == previous) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) ++rects[i].height;
        } else {
            bandStart = rects.size();
            for (const auto& [x, w] : current) rects.push_back({x, y, w, 1});
        }
        std::swap(previous, current);
    }
    return rects;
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
