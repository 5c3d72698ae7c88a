/*
 * Encodes a bitmap to PNG bytes in memory, throwing the same PreviewError sentence at whichever
 * step fails. The image's own resolution is overwritten before writing, so it cannot change the
 * bytes.
 */
#include "preview/png_encoding.h"

#include "preview/preview_error.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace quillbox {

namespace {
// 72 dots per inch / 0.0254 m = 2834.6, rounded to the whole number Qt takes.
constexpr int dotsPerMeter72dpi = 2835;
constexpr const char* encodingFailure = "无法把预览图编码为 PNG 图片。";

bool isOpaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    // ARGB32 stores a pixel as one QRgb, which the scan line cast below relies on whatever the
    // source format.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}
}  // namespace

std::string encodePng(const QImage& image) {
    if (image.isNull()) throw PreviewError(encodingFailure);
    // An opaque bitmap is written without its alpha channel: the same pixels, a smaller file.
    QImage copy = isOpaque(image) ? image.convertToFormat(QImage::Format_RGB32) : image;
    // QImage detaches on change, so the caller's image keeps its own resolution.
    copy.setDotsPerMeterX(dotsPerMeter72dpi);
    copy.setDotsPerMeterY(dotsPerMeter72dpi);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) throw PreviewError(encodingFailure);
    QImageWriter writer(&buffer, "png");
    if (!writer.canWrite() || !writer.write(copy)) throw PreviewError(encodingFailure);
    buffer.close();
    if (bytes.isEmpty()) throw PreviewError(encodingFailure);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace quillbox
