// Pixels put straight into one of our own X windows over our own connection (see
// x11/own_connection.h), past Qt's backing store: only the part that changed travels, and
// nothing waits for the server. The window's picture is its background: a pixmap of the
// window's size that holds the latest picture, which the server paints wherever the window
// is uncovered or grows (a new shape, a map) without asking us, so that no exposure is sent
// to anyone and nothing wakes for it. A put changes the pixmap and then copies the part
// from it into the window. Where the server shares memory with us, the window's picture itself lives in a
// segment of shared memory (`sharedImage`): the server takes the pixmap from it, or copies
// the part from it when it cannot make pixmaps of shared memory, and no copy is sent. The
// picture may change again before the server has read a put (it is never waited for); it
// then reads the newer rows, which are put again right after, so the window always ends
// with the latest picture. Pictures not made there go over the connection. It works on
// windows of depth 24 or 32 whose pixels the server stores as 32-bit words in this
// machine's byte order; elsewhere, and without an X11 display, `open` gives nothing.
//
// The X server keeps the background pixmap itself rather than a copy, as every server of
// the X.Org family does: its later contents are what the window's background shows.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

namespace quillbox::platform {

class WindowImage final {
public:
    static std::unique_ptr<WindowImage> open(std::uint32_t window);
    ~WindowImage();
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // A transparent picture of `size` (premultiplied ARGB) in memory the server shares, for
    // the caller to keep as its copy of the window's pixels and to put from; null when the
    // server shares no memory. Only the latest one is shared: an earlier one stays a valid
    // picture but goes over the connection.
    [[nodiscard]] QImage sharedImage(const QSize& size);
    // The window's size, as its background must have it; the next put paints the window
    // whole from a new background.
    void setSize(const QSize& size);
    // Puts `box` of `image` (premultiplied ARGB, of the window's size) at the same place in
    // the window; with a null image, transparent pixels. The requests wait in the
    // connection's buffer like shapes do (see window_shape.h).
    void put(const QImage& image, const QRect& box);

private:
    WindowImage(std::uint32_t window, std::uint32_t gc, std::uint8_t depth, std::uint32_t maxBytes);

    // Whether `image` is the latest shared picture.
    [[nodiscard]] bool shared(const QImage& image) const;
    // A background pixmap of the window's size, made or kept; whether it is a new one, whose
    // pixels are not yet the picture's.
    bool ownPixmap();
    void setBackground(std::uint32_t pixmap);
    void putOverConnection(const QImage& image, const QRect& r);

    std::uint32_t window_;
    std::uint32_t gc_;
    std::uint8_t depth_;
    std::uint32_t maxBytes_;  // the largest image data one request may carry
    bool sharing_ = false;
    bool sharedPixmaps_ = false;  // the server makes pixmaps of shared memory
    QSize size_;
    // The latest shared picture: the server's name for its segment, its memory, the serial
    // number of the picture made on it (a copy made from it has another) and the pixmap made
    // of it, if any.
    std::uint32_t segment_ = 0;
    const void* sharedBits_ = nullptr;
    qint64 sharedSerial_ = -1;
    QSize sharedSize_;
    std::uint32_t sharedPixmap_ = 0;
    // The pixmap of our own that pictures not shown from a shared pixmap are put into, and
    // the window's background now.
    std::uint32_t pixmap_ = 0;
    QSize pixmapSize_;
    std::uint32_t background_ = 0;
    std::vector<std::uint32_t> rows_;  // the box's rows, contiguous, as a request carries them
};

}  // namespace quillbox::platform
