#include "platform/floating_panel.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/window_shape.h"

namespace quillbox::platform {

FloatingPanel::FloatingPanel(Kind kind) : QWidget(nullptr), kind_(kind) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                            Qt::NoDropShadowWindowHint;
    if (kind == Kind::overrideRedirect) flags |= Qt::X11BypassWindowManagerHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Create the native window now, so that its shape and hints are in place before it
    // is first mapped.
    const std::uint32_t window = windowNumber();
    if (kind == Kind::managed) shape::prepareManagedPanel(window);
    direct_ = WindowImage::open(window);
    if (direct_) {
        setAttribute(Qt::WA_PaintOnScreen);
        direct_->setSize(size());
        // A managed panel's window manager moves it and hands it on: Qt hears of that.
        shape::selectForQt(window, kind == Kind::managed);
    }
}

FloatingPanel::~FloatingPanel() = default;

QPaintEngine* FloatingPanel::paintEngine() const { return direct_ ? nullptr : QWidget::paintEngine(); }

void FloatingPanel::setFrame(const Rect& frame, const ScreenMapping& mapping, bool held) {
    // Callers place panels on whole pixels; anything else is rounded, halves away from
    // zero, origin and size alike, so the size never changes with the position.
    const Rect root = mapping.toRoot(frame);
    const QRect wanted(static_cast<int>(std::round(root.minX())), static_cast<int>(std::round(root.minY())),
                       std::max(1, static_cast<int>(std::round(root.width()))),
                       std::max(1, static_cast<int>(std::round(root.height()))));
    if (placed_.value_or(geometry()) == wanted) return;
    // A panel that keeps its size moves itself, shown or hidden: the request goes out with
    // the frame's shapes and pixels. Qt's own move would set its size hints again and send
    // them at once, and the server's notice would wake Qt.
    if (direct_ && kind_ == Kind::overrideRedirect && placed_ && wanted.size() == size()) {
        shape::move(windowNumber(), wanted.x(), wanted.y());
        placed_ = wanted;
        unsent_ = true;
        movedSinceSync_ = true;
        tellQt_.start();
        if (!held) send();
        return;
    }
    // Qt's request, on its own connection, must come after our moves.
    if (movedSinceSync_) shape::sync();
    movedSinceSync_ = false;
    unsent_ = false;
    tellQt_.stop();
    placed_ = wanted;
    setGeometry(wanted);
    if (!direct_) return;
    direct_->setSize(size());
    // A report of where the panel stood may still be on its way to Qt: this one follows it.
    if (kind_ == Kind::overrideRedirect) tellQt(true);
}

void FloatingPanel::tellQt(bool always) {
    // Qt takes a hidden window's geometry from the widget when it shows it.
    if (!placed_ || !isVisible() || !testAttribute(Qt::WA_WState_Created)) return;
    if (!always && geometry() == *placed_) return;
    shape::tellQtGeometry(windowNumber(), placed_->x(), placed_->y(), placed_->width(), placed_->height());
    shape::flush();
}

namespace {

bool argb(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32;
}

QRect qRect(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

FloatingPanel::Changes FloatingPanel::copyChangedRows(const QImage& image, const QRect& area) {
    return rows_.copyRows(reinterpret_cast<std::uint32_t*>(image_.bits()), image_.bytesPerLine() / 4,
                          reinterpret_cast<const std::uint32_t*>(image.constBits()), image.bytesPerLine() / 4,
                          image_.width(), PixelRect{area.x(), area.y(), area.width(), area.height()});
}

void FloatingPanel::replaceCopy(const QImage& image, const QRect& painted) {
    const QImage source = argb(image) ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool shareable = direct_ && source.size() == size() && source.format() == QImage::Format_ARGB32_Premultiplied;
    image_ = shareable ? direct_->sharedImage(source.size()) : QImage();
    if (image_.isNull()) {
        image_ = QImage(source.size(), source.format());
        image_.fill(0);
    }
    // Transparent rows, as the mask starts, are equal already. A converted picture may be
    // painted anywhere.
    rows_.reset(image_.height(), image_.width());
    copyPainted_ = (argb(image) ? painted : source.rect()) & source.rect();
    copyChangedRows(source, copyPainted_);
}

void FloatingPanel::setImage(const QImage& image, const QRect& painted, bool held) {
    // The panel keeps a copy of its own: the caller goes on painting into its picture. A
    // picture of the same size and kind is compared with it only inside the boxes painted
    // then and now (both are zero elsewhere) and copied only in the rows that differ, whose
    // masks alone are read again.
    const bool reuse = !image_.isNull() && image.size() == image_.size() && image.format() == image_.format() &&
                       argb(image) && image_.isDetached();
    const QRect panelBefore = painted_;
    // The rows whose pixels differ from the copy's.
    int firstChanged = 0, lastChanged = height() - 1;
    bool runsChanged = true;
    if (reuse) {
        const QRect now = painted & image.rect();
        const Changes changes = copyChangedRows(image, copyPainted_ | now);
        copyPainted_ = now;
        // The same pixels as before: the mask, the shapes and the window's pixels stand.
        if (changes.last < changes.first) return;
        firstChanged = changes.first, lastChanged = changes.last;
        runsChanged = changes.runs;
        // Rows of a picture shown at its own size that did not change are on the screen already.
        if (image_.size() != size()) firstChanged = 0, lastChanged = height() - 1, runsChanged = true;
    } else if (image.isNull()) {
        image_ = QImage();
        copyPainted_ = QRect();
        rows_.reset(0);
    } else {
        replaceCopy(image, painted);
    }
    imageBox_ = rows_.paintedBox();
    // Runs that stayed as they were keep the rectangles and so the shapes; the box may
    // still have moved with the faint pixels.
    if (runsChanged || !opaqueValid_) {
        opaqueValid_ = false;
        scan();
    } else {
        painted_ = qRect(imageBox_);
    }
    // Only the part that was painted before or is painted now goes to the server again.
    const QRect dirty = reuse ? panelBefore.united(painted_) & QRect(0, firstChanged, width(), lastChanged - firstChanged + 1)
                              : rect();
    scaledStale_ |= dirty;
    if (!direct_) {
        updateShapes();
        if (!dirty.isEmpty()) update(dirty);
        return;
    }
    // The background takes the new pixels before the shapes change, so that whatever a
    // new shape uncovers shows them at once; a hidden panel keeps them for its next show.
    if (!dirty.isEmpty()) direct_->put(shown(), dirty & rect());
    updateShapes();
    unsent_ = true;
    if (!held) send();
}

void FloatingPanel::send() {
    if (!unsent_) return;
    shape::flush();
    unsent_ = false;
}

void FloatingPanel::setInput(Input input) {
    if (input_ == input) return;
    input_ = input;
    updateShapes();
    shape::flush();
}

void FloatingPanel::setCompositing(bool compositing) {
    if (compositing_ == compositing) return;
    compositing_ = compositing;
    updateShapes();
    shape::flush();
    update();
}

std::uint32_t FloatingPanel::windowNumber() { return static_cast<std::uint32_t>(winId()); }

void FloatingPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateShapes();
    if (!direct_) {
        shape::flush();
        return;
    }
    // Qt maps the window over its own connection right after this: our shapes and pixels
    // are in place before, and Qt hears the map, which tells it that the window shows.
    shape::sync();
    movedSinceSync_ = false;
    if (kind_ != Kind::overrideRedirect) return;
    shape::selectForQt(windowNumber(), true);
    // Where it moved itself while hidden.
    tellQt_.start();
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (direct_) direct_->setSize(size());
    opaqueValid_ = false;
    scaledStale_ = rect();
    updateShapes();
    shape::flush();
    update();
}

bool FloatingPanel::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // An override-redirect panel is a child of the root. Once Qt has heard it shown it
    // hears no more of where the panel stands or how large it is: the panel tells it.
    if (kind_ == Kind::overrideRedirect && eventType == "xcb_generic_event_t") {
        shape::trustConfigure(windowNumber(), message);
        if (direct_ && shape::mapped(windowNumber(), message)) shape::selectForQt(windowNumber(), false);
    }
    return QWidget::nativeEvent(eventType, message, result);
}

const QImage& FloatingPanel::shown() {
    if (image_.isNull() || image_.size() == size()) return image_;
    if (scaled_.size() != size()) {
        scaled_ = direct_ ? direct_->sharedImage(size()) : QImage();
        if (scaled_.isNull()) scaled_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        scaledStale_ = rect();
    }
    if (!scaledStale_.isEmpty()) {
        // The panel's pixels as Qt's painter would draw them into its backing store, there
        // only where the picture changed.
        QPainter painter(&scaled_);
        painter.setClipRect(scaledStale_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(scaled_.rect(), image_);
        scaledStale_ = QRect();
    }
    return scaled_;
}

void FloatingPanel::paintEvent(QPaintEvent* event) {
    if (direct_) {
        scan();
        for (const QRect& r : event->region()) direct_->put(shown(), r & rect());
        shape::flush();
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (image_.isNull()) {
        painter.fillRect(rect(), Qt::transparent);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

// The opaque rectangles and the painted box, in the panel's pixels, of the image as shown.
void FloatingPanel::scan() {
    if (opaqueValid_) return;
    opaqueValid_ = true;
    opaque_.clear();
    painted_ = QRect();
    const QSize size = this->size();
    const PixelRect box = imageBox_;
    if (image_.isNull() || size.isEmpty() || box.width <= 0) return;
    if (image_.size() == size) {
        painted_ = qRect(box);
        rows_.rectsInto(opaque_);
        return;
    }
    // A picture of another size is scaled to the panel: the mask samples it at the centre
    // of each panel pixel, and the painted box is widened by the smoothing's reach.
    const double sx = double(image_.width()) / size.width(), sy = double(image_.height()) / size.height();
    const int left = std::max(0, static_cast<int>(std::floor(box.x / sx)) - 1);
    const int top = std::max(0, static_cast<int>(std::floor(box.y / sy)) - 1);
    const int right = std::min(size.width(), static_cast<int>(std::ceil((box.x + box.width) / sx)) + 1);
    const int bottom = std::min(size.height(), static_cast<int>(std::ceil((box.y + box.height) / sy)) + 1);
    painted_ = QRect(left, top, right - left, bottom - top);
    const auto* bits = reinterpret_cast<const std::uint32_t*>(image_.constBits());
    const int stride = static_cast<int>(image_.bytesPerLine() / 4);
    // Only the box is written and then read, so the rest of the buffer is left as it is.
    sampled_.resize(static_cast<std::size_t>(size.width()) * size.height());
    columns_.resize(static_cast<std::size_t>(size.width()));
    for (int x = left; x < right; ++x) columns_[x] = std::min(image_.width() - 1, static_cast<int>((x + 0.5) * sx));
    for (int y = top; y < bottom; ++y) {
        const int iy = std::min(image_.height() - 1, static_cast<int>((y + 0.5) * sy));
        const std::uint32_t* row = bits + static_cast<std::ptrdiff_t>(iy) * stride;
        std::uint32_t* out = sampled_.data() + static_cast<std::ptrdiff_t>(y) * size.width();
        for (int x = left; x < right; ++x) out[x] = row[columns_[x]];
    }
    opaqueRectsInto(sampled_.data(), size.width(), PixelRect{left, top, right - left, bottom - top}, kOpaqueAlpha,
                    opaque_, runs_);
}

void FloatingPanel::updateShapes() {
    if (!testAttribute(Qt::WA_WState_Created)) return;
    scan();
    const std::uint32_t window = windowNumber();
    // With a compositor the whole rectangle shows (its transparent pixels are see-through);
    // without one the panel is cut to its opaque pixels.
    if (compositing_) {
        if (bounding_ != Bounding::none) {
            shape::setBounding(window, nullptr);
            bounding_ = Bounding::none;
        }
    } else if (bounding_ != Bounding::rects || sentBounding_ != opaque_) {
        shape::setBounding(window, &opaque_);
        sentBounding_ = opaque_;
        bounding_ = Bounding::rects;
    }
    // The server takes input only inside the bounding shape as well, so without a
    // compositor the opaque input is the whole rectangle, which need not follow each frame.
    inputRects_.clear();
    if (input_ == Input::full || (input_ == Input::opaque && !compositing_)) {
        inputRects_.push_back(PixelRect{0, 0, width(), height()});
    } else if (input_ == Input::opaque) {
        inputRects_ = opaque_;
    }
    if (!inputSent_ || sentInput_ != inputRects_) {
        shape::setInput(window, inputRects_);
        sentInput_ = inputRects_;
        inputSent_ = true;
    }
}

}  // namespace quillbox::platform
