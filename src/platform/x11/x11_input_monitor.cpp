#include "platform/x11/x11_input_monitor.h"

#include <xcb/xinput.h>

#include <QGuiApplication>
#include <QStyleHints>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace quillbox::platform::x11 {

InputMonitor::InputMonitor(const X11& x, WindowList& windows, std::function<ScreenMapping()> mapping)
    : x_(x), windows_(windows), mapping_(std::move(mapping)), counter_(0.4, 5) {}

bool InputMonitor::haveXi() {
    if (xi_) return *xi_;
    xi_ = false;
    xcb_connection_t* c = x_.c;
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    if (!xi || !xi->present) return false;
    auto* version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    if (!version) return false;
    xi_ = version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2);
    std::free(version);
    if (*xi_) xiOpcode_ = xi->major_opcode;
    return *xi_;
}

// The root's raw events for what the monitor and the pointer watch want, in one selection:
// the server keeps one mask per client and window.
bool InputMonitor::select(bool checked) {
    std::uint32_t mask = 0;
    if (monitoring_) mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
    if (watching_)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    if (!checked) {
        xcb_input_xi_select_events(x_.c, x_.root, 1, &selection.head);
        xcb_flush(x_.c);
        return true;
    }
    auto cookie = xcb_input_xi_select_events_checked(x_.c, x_.root, 1, &selection.head);
    if (auto* error = xcb_request_check(x_.c, cookie)) {
        std::free(error);
        return false;
    }
    return true;
}

bool InputMonitor::start(std::function<void(const GlobalClick&)> click,
                         std::function<void(const GlobalScroll&)> scroll) {
    if (!haveXi()) return false;
    monitoring_ = true;
    if (!select(true)) {
        monitoring_ = false;
        return false;
    }
    clickHandler_ = std::move(click);
    scrollHandler_ = std::move(scroll);
    return true;
}

void InputMonitor::stop() {
    if (!monitoring_) return;
    monitoring_ = false;
    select(false);
    clickHandler_ = nullptr;
    scrollHandler_ = nullptr;
}

bool InputMonitor::watchPointer(bool on) {
    if (on == watching_) return true;
    if (on && !haveXi()) return false;
    watching_ = on;
    return select(false);
}

bool InputMonitor::pointerInput(const xcb_ge_generic_event_t* ge) const {
    if (!xiOpcode_ || ge->extension != xiOpcode_) return false;
    return ge->event_type == XCB_INPUT_RAW_MOTION || ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS ||
           ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE;
}

double InputMonitor::secondsSinceLastKey() const {
    if (!std::isfinite(lastKey_)) return std::numeric_limits<double>::infinity();
    return uptime() - lastKey_;
}

void InputMonitor::handle(const xcb_ge_generic_event_t* ge) {
    if (!monitoring_ || ge->extension != xiOpcode_) return;
    if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS) {
        lastKey_ = uptime();  // the time only, never which key
    } else if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
        auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(ge);
        button(press->detail, press->time);
    }
}

void InputMonitor::button(std::uint32_t number, xcb_timestamp_t serverTime) {
    if (number == 6 || number == 7) return;  // sideways wheel
    const double now = uptime();
    auto* p = xcb_query_pointer_reply(x_.c, xcb_query_pointer(x_.c, x_.root), nullptr);
    if (!p) return;
    const Point root{double(p->root_x), double(p->root_y)};
    const xcb_window_t child = p->child;
    std::uint32_t modifiers = 0;
    if (p->mask & XCB_MOD_MASK_SHIFT) modifiers |= Modifier::shift;
    if (p->mask & XCB_MOD_MASK_CONTROL) modifiers |= Modifier::control;
    if (p->mask & XCB_MOD_MASK_1) modifiers |= Modifier::option;
    if (p->mask & XCB_MOD_MASK_4) modifiers |= Modifier::command;
    std::free(p);
    // Presses on our own windows reach us through Qt; here they would count twice.
    // The pointer's child honours input shapes, so a press that passed through a
    // transparent part of our panel names the window beneath.
    if (windows_.isOwn(child) || windows_.isOwn(x_.clientOf(child))) return;
    const Point location = mapping_().toGlobal(root);
    if (number == 4 || number == 5) {
        if (scrollHandler_) scrollHandler_(GlobalScroll{location, number == 4 ? 1.0 : -1.0, modifiers, now});
        return;
    }
    counter_.setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0);
    counter_.setDistance(QGuiApplication::styleHints()->mouseDoubleClickDistance());
    GlobalClick click;
    click.location = location;
    click.buttonNumber = number;
    click.button = number == 1 ? MouseButton::left : number == 3 ? MouseButton::right : MouseButton::other;
    // Rapid clicks are timed by the server's clock, which a busy moment here cannot
    // stretch; its 32-bit milliseconds wrap, so only differences count.
    if (serverClock_ < 0) serverClock_ = 0;
    else serverClock_ += static_cast<std::uint32_t>(serverTime - lastServerTime_) / 1000.0;
    lastServerTime_ = serverTime;
    click.clickCount = counter_.press(number, root, serverClock_);
    click.modifiers = modifiers;
    click.uptime = now;
    if (clickHandler_) clickHandler_(click);
}

namespace {

std::optional<PointerWatch::Reading> readingOf(xcb_query_pointer_reply_t* reply) {
    if (!reply) return std::nullopt;
    constexpr std::uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 |
                                      XCB_BUTTON_MASK_5;
    const PointerWatch::Reading r{reply->root_x, reply->root_y, static_cast<std::uint16_t>(reply->mask & buttons)};
    std::free(reply);
    return r;
}

}  // namespace

std::optional<PointerWatch::Reading> PointerWatch::query() {
    dropAnswer();
    return readingOf(xcb_query_pointer_reply(x_.c, xcb_query_pointer(x_.c, x_.root), nullptr));
}

void PointerWatch::ask(double now) {
    dropAnswer();
    // The query waits in the connection's buffer for the frame's other requests, to go out
    // with them in one write before the event loop next waits.
    asked_ = xcb_query_pointer(x_.c, x_.root);
    askedAt_ = now;
}

std::optional<PointerWatch::Reading> PointerWatch::answer() {
    const xcb_query_pointer_cookie_t cookie = *asked_;
    asked_.reset();
    return readingOf(xcb_query_pointer_reply(x_.c, cookie, nullptr));
}

void PointerWatch::dropAnswer() {
    if (!asked_) return;
    xcb_discard_reply(x_.c, asked_->sequence);
    asked_.reset();
}

void PointerWatch::stopWatching() {
    if (!watching_) return;
    watching_ = false;
    monitor_.watchPointer(false);
}

void PointerWatch::moved() {
    moved_ = true;
    stopWatching();
}

std::optional<PointerWatch::Reading> PointerWatch::read(double now) {
    std::optional<Reading> r;
    if (asked_ && !moved_ && now - askedAt_ <= kFresh) {
        r = answer();
        lastQuery_ = askedAt_;
    } else if (watching_ && last_ && !moved_ && !asked_ && now - lastQuery_ < kRecheck) {
        return last_;
    } else if (watching_ && last_ && !moved_ && !asked_) {
        // A still pointer is asked now and then; the answer comes with the next reading.
        ask(now);
        lastQuery_ = now;
        return last_;
    } else {
        r = query();
        lastQuery_ = now;
    }
    if (!r || r != last_ || moved_) {
        stillSince_ = now;
        moved_ = false;
        last_ = r;
        stopWatching();
    } else if (!watching_ && now - stillSince_ >= kSettle && monitor_.watchPointer(true)) {
        watching_ = true;
        // A move between the last query and the selection made no raw event: the query
        // after the selection tells.
        ask(now);
        return last_;
    }
    if (!watching_ && last_) ask(now);
    return last_;
}

}  // namespace quillbox::platform::x11
