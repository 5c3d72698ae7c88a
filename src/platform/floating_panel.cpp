#include "platform/floating_panel.h"

#include <QPainter>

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
}

void FloatingPanel::setFrame(const Rect& frame, const ScreenMapping& mapping) {
    // Callers place panels on whole pixels; anything else is rounded, halves away from
    // zero, origin and size alike, so the size never changes with the position.
    const Rect root = mapping.toRoot(frame);
    const QRect wanted(static_cast<int>(std::round(root.minX())), static_cast<int>(std::round(root.minY())),
                       std::max(1, static_cast<int>(std::round(root.width()))),
                       std::max(1, static_cast<int>(std::round(root.height()))));
    if (geometry() != wanted) setGeometry(wanted);
}

void FloatingPanel::setImage(QImage image) {
    image_ = std::move(image);
    opaqueValid_ = false;
    updateShapes();
    update();
}

void FloatingPanel::setInput(Input input) {
    if (input_ == input) return;
    input_ = input;
    updateShapes();
}

void FloatingPanel::setCompositing(bool compositing) {
    if (compositing_ == compositing) return;
    compositing_ = compositing;
    updateShapes();
    update();
}

std::uint32_t FloatingPanel::windowNumber() { return static_cast<std::uint32_t>(winId()); }

void FloatingPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateShapes();
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    opaqueValid_ = false;
    updateShapes();
}

void FloatingPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (image_.isNull()) {
        painter.fillRect(rect(), Qt::transparent);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

void FloatingPanel::updateShapes() {
    if (!testAttribute(Qt::WA_WState_Created)) return;
    if (!opaqueValid_) {
        const QSize size = this->size();
        if (image_.isNull()) {
            opaque_.clear();
        } else if (image_.size() == size) {
            opaque_ = opaqueRects(image_);
        } else {
            opaque_ = opaqueRects(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        opaqueValid_ = true;
    }
    const std::uint32_t window = windowNumber();
    const std::optional<std::vector<PixelRect>> bounding =
        compositing_ ? std::nullopt : std::optional<std::vector<PixelRect>>(opaque_);
    if (sentBounding_ != bounding) {
        shape::setBounding(window, bounding);
        sentBounding_ = bounding;
    }
    std::vector<PixelRect> inputRects;
    if (input_ == Input::full) inputRects = {PixelRect{0, 0, width(), height()}};
    if (input_ == Input::opaque) inputRects = opaque_;
    if (sentInput_ != inputRects) {
        shape::setInput(window, inputRects);
        sentInput_ = inputRects;
    }
}

}  // namespace quillbox::platform
