// Pixels put straight into one of our own X windows over Qt's connection, past Qt's backing
// store: only the part that changed travels, and nothing waits for the server. Where the
// server shares memory with us the pixels go through a segment of shared memory, used
// again only once the server says it has read it (a segment still being read is never
// waited for: that put goes over the connection instead; at the panels' frame rates the
// server has read it long before the next frame, so one segment, no larger than the box
// put, is enough). It works on windows of depth 24
// or 32 whose pixels the server stores as 32-bit words in this machine's byte order;
// elsewhere, and without an X11 display, `open` gives nothing.
//
// Without a compositor every frame whose shape grows makes the server ask for the pixels
// it uncovered (an expose); the put that follows the shape in the same frame has already
// painted them. An expose that a later put wholly covers is therefore kept from Qt: the
// server numbers it after the last of our requests it had carried out, so a put with a
// higher number came after it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QRect>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;

namespace quillbox::platform {

class WindowImage final : public QAbstractNativeEventFilter {
public:
    static std::unique_ptr<WindowImage> open(std::uint32_t window);
    ~WindowImage() override;
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // Puts `box` of `image` (premultiplied ARGB) at the same place in the window; with a
    // null image, transparent pixels. The box must lie inside the window. The requests wait
    // in the connection's buffer like shapes do (see window_shape.h).
    void put(const QImage& image, const QRect& box);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    WindowImage(void* connection, std::uint32_t window, std::uint32_t gc, std::uint8_t depth, std::uint32_t maxBytes);

    struct Segment {
        std::uint32_t id = 0;  // the server's name for it; 0 until attached
        int key = -1;
        void* memory = nullptr;
        std::size_t bytes = 0;
        bool busy = false;  // put, and not yet read by the server
    };
    // A free segment of at least `bytes`, made or grown as needed; null when none is free
    // or the server cannot share memory.
    Segment* freeSegment(std::size_t bytes);
    void release(Segment& segment);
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
    std::uint8_t completionEvent_ = 0;
    std::array<Segment, 1> segments_;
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
