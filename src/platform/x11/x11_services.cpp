// The desktop services over our own xcb connection, separate from Qt's and shared with the
// panels: the screens, the compositor and the root's property changes here; the window list
// (in x11_window_list), the input monitor and the pointer (in x11_input_monitor) beside
// them. The connection's events are drained from the Qt event loop through a socket notifier.
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <optional>

#include "platform/desktop_scale.h"
#include "platform/desktop_services.h"
#include "platform/x11/own_connection.h"
#include "platform/x11/x11_atoms.h"
#include "platform/x11/x11_input_monitor.h"
#include "platform/x11/x11_window_list.h"
#include "platform/xsettings.h"

namespace quillbox::platform {

double uptime() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

using x11::InputMonitor;
using x11::PointerWatch;
using x11::WindowList;
using x11::X11;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// How long the socket goes unwatched at most while a pointer query waits for its reading (ms).
constexpr int kUnwatched = 100;

// The stand-in without a display: no screen, no list, no events.
class NoDesktop final : public DesktopServices {
public:
    bool connected() const override { return false; }
    std::vector<Screen> screens() override { return {}; }
    ScreenMapping mapping() override { return {}; }
    std::optional<double> primaryTop() override { return std::nullopt; }
    std::optional<std::vector<WindowInfo>> windowList() override { return std::nullopt; }
    std::optional<WindowInfo> windowInfo(std::uint32_t) override { return std::nullopt; }
    std::optional<std::uint32_t> windowNumberAt(Point) override { return std::nullopt; }
    void setOwnWindows(std::vector<std::uint32_t>) override {}
    PointerState pointer() override { return {}; }
    bool startInputMonitor(std::function<void(const GlobalClick&)>, std::function<void(const GlobalScroll&)>) override {
        return false;
    }
    void stopInputMonitor() override {}
    double secondsSinceLastKey() override { return kInfinity; }
    bool compositing() override { return false; }
    void onCompositorChanged(std::function<void(bool)>) override {}
    void onScreensChanged(std::function<void()>) override {}
    void onApplicationActivated(std::function<void()>) override {}
    void onDesktopChanged(std::function<void()>) override {}
    double doubleClickInterval() override {
        return qGuiApp ? QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0 : 0.4;
    }
    bool reduceMotion() override { return false; }
};

class X11Desktop final : public DesktopServices {
public:
    X11Desktop(xcb_connection_t* c, int screenNumber)
        : x_(c, screenNumber), windows_(x_), monitor_(x_, windows_, [this] { return mapping(); }), pointer_(x_, monitor_) {
        const std::uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, x_.root, XCB_CW_EVENT_MASK, &rootMask);

        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (fixes && fixes->present) {
            if (auto* v = xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr)) {
                fixesEventBase_ = fixes->first_event;
                std::free(v);
                xcb_xfixes_select_selection_input(c, x_.root, x_.atoms.compositorSelection,
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                      XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                      XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            }
        }
        compositing_ = x_.selectionOwner(x_.atoms.compositorSelection) != XCB_NONE;
        // The desktop's scale as it is at start-up, as Qt takes its font resolution.
        std::optional<double> dpi = resourceDpi(x_.resources());
        if (!dpi)
            if (const auto settings = x_.xsettings()) dpi = xsettingsDpi(*settings);
        scale_ = desktopScale(dpi);
        xcb_flush(c);

        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
        drainTimer_.setSingleShot(true);
        drainTimer_.setInterval(0);
        QObject::connect(&drainTimer_, &QTimer::timeout, [this] { drain(); });
        unwatched_.setSingleShot(true);
        unwatched_.setInterval(kUnwatched);
        QObject::connect(&unwatched_, &QTimer::timeout, [this] {
            watchSocket(true);
            drain();
        });

        screensTimer_.setSingleShot(true);
        screensTimer_.setInterval(0);
        QObject::connect(&screensTimer_, &QTimer::timeout, [this] {
            for (auto& h : screensHandlers_) h();
        });
        watchScreens();
    }

    ~X11Desktop() override {
        notifier_.reset();
        for (xcb_generic_event_t* e : pending_) std::free(e);
    }

    bool connected() const override { return !xcb_connection_has_error(x_.c); }

    // Asked several times a frame; worked out again once the screens have changed.
    ScreenMapping mapping() override {
        if (!mapping_) {
            QScreen* primary = QGuiApplication::primaryScreen();
            if (!primary) return {};
            mapping_ = ScreenMapping(nativeRect(primary, primary->geometry()), scale_);
        }
        return *mapping_;
    }

    std::vector<Screen> screens() override {
        std::vector<Screen> result;
        QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary) return result;
        const ScreenMapping map = mapping();
        auto add = [&](QScreen* s) {
            result.push_back({map.toGlobal(nativeRect(s, s->geometry())), map.toGlobal(nativeRect(s, s->availableGeometry()))});
        };
        add(primary);
        for (QScreen* s : QGuiApplication::screens())
            if (s != primary) add(s);
        return result;
    }

    std::optional<double> primaryTop() override {
        if (!QGuiApplication::primaryScreen()) return std::nullopt;
        return mapping().primaryTop();
    }

    std::optional<std::vector<WindowInfo>> windowList() override {
        if (!connected()) return std::nullopt;
        pump();
        auto list = windows_.list(mapping());
        takeQueued();
        return list;
    }

    std::optional<WindowInfo> windowInfo(std::uint32_t number) override {
        if (!connected() || number == 0) return std::nullopt;
        pump();
        auto info = windows_.info(number, mapping());
        takeQueued();
        return info;
    }

    std::optional<std::uint32_t> windowNumberAt(Point global) override {
        if (!connected()) return std::nullopt;
        auto hit = windows_.numberAt(global, mapping());
        takeQueued();
        return hit;
    }

    void setOwnWindows(std::vector<std::uint32_t> numbers) override { windows_.setOwn(std::move(numbers)); }

    PointerState pointer() override {
        PointerState state;
        // Raw pointer input that came since the last reading, and whatever else came while
        // the socket was not watched. A watched socket needs no read here: the event loop
        // hands what the server sent to `drain` before it fires the frame's timer, so only
        // what xcb queued while waiting for a reply is left to take.
        if (!notifier_->isEnabled()) pump();
        else if (pointer_.hearsRawInput()) takeQueued();
        const auto reading = pointer_.read(uptime());
        takeQueued();
        watchSocket(!pointer_.asking());
        if (!reading) return state;
        state.location = mapping().toGlobal(Point{double(reading->x), double(reading->y)});
        if (reading->mask & XCB_BUTTON_MASK_1) state.buttons |= 1u;
        if (reading->mask & XCB_BUTTON_MASK_3) state.buttons |= 2u;
        if (reading->mask & XCB_BUTTON_MASK_2) state.buttons |= 4u;
        return state;
    }

    bool startInputMonitor(std::function<void(const GlobalClick&)> click,
                           std::function<void(const GlobalScroll&)> scroll) override {
        if (!monitor_.start(std::move(click), std::move(scroll))) return false;
        takeQueued();
        return true;
    }

    void stopInputMonitor() override { monitor_.stop(); }

    double secondsSinceLastKey() override { return monitor_.secondsSinceLastKey(); }

    bool compositing() override { return compositing_; }
    void onCompositorChanged(std::function<void(bool)> handler) override { compositorHandlers_.push_back(std::move(handler)); }
    void onScreensChanged(std::function<void()> handler) override { screensHandlers_.push_back(std::move(handler)); }
    void onApplicationActivated(std::function<void()> handler) override { activationHandlers_.push_back(std::move(handler)); }
    void onDesktopChanged(std::function<void()> handler) override { desktopHandlers_.push_back(std::move(handler)); }

    double doubleClickInterval() override { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; }

    bool reduceMotion() override {
        const auto settings = x_.xsettings();
        takeQueued();
        return settings && settingsReduceMotion(*settings);
    }

    std::uint64_t requestBytes() override {
        xcb_flush(x_.c);
        return xcb_total_written(x_.c);
    }

private:
    static Rect nativeRect(QScreen* screen, const QRect& logical) {
        // Qt keeps each screen's top left in device pixels and scales sizes.
        const QRect g = screen->geometry();
        const double dpr = screen->devicePixelRatio();
        return Rect(g.x() + (logical.x() - g.x()) * dpr, g.y() + (logical.y() - g.y()) * dpr, logical.width() * dpr,
                    logical.height() * dpr);
    }

    void watchScreens() {
        auto changed = [this] {
            mapping_.reset();
            pointer_.moved();  // a new screen layout may have moved it
            if (!screensTimer_.isActive()) screensTimer_.start();
        };
        auto watch = [this, changed](QScreen* s) {
            QObject::connect(s, &QScreen::geometryChanged, &screensTimer_, changed);
            QObject::connect(s, &QScreen::availableGeometryChanged, &screensTimer_, changed);
        };
        for (QScreen* s : QGuiApplication::screens()) watch(s);
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &screensTimer_, [watch, changed](QScreen* s) {
            watch(s);
            changed();
        });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &screensTimer_, changed);
        QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &screensTimer_, changed);
    }

    // While a query sent ahead waits for the next reading, its answer would wake the event
    // loop through the socket only to be left for that reading: the socket is not watched
    // then, and what else the server sends is read with the answer at the next reading, a
    // frame later (frames come at least 20 times a second while the pet is shown), or after
    // kUnwatched when no reading comes.
    void watchSocket(bool on) {
        if (notifier_->isEnabled() != on) notifier_->setEnabled(on);
        if (on) unwatched_.stop();
        else unwatched_.start();
    }

    void scheduleDrain() {
        if (!drainTimer_.isActive()) drainTimer_.start();
    }

    // Reads what the server has sent. The window list and the pointer hear of their events
    // at once; every other event waits for `drain`, so that no handler runs in the middle
    // of a request.
    void pump() {
        take(true);
        if (!pending_.empty()) scheduleDrain();
    }

    // The same for the events xcb read while waiting for a reply: they sit in its queue,
    // where the socket notifier does not see them.
    void takeQueued() {
        take(false);
        if (!pending_.empty()) scheduleDrain();
    }

    // The socket is read once, after the queue: xcb reads it again whenever its queue runs
    // dry, which would end every take with a read that finds nothing. What did not fit in
    // the one read stays in the socket, which tells the loop or the next reading.
    void take(bool fromSocket) {
        takeFrom(xcb_poll_for_queued_event);
        if (!fromSocket) return;
        if (xcb_generic_event_t* event = xcb_poll_for_event(x_.c)) {
            keep(event);
            takeFrom(xcb_poll_for_queued_event);
        }
    }

    void takeFrom(xcb_generic_event_t* (*next)(xcb_connection_t*)) {
        while (xcb_generic_event_t* event = next(x_.c)) keep(event);
    }

    void keep(xcb_generic_event_t* event) {
        if (notice(*event)) pending_.emplace_back(event);
        else std::free(event);
    }

    // Tells the window list and the pointer of an event; whether `handle` wants it too.
    bool notice(const xcb_generic_event_t& event) {
        switch (event.response_type & 0x7f) {
        case 0:
            windows_.errorReceived(reinterpret_cast<const xcb_generic_error_t&>(event));
            return false;
        case XCB_PROPERTY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (e.window != x_.root) {
                windows_.propertyChanged(event);
                return false;
            }
            windows_.rootPropertyChanged(event);
            return e.atom == x_.atoms.netActiveWindow || e.atom == x_.atoms.netCurrentDesktop;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_REPARENT_NOTIFY:
            windows_.structureChanged(event);
            return false;
        case XCB_GE_GENERIC: {
            const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
            if (!monitor_.pointerInput(&ge)) return true;
            pointer_.moved();
            return ge.event_type == XCB_INPUT_RAW_BUTTON_PRESS;  // presses are clicks for the monitor
        }
        default:
            return true;
        }
    }

    void drain() {
        take(true);
        while (!pending_.empty()) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(pending_.front(), &std::free);
            pending_.pop_front();
            handle(event.get());
            if (pending_.empty()) take(false);  // what a handler's round trip left in the queue
        }
    }

    void handle(xcb_generic_event_t* event) {
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_GE_GENERIC) {
            monitor_.handle(reinterpret_cast<const xcb_ge_generic_event_t*>(event));
        } else if (kind == XCB_PROPERTY_NOTIFY) {
            auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (e->window != x_.root) return;
            if (e->atom == x_.atoms.netActiveWindow)
                for (auto& h : activationHandlers_) h();
            if (e->atom == x_.atoms.netCurrentDesktop)
                for (auto& h : desktopHandlers_) h();
        } else if (fixesEventBase_ && kind == fixesEventBase_ + XCB_XFIXES_SELECTION_NOTIFY) {
            const bool now = x_.selectionOwner(x_.atoms.compositorSelection) != XCB_NONE;
            if (now != compositing_) {
                compositing_ = now;
                for (auto& h : compositorHandlers_) h(now);
            }
        }
    }

    X11 x_;
    WindowList windows_;
    InputMonitor monitor_;
    PointerWatch pointer_;
    std::uint8_t fixesEventBase_ = 0;
    bool compositing_ = false;
    int scale_ = 1;
    std::optional<ScreenMapping> mapping_;
    std::deque<xcb_generic_event_t*> pending_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer drainTimer_;
    QTimer unwatched_;
    QTimer screensTimer_;
    std::vector<std::function<void(bool)>> compositorHandlers_;
    std::vector<std::function<void()>> screensHandlers_, activationHandlers_, desktopHandlers_;
};

}  // namespace

std::unique_ptr<DesktopServices> DesktopServices::none() { return std::make_unique<NoDesktop>(); }

std::unique_ptr<DesktopServices> DesktopServices::open() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return none();
    const x11::OwnConnection* own = x11::ownConnection();
    if (!own) return none();
    return std::make_unique<X11Desktop>(own->c, own->screen);
}

}  // namespace quillbox::platform
