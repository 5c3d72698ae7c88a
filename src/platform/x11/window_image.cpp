#include "platform/window_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QImage>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/x11/own_connection.h"

namespace quillbox::platform {

namespace {

xcb_connection_t* connection() {
    const x11::OwnConnection* own = x11::ownConnection();
    return own ? own->c : nullptr;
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
    xcb_connection_t* c = connection();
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
    std::unique_ptr<WindowImage> image(new WindowImage(window, gc, depth, maxBytes));
    if (const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id); shm && shm->present) {
        image->sharing_ = true;
        if (auto* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)) {
            image->sharedPixmaps_ = version->shared_pixmaps && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
            std::free(version);
        }
    }
    return image;
}

WindowImage::WindowImage(std::uint32_t window, std::uint32_t gc, std::uint8_t depth, std::uint32_t maxBytes)
    : window_(window), gc_(gc), depth_(depth), maxBytes_(maxBytes) {}

WindowImage::~WindowImage() {
    xcb_connection_t* c = connection();
    if (!c) return;
    // The window keeps its background until it goes; the memory itself stays until the
    // last picture on it has gone.
    if (sharedPixmap_) xcb_free_pixmap(c, sharedPixmap_);
    if (pixmap_) xcb_free_pixmap(c, pixmap_);
    if (segment_) xcb_shm_detach(c, segment_);
    xcb_free_gc(c, gc_);
    xcb_flush(c);
}

QImage WindowImage::sharedImage(const QSize& size) {
    if (!sharing_ || size.isEmpty()) return {};
    xcb_connection_t* c = connection();
    if (sharedPixmap_) xcb_free_pixmap(c, sharedPixmap_);
    if (segment_) xcb_shm_detach(c, segment_);
    segment_ = 0;
    sharedPixmap_ = 0;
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
    // such a server is known before any pixels are lost. A pixmap is made only of memory
    // attached for writing too, though the server never writes to it.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_shm_attach_checked(c, id, static_cast<std::uint32_t>(key), sharedPixmaps_ ? 0 : 1));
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
    sharedSize_ = size;
    if (sharedPixmaps_) {
        sharedPixmap_ = xcb_generate_id(c);
        xcb_shm_create_pixmap(c, sharedPixmap_, window_, static_cast<std::uint16_t>(size.width()),
                              static_cast<std::uint16_t>(size.height()), depth_, segment_, 0);
    }
    return image;
}

bool WindowImage::shared(const QImage& image) const {
    return segment_ && !image.isNull() && image.constBits() == sharedBits_ && (image.cacheKey() >> 32) == sharedSerial_;
}

void WindowImage::setSize(const QSize& size) { size_ = size; }

bool WindowImage::ownPixmap() {
    if (pixmap_ && pixmapSize_ == size_) return false;
    xcb_connection_t* c = connection();
    if (pixmap_) xcb_free_pixmap(c, pixmap_);
    pixmap_ = xcb_generate_id(c);
    xcb_create_pixmap(c, depth_, pixmap_, window_, static_cast<std::uint16_t>(size_.width()),
                      static_cast<std::uint16_t>(size_.height()));
    pixmapSize_ = size_;
    return true;
}

void WindowImage::setBackground(std::uint32_t pixmap) {
    if (background_ == pixmap) return;
    xcb_change_window_attributes(connection(), window_, XCB_CW_BACK_PIXMAP, &pixmap);
    background_ = pixmap;
}

void WindowImage::put(const QImage& image, const QRect& box) {
    const QRect window(QPoint(), size_);
    QRect r = box & window;
    if (!image.isNull()) r &= image.rect();
    if (r.isEmpty()) return;
    xcb_connection_t* c = connection();
    if (shared(image) && sharedPixmap_ && sharedSize_ == size_) {
        // The picture is the pixmap: a new background shows it whole.
        if (background_ != sharedPixmap_) r = window;
        setBackground(sharedPixmap_);
    } else {
        // A new pixmap, or one that has not been the background, takes the whole picture.
        if (ownPixmap() || background_ != pixmap_) r = image.isNull() ? window : window & image.rect();
        if (shared(image)) {
            xcb_shm_put_image(c, pixmap_, gc_, static_cast<std::uint16_t>(image.width()),
                              static_cast<std::uint16_t>(image.height()), static_cast<std::uint16_t>(r.left()),
                              static_cast<std::uint16_t>(r.top()), static_cast<std::uint16_t>(r.width()),
                              static_cast<std::uint16_t>(r.height()), static_cast<std::int16_t>(r.left()),
                              static_cast<std::int16_t>(r.top()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
        } else {
            putOverConnection(image, r);
        }
        setBackground(pixmap_);
    }
    // The window shows the part from its background, copied: the server copies a pixmap's
    // rows faster than it paints a window's background, which it tiles.
    const auto x = static_cast<std::int16_t>(r.left()), y = static_cast<std::int16_t>(r.top());
    xcb_copy_area(c, background_, window_, gc_, x, y, x, y, static_cast<std::uint16_t>(r.width()),
                  static_cast<std::uint16_t>(r.height()));
}

void WindowImage::putOverConnection(const QImage& image, const QRect& r) {
    xcb_connection_t* c = connection();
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
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.left()), static_cast<std::int16_t>(top),
                      0, depth_, static_cast<std::uint32_t>(width * 4 * rows),
                      reinterpret_cast<const std::uint8_t*>(rows_.data()));
    }
}

}  // namespace quillbox::platform
