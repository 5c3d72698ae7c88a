#include "platform/window_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace quillbox::platform {

namespace {

xcb_connection_t* qtConnection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Whether the server stores pixels of this depth as 32-bit words in our byte order, so
// that a premultiplied ARGB row is what it wants.
bool wordsOfDepth(xcb_connection_t* c, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool ourOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == (std::endian::native == std::endian::little);
    if (!ourOrder) return false;
    const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
        if (formats[i].depth == depth) return formats[i].bits_per_pixel == 32 && formats[i].scanline_pad == 32;
    return false;
}

}  // namespace

std::unique_ptr<WindowImage> WindowImage::open(std::uint32_t window) {
    xcb_connection_t* c = qtConnection();
    if (!c || window == 0) return nullptr;
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry) return nullptr;
    const std::uint8_t depth = geometry->depth;
    std::free(geometry);
    if ((depth != 24 && depth != 32) || !wordsOfDepth(c, depth)) return nullptr;
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The request's own fields take 24 bytes.
    const std::uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 24;
    std::unique_ptr<WindowImage> image(new WindowImage(c, window, gc, depth, maxBytes));
    if (const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id); shm && shm->present)
        image->sharing_ = true;
    QCoreApplication::instance()->installNativeEventFilter(image.get());
    return image;
}

WindowImage::WindowImage(void* connection, std::uint32_t window, std::uint32_t gc, std::uint8_t depth,
                         std::uint32_t maxBytes)
    : connection_(connection), window_(window), gc_(gc), depth_(depth), maxBytes_(maxBytes) {}

WindowImage::~WindowImage() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (qtConnection() != c) return;  // gone with the application
    // The memory itself stays until the last picture on it has gone.
    if (segment_) xcb_shm_detach(c, segment_);
    xcb_free_gc(c, gc_);
    xcb_flush(c);
}

QImage WindowImage::sharedImage(const QSize& size) {
    if (!sharing_ || size.isEmpty()) return {};
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (segment_) xcb_shm_detach(c, segment_);
    segment_ = 0;
    sharedBits_ = nullptr;
    sharedSerial_ = -1;
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    const int key = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = key < 0 ? reinterpret_cast<void*>(-1) : shmat(key, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        if (key >= 0) shmctl(key, IPC_RMID, nullptr);
        sharing_ = false;
        return {};
    }
    const xcb_shm_seg_t id = xcb_generate_id(c);
    // A server on another machine cannot attach it: asked once per segment, so that
    // such a server is known before any pixels are lost.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, id, static_cast<std::uint32_t>(key), 1));
    // Gone once both sides have let go of it.
    shmctl(key, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        sharing_ = false;
        return {};
    }
    // New segments are zero: transparent. The last picture on it lets go of the memory.
    QImage image(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4,
                 QImage::Format_ARGB32_Premultiplied, [](void* m) { shmdt(m); }, memory);
    if (image.isNull()) {
        shmdt(memory);
        xcb_shm_detach(c, id);
        return {};
    }
    segment_ = id;
    sharedBits_ = image.constBits();
    sharedSerial_ = image.cacheKey() >> 32;
    return image;
}

bool WindowImage::shared(const QImage& image) const {
    return segment_ && !image.isNull() && image.constBits() == sharedBits_ && (image.cacheKey() >> 32) == sharedSerial_;
}

void WindowImage::put(const QImage& image, const QRect& box) {
    QRect r = box;
    if (!image.isNull()) r &= image.rect();
    if (r.isEmpty()) return;
    if (!shared(image)) {
        putOverConnection(image, r);
        return;
    }
    auto* c = static_cast<xcb_connection_t*>(connection_);
    const xcb_void_cookie_t cookie = xcb_shm_put_image(
        c, window_, gc_, static_cast<std::uint16_t>(image.width()), static_cast<std::uint16_t>(image.height()),
        static_cast<std::uint16_t>(r.left()), static_cast<std::uint16_t>(r.top()), static_cast<std::uint16_t>(r.width()),
        static_cast<std::uint16_t>(r.height()), static_cast<std::int16_t>(r.left()), static_cast<std::int16_t>(r.top()),
        depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    remember(cookie.sequence, r);
}

void WindowImage::remember(std::uint32_t sequence, const QRect& box) {
    puts_[nextPut_] = Put{sequence, box, std::chrono::steady_clock::now()};
    nextPut_ = (nextPut_ + 1) % puts_.size();
}

bool WindowImage::paintedSince(std::uint16_t sequence, const QRect& r) const {
    const auto now = std::chrono::steady_clock::now();
    for (const Put& put : puts_) {
        if (put.box.isEmpty() || now - put.time > std::chrono::seconds(1)) continue;
        const auto after = static_cast<std::int16_t>(static_cast<std::uint16_t>(put.sequence) - sequence);
        if (after > 0 && put.box.contains(r)) return true;
    }
    return false;
}

void WindowImage::putOverConnection(const QImage& image, const QRect& r) {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    const auto width = static_cast<std::size_t>(r.width());
    // Bands of whole rows, each small enough for one request.
    const int rowsPerRequest = std::max(1, static_cast<int>(maxBytes_ / (width * 4)));
    rows_.resize(width * static_cast<std::size_t>(std::min(r.height(), rowsPerRequest)));
    for (int top = r.top(); top <= r.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, r.bottom() + 1 - top);
        if (image.isNull()) {
            std::fill(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(width) * rows, 0u);
        } else {
            for (int y = 0; y < rows; ++y)
                std::memcpy(rows_.data() + width * static_cast<std::size_t>(y),
                            image.constScanLine(top + y) + static_cast<std::ptrdiff_t>(r.left()) * 4, width * 4);
        }
        const xcb_void_cookie_t cookie =
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.left()),
                          static_cast<std::int16_t>(top), 0, depth_, static_cast<std::uint32_t>(width * 4 * rows),
                          reinterpret_cast<const std::uint8_t*>(rows_.data()));
        remember(cookie.sequence, QRect(r.left(), top, r.width(), rows));
    }
}

// Exposes already painted stop here; other events go on to Qt.
bool WindowImage::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_EXPOSE) return false;
    const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
    if (expose->window != window_) return false;
    if (!exposing_ && paintedSince(expose->sequence, QRect(expose->x, expose->y, expose->width, expose->height)))
        return true;
    exposing_ = expose->count != 0;
    return false;
}

}  // namespace quillbox::platform
