// One bitmap as the bytes of a PNG file, encoded in memory by QtGui's built-in writer
// (no display, no plug-ins).
#pragma once

#include <string>

class QImage;

namespace quillbox {

// Throws PreviewError when the image is empty or the encoder fails. The same pixels always
// give the same bytes: the resolution is fixed at 72 dpi and no text chunks are written.
// An image whose every pixel is opaque is written without an alpha channel.
std::string encodePng(const QImage& image);

}  // namespace quillbox
