// The desktop services over our own xcb connection, separate from Qt's: the window list
// from the window manager's hints, the pointer, XInput 2 raw events for clicks, scrolls
// and typing anywhere, and the root's property and selection changes. The connection's
// events are drained from the Qt event loop through a socket notifier.
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/click_counter.h"
#include "platform/desktop_services.h"
#include "platform/window_facts.h"
#include "platform/xsettings.h"

namespace quillbox::platform {

double uptime() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::uint32_t kMaxListLength = 4096;  // a bound on lists other clients write
constexpr std::size_t kMaxSearchWidth = 256;     // windows looked at per level below a top-level window

// A property reply, owned.
class Property {
public:
    explicit Property(xcb_get_property_reply_t* reply) : reply_(reply) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() { std::free(reply_); }
    explicit operator bool() const { return reply_ != nullptr; }
    const xcb_get_property_reply_t* operator->() const { return reply_; }
    PropertyView view() const {
        if (!reply_) return {};
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply_));
        const int length = xcb_get_property_value_length(reply_);
        return {reply_->type, reply_->format, std::span<const std::uint8_t>(data, length > 0 ? std::size_t(length) : 0)};
    }

private:
    xcb_get_property_reply_t* reply_;
};

struct Atoms {
    xcb_atom_t netClientListStacking, netClientList, netCurrentDesktop, netActiveWindow, netWmWindowType, netWmState, wmState,
        netWmDesktop, netFrameExtents, gtkFrameExtents, netWmWindowOpacity, netWmPid, compositorSelection,
        xsettingsSelection, xsettingsSettings;
    std::unordered_map<xcb_atom_t, WindowType> types;
    xcb_atom_t stateModal, stateHidden, stateShaded, stateAbove, stateBelow, stateFullscreen;
};

// The connection with its root window and the atoms we use.
struct X11 {
    X11(xcb_connection_t* connection, int screenNumber) : c(connection) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        root = it.data ? it.data->root : XCB_NONE;

        const std::string cm = "_NET_WM_CM_S" + std::to_string(screenNumber);
        const std::string xs = "_XSETTINGS_S" + std::to_string(screenNumber);
        const std::vector<std::pair<const char*, WindowType>> typeNames = {
            {"_NET_WM_WINDOW_TYPE_NORMAL", WindowType::normal},
            {"_NET_WM_WINDOW_TYPE_DIALOG", WindowType::dialog},
            {"_NET_WM_WINDOW_TYPE_DESKTOP", WindowType::desktop},
            {"_NET_WM_WINDOW_TYPE_DOCK", WindowType::dock},
            {"_NET_WM_WINDOW_TYPE_TOOLBAR", WindowType::toolbar},
            {"_NET_WM_WINDOW_TYPE_MENU", WindowType::menu},
            {"_NET_WM_WINDOW_TYPE_UTILITY", WindowType::utility},
            {"_NET_WM_WINDOW_TYPE_SPLASH", WindowType::splash},
            {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", WindowType::dropdownMenu},
            {"_NET_WM_WINDOW_TYPE_POPUP_MENU", WindowType::popupMenu},
            {"_NET_WM_WINDOW_TYPE_TOOLTIP", WindowType::tooltip},
            {"_NET_WM_WINDOW_TYPE_NOTIFICATION", WindowType::notification},
            {"_NET_WM_WINDOW_TYPE_COMBO", WindowType::combo},
            {"_NET_WM_WINDOW_TYPE_DND", WindowType::dnd},
            {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", WindowType::kdeOverride},
        };
        std::vector<std::string> names = {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_CURRENT_DESKTOP", "_NET_ACTIVE_WINDOW",
                                          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "WM_STATE", "_NET_WM_DESKTOP",
                                          "_NET_FRAME_EXTENTS", "_GTK_FRAME_EXTENTS", "_NET_WM_WINDOW_OPACITY",
                                          "_NET_WM_PID", cm, xs, "_XSETTINGS_SETTINGS",
                                          "_NET_WM_STATE_MODAL", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SHADED",
                                          "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW", "_NET_WM_STATE_FULLSCREEN"};
        for (const auto& [name, type] : typeNames) names.emplace_back(name);
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const std::string& name : names)
            cookies.push_back(xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()));
        std::vector<xcb_atom_t> values;
        for (auto cookie : cookies) {
            auto* reply = xcb_intern_atom_reply(c, cookie, nullptr);
            values.push_back(reply ? reply->atom : XCB_NONE);
            std::free(reply);
        }
        std::size_t i = 0;
        for (xcb_atom_t* slot : {&atoms.netClientListStacking, &atoms.netClientList, &atoms.netCurrentDesktop, &atoms.netActiveWindow,
                                 &atoms.netWmWindowType, &atoms.netWmState, &atoms.wmState, &atoms.netWmDesktop,
                                 &atoms.netFrameExtents, &atoms.gtkFrameExtents, &atoms.netWmWindowOpacity,
                                 &atoms.netWmPid, &atoms.compositorSelection, &atoms.xsettingsSelection,
                                 &atoms.xsettingsSettings, &atoms.stateModal, &atoms.stateHidden, &atoms.stateShaded,
                                 &atoms.stateAbove, &atoms.stateBelow, &atoms.stateFullscreen})
            *slot = values[i++];
        for (const auto& [name, type] : typeNames) {
            if (values[i] != XCB_NONE) atoms.types[values[i]] = type;
            ++i;
        }
    }

    xcb_window_t selectionOwner(xcb_atom_t selection) const {
        auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
        std::free(reply);
        return owner;
    }

    std::vector<WindowType> typesOf(const PropertyView& property) const {
        std::vector<WindowType> types;
        if (auto list = words32(property, XCB_ATOM_ATOM, 0, 32)) {
            for (std::uint32_t atom : *list) {
                auto it = atoms.types.find(atom);
                types.push_back(it == atoms.types.end() ? WindowType::unknown : it->second);
            }
        }
        return types;
    }

    WindowState stateOf(const PropertyView& property) const {
        WindowState state;
        if (auto list = words32(property, XCB_ATOM_ATOM, 0, 32)) {
            for (std::uint32_t atom : *list) {
                if (atom == XCB_NONE) continue;
                state.modal |= atom == atoms.stateModal;
                state.hidden |= atom == atoms.stateHidden;
                state.shaded |= atom == atoms.stateShaded;
                state.above |= atom == atoms.stateAbove;
                state.below |= atom == atoms.stateBelow;
                state.fullscreen |= atom == atoms.stateFullscreen;
            }
        }
        return state;
    }

    // The client window a top-level window stands for: itself when it carries WM_STATE,
    // else the first descendant within three levels that does (a window manager's frame).
    xcb_window_t clientOf(xcb_window_t top) const {
        if (top == XCB_NONE) return XCB_NONE;
        // Level by level, every request of a level sent before the first reply is read;
        // the topmost child first within a level.
        std::vector<xcb_window_t> level{top};
        for (int depth = 0; depth <= 3 && !level.empty(); ++depth) {
            std::vector<xcb_get_property_cookie_t> states;
            std::vector<xcb_query_tree_cookie_t> trees;
            for (xcb_window_t w : level) {
                states.push_back(xcb_get_property(c, 0, w, atoms.wmState, atoms.wmState, 0, 2));
                if (depth < 3) trees.push_back(xcb_query_tree(c, w));
            }
            xcb_window_t found = XCB_NONE;
            for (std::size_t i = 0; i < level.size(); ++i) {
                Property p(xcb_get_property_reply(c, states[i], nullptr));
                if (found == XCB_NONE && p && p->type == atoms.wmState) found = level[i];
            }
            std::vector<xcb_window_t> next;
            for (xcb_query_tree_cookie_t cookie : trees) {
                xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, cookie, nullptr);
                if (!tree) continue;
                const xcb_window_t* children = xcb_query_tree_children(tree);
                for (int k = xcb_query_tree_children_length(tree) - 1; k >= 0; --k) next.push_back(children[k]);
                std::free(tree);
            }
            if (found != XCB_NONE) return found;
            if (next.size() > kMaxSearchWidth) next.resize(kMaxSearchWidth);  // a frame holds a few windows
            level = std::move(next);
        }
        return top;
    }

    xcb_connection_t* c;
    xcb_window_t root = XCB_NONE;
    Atoms atoms{};
};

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

// What a window's hints say, kept until the window reports a property change.
struct WindowHints {
    std::vector<WindowType> types;
    WindowState state;
    bool iconic = false;
    std::optional<std::uint32_t> desktop;
    std::optional<Extents> frameExtents, gtkExtents;
    std::optional<std::uint32_t> opacity;
};

struct WindowRequests {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    bool askHints = false;
    xcb_get_property_cookie_t type, state, wmState, desktop, frameExtents, gtkExtents, opacity;
    bool askPid = false;
    xcb_res_query_client_ids_cookie_t resPid;
    xcb_get_property_cookie_t netPid, machine;
};

class X11Desktop final : public DesktopServices {
public:
    X11Desktop(xcb_connection_t* c, int screenNumber) : x_(c, screenNumber), counter_(0.4, 5) {
        ownPid_ = ::getpid();
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0) hostname_ = host;

        const std::uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, x_.root, XCB_CW_EVENT_MASK, &rootMask);

        const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
        if (res && res->present) {
            if (auto* v = xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr)) {
                resAvailable_ = v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2);
                std::free(v);
            }
        }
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
        xcb_flush(c);

        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
        drainTimer_.setSingleShot(true);
        drainTimer_.setInterval(0);
        QObject::connect(&drainTimer_, &QTimer::timeout, [this] { drain(); });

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
        xcb_disconnect(x_.c);
    }

    bool connected() const override { return !xcb_connection_has_error(x_.c); }

    ScreenMapping mapping() override {
        QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary) return {};
        return ScreenMapping(nativeRect(primary, primary->geometry()));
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
        xcb_connection_t* c = x_.c;
        auto stackingCookie =
            xcb_get_property(c, 0, x_.root, x_.atoms.netClientListStacking, XCB_ATOM_WINDOW, 0, kMaxListLength);
        auto clientsCookie = xcb_get_property(c, 0, x_.root, x_.atoms.netClientList, XCB_ATOM_WINDOW, 0, kMaxListLength);
        auto desktopCookie = xcb_get_property(c, 0, x_.root, x_.atoms.netCurrentDesktop, XCB_ATOM_CARDINAL, 0, 1);
        auto treeCookie = xcb_query_tree(c, x_.root);
        Property stackingList(xcb_get_property_reply(c, stackingCookie, nullptr));
        Property clientList(xcb_get_property_reply(c, clientsCookie, nullptr));
        Property current(xcb_get_property_reply(c, desktopCookie, nullptr));
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(xcb_query_tree_reply(c, treeCookie, nullptr),
                                                                           &std::free);
        scheduleDrain();
        auto stacking = words32(stackingList.view(), XCB_ATOM_WINDOW, 0, kMaxListLength);
        auto managed = words32(clientList.view(), XCB_ATOM_WINDOW, 0, kMaxListLength);
        // Neither list: no window manager that publishes one, so there is no list.
        if (!stacking && !managed) return std::nullopt;
        // Some window managers keep the stacking list late, top to bottom, or not at all,
        // so the lists only say which windows are managed; the order is the order of their
        // frames on the screen.
        std::vector<xcb_window_t> members = stacking ? std::move(*stacking) : std::vector<xcb_window_t>{};
        if (managed) {
            std::unordered_set<xcb_window_t> listed(members.begin(), members.end());
            for (xcb_window_t w : *managed)
                if (listed.insert(w).second) members.push_back(w);
        }
        const std::vector<xcb_window_t> bottomToTop = tree ? screenOrder(members, *tree) : members;
        std::vector<xcb_window_t> frontToBack(bottomToTop.rbegin(), bottomToTop.rend());
        const std::optional<std::uint32_t> currentDesktop = word32(current.view(), XCB_ATOM_CARDINAL);

        std::vector<WindowInfo> result = read(frontToBack, currentDesktop, mapping());
        // Forget what we knew of windows that left the list.
        std::unordered_set<xcb_window_t> present(frontToBack.begin(), frontToBack.end());
        std::erase_if(pids_, [&](const auto& entry) { return !present.contains(entry.first); });
        std::erase_if(hints_, [&](const auto& entry) { return !present.contains(entry.first); });
        std::erase_if(tops_, [&](const auto& entry) { return !present.contains(entry.first); });
        return result;
    }

    std::optional<WindowInfo> windowInfo(std::uint32_t number) override {
        if (!connected() || number == 0) return std::nullopt;
        pump();
        auto* attributes = xcb_get_window_attributes_reply(x_.c, xcb_get_window_attributes(x_.c, number), nullptr);
        if (!attributes) return std::nullopt;
        const bool overrideRedirect = attributes->override_redirect;
        std::free(attributes);
        Property current(xcb_get_property_reply(
            x_.c, xcb_get_property(x_.c, 0, x_.root, x_.atoms.netCurrentDesktop, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        auto infos = read({number}, word32(current.view(), XCB_ATOM_CARDINAL), mapping());
        scheduleDrain();
        if (infos.empty()) return std::nullopt;
        WindowInfo info = infos.front();
        if (overrideRedirect) info.layer = WindowLayer::popup;  // menus, tooltips, pop-ups
        return info;
    }

    std::optional<std::uint32_t> windowNumberAt(Point global) override {
        if (!connected()) return std::nullopt;
        const Point p = mapping().toRoot(global);
        xcb_connection_t* c = x_.c;
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, x_.root), nullptr);
        if (!tree) return std::nullopt;
        const int n = xcb_query_tree_children_length(tree);
        const xcb_window_t* children = xcb_query_tree_children(tree);
        std::vector<xcb_window_t> order(children, children + n);
        std::free(tree);
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_geometry_cookie_t> geometry;
        for (xcb_window_t w : order) {
            attributes.push_back(xcb_get_window_attributes(c, w));
            geometry.push_back(xcb_get_geometry(c, w));
        }
        std::optional<std::uint32_t> hit;
        for (int i = n - 1; i >= 0; --i) {
            auto* a = xcb_get_window_attributes_reply(c, attributes[i], nullptr);
            auto* g = xcb_get_geometry_reply(c, geometry[i], nullptr);
            if (!hit && a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class != XCB_WINDOW_CLASS_INPUT_ONLY) {
                const Rect r(g->x, g->y, g->width + 2.0 * g->border_width, g->height + 2.0 * g->border_width);
                if (r.contains(p)) {
                    // Some window managers make their frames override-redirect too.
                    const xcb_window_t client = x_.clientOf(order[i]);
                    if (!isOwn(order[i]) && !isOwn(client)) hit = client;
                }
            }
            std::free(a);
            std::free(g);
        }
        scheduleDrain();
        return hit;
    }

    void setOwnWindows(std::vector<std::uint32_t> numbers) override {
        own_ = std::unordered_set<std::uint32_t>(numbers.begin(), numbers.end());
    }

    PointerState pointer() override {
        PointerState state;
        auto* reply = xcb_query_pointer_reply(x_.c, xcb_query_pointer(x_.c, x_.root), nullptr);
        scheduleDrain();
        if (!reply) return state;
        state.location = mapping().toGlobal(Point{double(reply->root_x), double(reply->root_y)});
        if (reply->mask & XCB_BUTTON_MASK_1) state.buttons |= 1u;
        if (reply->mask & XCB_BUTTON_MASK_3) state.buttons |= 2u;
        if (reply->mask & XCB_BUTTON_MASK_2) state.buttons |= 4u;
        std::free(reply);
        return state;
    }

    bool startInputMonitor(std::function<void(const GlobalClick&)> click,
                           std::function<void(const GlobalScroll&)> scroll) override {
        xcb_connection_t* c = x_.c;
        const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
        if (!xi || !xi->present) return false;
        auto* version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
        if (!version) return false;
        const bool ok = version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2);
        std::free(version);
        if (!ok) return false;
        xiOpcode_ = xi->major_opcode;
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
        auto cookie = xcb_input_xi_select_events_checked(c, x_.root, 1, &selection.head);
        if (auto* error = xcb_request_check(c, cookie)) {
            std::free(error);
            return false;
        }
        clickHandler_ = std::move(click);
        scrollHandler_ = std::move(scroll);
        monitoring_ = true;
        scheduleDrain();
        return true;
    }

    void stopInputMonitor() override {
        if (!monitoring_) return;
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
        xcb_input_xi_select_events(x_.c, x_.root, 1, &selection.head);
        xcb_flush(x_.c);
        monitoring_ = false;
        clickHandler_ = nullptr;
        scrollHandler_ = nullptr;
    }

    double secondsSinceLastKey() override {
        if (!std::isfinite(lastKey_)) return kInfinity;
        return uptime() - lastKey_;
    }

    bool compositing() override { return compositing_; }
    void onCompositorChanged(std::function<void(bool)> handler) override { compositorHandlers_.push_back(std::move(handler)); }
    void onScreensChanged(std::function<void()> handler) override { screensHandlers_.push_back(std::move(handler)); }
    void onApplicationActivated(std::function<void()> handler) override { activationHandlers_.push_back(std::move(handler)); }
    void onDesktopChanged(std::function<void()> handler) override { desktopHandlers_.push_back(std::move(handler)); }

    double doubleClickInterval() override { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; }

    bool reduceMotion() override {
        const xcb_window_t owner = x_.selectionOwner(x_.atoms.xsettingsSelection);
        if (owner == XCB_NONE) return false;
        Property blob(xcb_get_property_reply(
            x_.c, xcb_get_property(x_.c, 0, owner, x_.atoms.xsettingsSettings, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 16),
            nullptr));
        scheduleDrain();
        if (!blob || blob->type != x_.atoms.xsettingsSettings || blob->format != 8) return false;
        auto settings = parseXSettings(blob.view().bytes);
        return settings && settingsReduceMotion(*settings);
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

    // Client windows bottom to top, as their top-level windows (their frames) stand among
    // the root's children; a window that vanished is left out. Stable, so that windows in
    // one top-level window keep the order they came in.
    std::vector<xcb_window_t> screenOrder(const std::vector<xcb_window_t>& clients, const xcb_query_tree_reply_t& rootTree) {
        xcb_connection_t* c = x_.c;
        std::unordered_map<xcb_window_t, std::size_t> position;
        const xcb_window_t* children = xcb_query_tree_children(&rootTree);
        const int n = xcb_query_tree_children_length(&rootTree);
        for (int i = 0; i < n; ++i) position[children[i]] = static_cast<std::size_t>(i);

        // Top-level windows are kept while they stand on the root; the others are looked
        // up one level at a time, every window's request of a level sent together.
        std::vector<xcb_window_t> top(clients.size(), XCB_NONE), current = clients;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (position.contains(clients[i])) top[i] = clients[i];
            else if (auto it = tops_.find(clients[i]); it != tops_.end() && position.contains(it->second)) top[i] = it->second;
        }
        for (int depth = 0; depth < 8; ++depth) {
            std::vector<std::pair<std::size_t, xcb_query_tree_cookie_t>> asked;
            for (std::size_t i = 0; i < clients.size(); ++i)
                if (top[i] == XCB_NONE && current[i] != XCB_NONE) asked.emplace_back(i, xcb_query_tree(c, current[i]));
            if (asked.empty()) break;
            for (const auto& [i, cookie] : asked) {
                xcb_query_tree_reply_t* reply = xcb_query_tree_reply(c, cookie, nullptr);
                if (!reply || reply->parent == XCB_NONE) current[i] = XCB_NONE;  // gone
                else if (reply->parent == x_.root) top[i] = current[i];
                else current[i] = reply->parent;
                std::free(reply);
            }
        }
        std::vector<std::pair<std::size_t, xcb_window_t>> placed;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            auto it = position.find(top[i]);
            if (top[i] == XCB_NONE || it == position.end()) continue;  // gone, or newer than the root's list
            tops_[clients[i]] = top[i];
            placed.emplace_back(it->second, clients[i]);
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<xcb_window_t> order;
        order.reserve(placed.size());
        for (const auto& [index, w] : placed) order.push_back(w);
        return order;
    }

    bool isOwn(xcb_window_t w) {
        if (w == XCB_NONE) return false;
        if (own_.contains(w)) return true;
        return pidOf(w) == ownPid_;
    }

    std::optional<std::int64_t> pidOf(xcb_window_t w) {
        if (auto it = pids_.find(w); it != pids_.end()) return it->second;
        WindowRequests r{};
        askPid(w, r);
        return collectPid(w, r);
    }

    void askPid(xcb_window_t w, WindowRequests& r) {
        r.askPid = true;
        if (resAvailable_) {
            const xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            r.resPid = xcb_res_query_client_ids(x_.c, 1, &spec);
        }
        r.netPid = xcb_get_property(x_.c, 0, w, x_.atoms.netWmPid, XCB_ATOM_CARDINAL, 0, 1);
        r.machine = xcb_get_property(x_.c, 0, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, 64);
    }

    std::optional<std::int64_t> collectPid(xcb_window_t w, const WindowRequests& r) {
        std::optional<std::int64_t> pid;
        if (resAvailable_) {
            if (auto* reply = xcb_res_query_client_ids_reply(x_.c, r.resPid, nullptr)) {
                for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it)) {
                    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length == 4) {
                        pid = *xcb_res_client_id_value_value(it.data);
                        break;
                    }
                }
                std::free(reply);
            }
        }
        Property netPid(xcb_get_property_reply(x_.c, r.netPid, nullptr));
        Property machine(xcb_get_property_reply(x_.c, r.machine, nullptr));
        if (!pid) {
            // The client's own word, trusted only when it says it runs on this machine.
            const auto claimed = word32(netPid.view(), XCB_ATOM_CARDINAL);
            const auto view = machine.view();
            const bool local = machine && machine->type == XCB_ATOM_STRING && machine->format == 8 &&
                               std::string(view.bytes.begin(), view.bytes.end()) == hostname_;
            if (claimed && local) pid = *claimed;
        }
        pids_[w] = pid;
        return pid;
    }

    std::vector<WindowInfo> read(const std::vector<xcb_window_t>& windows, std::optional<std::uint32_t> currentDesktop,
                                 const ScreenMapping& map) {
        xcb_connection_t* c = x_.c;
        const Atoms& a = x_.atoms;
        std::vector<WindowRequests> requests(windows.size());
        // Ask everything first, then collect: one round trip for the whole list.
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const xcb_window_t w = windows[i];
            WindowRequests& r = requests[i];
            r.attributes = xcb_get_window_attributes(c, w);
            r.geometry = xcb_get_geometry(c, w);
            r.origin = xcb_translate_coordinates(c, w, x_.root, 0, 0);
            if (!hints_.contains(w)) {
                // Hear of every later change before reading, so that the kept hints
                // are never older than the last sample.
                r.askHints = true;
                const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
                r.type = xcb_get_property(c, 0, w, a.netWmWindowType, XCB_ATOM_ATOM, 0, 32);
                r.state = xcb_get_property(c, 0, w, a.netWmState, XCB_ATOM_ATOM, 0, 32);
                r.wmState = xcb_get_property(c, 0, w, a.wmState, a.wmState, 0, 2);
                r.desktop = xcb_get_property(c, 0, w, a.netWmDesktop, XCB_ATOM_CARDINAL, 0, 1);
                r.frameExtents = xcb_get_property(c, 0, w, a.netFrameExtents, XCB_ATOM_CARDINAL, 0, 4);
                r.gtkExtents = xcb_get_property(c, 0, w, a.gtkFrameExtents, XCB_ATOM_CARDINAL, 0, 4);
                r.opacity = xcb_get_property(c, 0, w, a.netWmWindowOpacity, XCB_ATOM_CARDINAL, 0, 1);
            }
            if (!pids_.contains(w)) askPid(w, r);
        }
        std::vector<WindowInfo> result;
        result.reserve(windows.size());
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const xcb_window_t w = windows[i];
            const WindowRequests& r = requests[i];
            // Collect every reply, even of a window that vanished, so none is left behind.
            auto* attributes = xcb_get_window_attributes_reply(c, r.attributes, nullptr);
            auto* geometry = xcb_get_geometry_reply(c, r.geometry, nullptr);
            auto* origin = xcb_translate_coordinates_reply(c, r.origin, nullptr);
            if (r.askHints) {
                Property type(xcb_get_property_reply(c, r.type, nullptr));
                Property state(xcb_get_property_reply(c, r.state, nullptr));
                Property wmState(xcb_get_property_reply(c, r.wmState, nullptr));
                Property desktop(xcb_get_property_reply(c, r.desktop, nullptr));
                Property frameExtents(xcb_get_property_reply(c, r.frameExtents, nullptr));
                Property gtkExtents(xcb_get_property_reply(c, r.gtkExtents, nullptr));
                Property opacity(xcb_get_property_reply(c, r.opacity, nullptr));
                if (attributes && geometry && origin) {
                    WindowHints h;
                    h.types = x_.typesOf(type.view());
                    h.state = x_.stateOf(state.view());
                    const auto wm = words32(wmState.view(), a.wmState, 1, 2);
                    h.iconic = wm && wm->front() == 3;  // IconicState
                    h.desktop = word32(desktop.view(), XCB_ATOM_CARDINAL);
                    h.frameExtents = extentsOf(frameExtents.view(), XCB_ATOM_CARDINAL);
                    h.gtkExtents = extentsOf(gtkExtents.view(), XCB_ATOM_CARDINAL);
                    h.opacity = word32(opacity.view(), XCB_ATOM_CARDINAL);
                    hints_[w] = std::move(h);
                }
            }
            const std::optional<std::int64_t> pid = r.askPid ? collectPid(w, r) : pids_[w];
            auto hints = hints_.find(w);
            if (attributes && geometry && origin && hints != hints_.end()) {
                const WindowHints& h = hints->second;
                WindowFacts facts;
                facts.types = h.types;
                facts.state = h.state;
                facts.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                facts.iconic = h.iconic;
                facts.desktop = h.desktop;
                facts.currentDesktop = currentDesktop;

                const Rect frame = frameBounds(Point{double(origin->dst_x), double(origin->dst_y)}, geometry->width,
                                               geometry->height, geometry->border_width,
                                               h.frameExtents, h.gtkExtents);
                WindowInfo info;
                info.ownerPid = own_.contains(w) ? std::optional<std::int64_t>(ownPid_) : pid;
                info.layer = windowLayer(facts);
                info.isOnscreen = windowOnscreen(facts);
                info.alpha = windowAlpha(h.opacity);
                info.number = w;
                info.bounds = map.toDisplay(frame);
                result.push_back(info);
            }
            std::free(attributes);
            std::free(geometry);
            std::free(origin);
        }
        return result;
    }

    void scheduleDrain() {
        // Events read while waiting for a reply sit in xcb's queue, where the socket
        // notifier does not see them.
        if (!drainTimer_.isActive()) drainTimer_.start();
    }

    // Reads what the server has sent. Changed hints are forgotten at once; every other
    // event waits for `drain`, so that no handler runs in the middle of a request.
    void pump() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_.c)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (e->window != x_.root) {
                    hints_.erase(e->window);
                    std::free(event);
                    continue;
                }
            }
            pending_.emplace_back(event);
        }
        if (!pending_.empty()) scheduleDrain();
    }

    void drain() {
        pump();
        while (!pending_.empty()) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(pending_.front(), &std::free);
            pending_.pop_front();
            handle(event.get());
        }
    }

    void handle(xcb_generic_event_t* event) {
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_GE_GENERIC) {
            auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (monitoring_ && ge->extension == xiOpcode_) {
                if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                    lastKey_ = uptime();  // the time only, never which key
                } else if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    auto* press = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
                    button(press->detail, press->time);
                }
            }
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

    void button(std::uint32_t number, xcb_timestamp_t serverTime) {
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
        if (isOwn(child) || isOwn(x_.clientOf(child))) return;
        const Point location = mapping().toGlobal(root);
        if (number == 4 || number == 5) {
            if (scrollHandler_) scrollHandler_(GlobalScroll{location, number == 4 ? 1.0 : -1.0, modifiers, now});
            return;
        }
        counter_.setInterval(doubleClickInterval());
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

    X11 x_;
    std::int64_t ownPid_ = 0;
    std::string hostname_;
    bool resAvailable_ = false;
    std::uint8_t fixesEventBase_ = 0;
    std::uint8_t xiOpcode_ = 0;
    bool monitoring_ = false;
    bool compositing_ = false;
    double lastKey_ = -kInfinity;
    double serverClock_ = -1;
    xcb_timestamp_t lastServerTime_ = 0;
    ClickCounter counter_;
    std::unordered_map<xcb_window_t, std::optional<std::int64_t>> pids_;
    std::unordered_map<xcb_window_t, WindowHints> hints_;
    std::unordered_map<xcb_window_t, xcb_window_t> tops_;  // client window to its top-level window
    std::deque<xcb_generic_event_t*> pending_;
    std::unordered_set<std::uint32_t> own_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer drainTimer_;
    QTimer screensTimer_;
    std::function<void(const GlobalClick&)> clickHandler_;
    std::function<void(const GlobalScroll&)> scrollHandler_;
    std::vector<std::function<void(bool)>> compositorHandlers_;
    std::vector<std::function<void()>> screensHandlers_, activationHandlers_, desktopHandlers_;
};

}  // namespace

std::unique_ptr<DesktopServices> DesktopServices::none() { return std::make_unique<NoDesktop>(); }

std::unique_ptr<DesktopServices> DesktopServices::open() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return none();
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return none();
    }
    return std::make_unique<X11Desktop>(c, screen);
}

}  // namespace quillbox::platform
