/*
 * Turns Qt mouse and wheel events on the pet's panel into the shell's own events and hands them to
 * view_. Presses, drags and releases go through translate(), which maps the place to global points
 * and stamps the time; the wheel builds its own event. Until a view is set, input is dropped.
 */
#include <QMouseEvent>
#include <QWheelEvent>

#include "shell/qt/qt_host.h"

namespace quillbox::shell {

PointerEvent PetPanel::translate(QMouseEvent* event, int clickCount) const {
    // Global positions, never local ones: the panel moves under the pointer while dragged.
    const QPointF g = event->globalPosition();
    PointerEvent out;
    out.location = services_.mapping().toGlobal(Point{g.x(), g.y()});
    out.time = platform::uptime();
    out.clickCount = clickCount;
    out.control = (event->modifiers() & Qt::ControlModifier) != 0;
    return out;
}

// Single and double presses meet here; buttons other than left and right do nothing.
void PetPanel::press(QMouseEvent* event, int clickCount) {
    if (!view_) return;
    if (event->button() == Qt::LeftButton) {
        view_->mouseDown(translate(event, clickCount));
    } else if (event->button() == Qt::RightButton) {
        view_->rightMouseDown(translate(event, clickCount));
    }
}

void PetPanel::mousePressEvent(QMouseEvent* event) { press(event, 1); }

// The second press of a double-click arrives as a double-click event of its own.
void PetPanel::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

void PetPanel::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the held buttons are tested.
    if (view_ && (event->buttons() & Qt::LeftButton)) view_->mouseDragged(translate(event, 1));
}

void PetPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (view_ && event->button() == Qt::LeftButton) view_->mouseUp(translate(event, 1));
}

void PetPanel::wheelEvent(QWheelEvent* event) {
    if (!view_) return;
    ScrollEvent scroll;
    const QPointF g = event->globalPosition();
    scroll.location = services_.mapping().toGlobal(Point{g.x(), g.y()});
    scroll.precise = !event->pixelDelta().isNull();
    // A wheel notch is 120 units of angle, so -60 becomes -0.5; a device that reports pixels gives
    // its distance unchanged.
    scroll.deltaY = scroll.precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    scroll.momentum = event->phase() == Qt::ScrollMomentum;
    view_->scrollWheel(scroll);
}

}  // namespace quillbox::shell
