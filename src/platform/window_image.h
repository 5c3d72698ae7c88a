// Pixels put straight into one of our own X windows over Qt's connection, past Qt's backing
// store: only the part that changed travels, and nothing waits for the server. Where the
// server shares memory with us, the window's picture itself lives in a segment of shared
// memory (`sharedImage`) that the server reads from when a part of it is put: no copy is
// made for a put and no event comes back. The picture may change again before the server
// has read a put (it is never waited for); it then reads the newer rows, which are put
// again right after, so the window always ends with the latest picture. Pictures not made
// there go over the connection. It works on windows of depth 24 or 32 whose pixels the
// server stores as 32-bit words in this machine's byte order; elsewhere, and without an
// X11 display, `open` gives nothing.
//
// Without a compositor every frame whose shape grows makes the server ask for the pixels
// it uncovered (an expose); the put that follows the shape in the same frame has already
// painted them. An expose that a later put wholly covers is therefore kept from Qt: the
// server numbers it after the last of our requests it had carried out, so a put with a
// higher number came after it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QRect>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillbox::platform {

class WindowImage final : public QAbstractNativeEventFilter {
public:
    static std::unique_ptr<WindowImage> open(std::uint32_t window);
    ~WindowImage() override;
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // A transparent picture of `size` (premultiplied ARGB) in memory the server shares, for
    // the caller to keep as its copy of the window's pixels and to put from; null when the
    // server shares no memory. Only the latest one is shared: an earlier one stays a valid
    // picture but goes over the connection.
    [[nodiscard]] QImage sharedImage(const QSize& size);
    // Puts `box` of `image` (premultiplied ARGB) at the same place in the window; with a
    // null image, transparent pixels. The box must lie inside the window. The requests wait
    // in the connection's buffer like shapes do (see window_shape.h).
    void put(const QImage& image, const QRect& box);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    WindowImage(void* connection, std::uint32_t window, std::uint32_t gc, std::uint8_t depth, std::uint32_t maxBytes);

    // Whether `image` is the latest shared picture.
    [[nodiscard]] bool shared(const QImage& image) const;
    void putOverConnection(const QImage& image, const QRect& r);
    void remember(std::uint32_t sequence, const QRect& box);
    // Whether a put after the event numbered `sequence` covered `r`.
    [[nodiscard]] bool paintedSince(std::uint16_t sequence, const QRect& r) const;

    void* connection_;
    std::uint32_t window_;
    std::uint32_t gc_;
    std::uint8_t depth_;
    std::uint32_t maxBytes_;  // the largest image data one request may carry
    bool sharing_ = false;
    // The latest shared picture: the server's name for its segment, its memory and the
    // serial number of the picture made on it (a copy made from it has another).
    std::uint32_t segment_ = 0;
    const void* sharedBits_ = nullptr;
    qint64 sharedSerial_ = -1;
    std::vector<std::uint32_t> rows_;  // the box's rows, contiguous, as a request carries them
    // The latest puts. Events carry 16 bits of the number, so puts older than a second are
    // not compared: their numbers could have come round again.
    struct Put {
        std::uint32_t sequence = 0;
        QRect box;
        std::chrono::steady_clock::time_point time;
    };
    std::array<Put, 8> puts_;
    std::size_t nextPut_ = 0;
    // An expose was passed to Qt with more to follow: the rest go to Qt too, which holds
    // the region until the last one.
    bool exposing_ = false;
};

}  // namespace quillbox::platform
