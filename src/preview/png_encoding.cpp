#include "preview/png_encoding.h"

#include "preview/preview_error.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace quillbox {

namespace {
constexpr int dotsPerMeter72dpi = 2835;
constexpr const char* encodingFailure = "无法把预览图编码为 PNG 图片。";
}  // namespace

std::string encodePng(const QImage& image) {
    if (image.isNull()) throw PreviewError(encodingFailure);
    QImage copy = image;  // shares the pixels; only the resolution fields differ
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
