#include "platform/x11/x11_window_list.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace quillbox::platform::x11 {

namespace {

constexpr std::uint32_t kMaxListLength = 4096;  // a bound on lists other clients write
// What we hear of a listed window, and of the windows it stands in: their own moves,
// stacking, mapping and reparenting. Our own panels on the root are not heard of.
constexpr std::uint32_t kClientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
constexpr std::uint32_t kFrameEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;

}  // namespace

WindowList::WindowList(const X11& x) : x_(x) {
    ownPid_ = ::getpid();
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) hostname_ = host;

    xcb_connection_t* c = x_.c;
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    if (res && res->present) {
        if (auto* v = xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr)) {
            resAvailable_ = v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2);
            std::free(v);
        }
    }
}

std::optional<std::vector<WindowInfo>> WindowList::list(const ScreenMapping& map) {
    if (!stale_ && map == lastMap_ && (moved_.empty() || readMoved(map))) return last_;
    last_ = readList(map);
    lastMap_ = map;
    return last_;
}

std::optional<std::vector<WindowInfo>> WindowList::readList(const ScreenMapping& map) {
    xcb_connection_t* c = x_.c;
    // Until it is read whole, the list is read again each time.
    stale_ = true;
    shown_.clear();
    carries_.clear();
    tops_.clear();
    moved_.clear();
    newlyWatched_ = false;
    auto stackingCookie =
        xcb_get_property(c, 0, x_.root, x_.atoms.netClientListStacking, XCB_ATOM_WINDOW, 0, kMaxListLength);
    readFrom_ = stackingCookie.sequence;
    auto clientsCookie = xcb_get_property(c, 0, x_.root, x_.atoms.netClientList, XCB_ATOM_WINDOW, 0, kMaxListLength);
    auto desktopCookie = xcb_get_property(c, 0, x_.root, x_.atoms.netCurrentDesktop, XCB_ATOM_CARDINAL, 0, 1);
    auto treeCookie = xcb_query_tree(c, x_.root);
    Property stackingList(xcb_get_property_reply(c, stackingCookie, nullptr));
    Property clientList(xcb_get_property_reply(c, clientsCookie, nullptr));
    Property current(xcb_get_property_reply(c, desktopCookie, nullptr));
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(xcb_query_tree_reply(c, treeCookie, nullptr),
                                                                       &std::free);
    auto stacking = words32(stackingList.view(), XCB_ATOM_WINDOW, 0, kMaxListLength);
    auto managed = words32(clientList.view(), XCB_ATOM_WINDOW, 0, kMaxListLength);
    // Neither list: no window manager that publishes one, so there is no list until the
    // root's properties change.
    if (!stacking && !managed) {
        stale_ = false;
        return std::nullopt;
    }
    // Some window managers keep the stacking list late, top to bottom, or not at all,
    // so the lists only say which windows are managed; the order is the order of their
    // frames on the screen.
    std::vector<xcb_window_t> members = stacking ? std::move(*stacking) : std::vector<xcb_window_t>{};
    if (managed) {
        std::unordered_set<xcb_window_t> listed(members.begin(), members.end());
        for (xcb_window_t w : *managed)
            if (listed.insert(w).second) members.push_back(w);
    }
    // Hear of every later change of the windows before reading where they stand.
    for (xcb_window_t w : members) watch(w, kClientEvents);
    const std::vector<xcb_window_t> bottomToTop = tree ? screenOrder(members, *tree) : members;
    std::vector<xcb_window_t> frontToBack(bottomToTop.rbegin(), bottomToTop.rend());
    const std::optional<std::uint32_t> currentDesktop = word32(current.view(), XCB_ATOM_CARDINAL);

    std::vector<WindowInfo> result = read(frontToBack, currentDesktop, map);
    // Forget what we knew of windows that left the list.
    std::unordered_set<xcb_window_t> present(frontToBack.begin(), frontToBack.end());
    std::erase_if(pids_, [&](const auto& entry) { return !present.contains(entry.first); });
    std::erase_if(hints_, [&](const auto& entry) { return !present.contains(entry.first); });
    std::erase_if(ancestors_, [&](const auto& entry) { return !present.contains(entry.first); });
    for (xcb_window_t w : frontToBack) {
        shown_.insert(w);
        if (auto it = ancestors_.find(w); it != ancestors_.end()) shown_.insert(it->second.begin(), it->second.end());
    }
    std::erase_if(watched_, [&](const auto& entry) { return !shown_.contains(entry.first); });
    // A list with every window in place stands until an event about one of them, or
    // about the root's lists, comes. One with a window missing (vanished, or newer than
    // the tree) is read again, and so is one that began to watch a window: a change
    // between reading the tree and choosing its events would go unheard.
    if (!tree || bottomToTop.size() != members.size() || result.size() != frontToBack.size() || newlyWatched_) {
        shown_.clear();
        return result;
    }
    stale_ = false;
    lastDesktop_ = currentDesktop;
    std::unordered_set<xcb_window_t> tops;
    for (xcb_window_t w : frontToBack) {
        carries_[w].push_back(w);
        const auto chain = ancestors_.find(w);
        const bool framed = chain != ancestors_.end() && !chain->second.empty();
        if (framed)
            for (xcb_window_t a : chain->second) carries_[a].push_back(w);
        tops.insert(framed ? chain->second.back() : w);
    }
    tops_ = topsIn(*tree, tops);
    return result;
}

std::vector<xcb_window_t> WindowList::topsIn(const xcb_query_tree_reply_t& rootTree,
                                             const std::unordered_set<xcb_window_t>& tops) {
    const xcb_window_t* children = xcb_query_tree_children(&rootTree);
    std::vector<xcb_window_t> order;
    for (int i = 0; i < xcb_query_tree_children_length(&rootTree); ++i)
        if (tops.contains(children[i])) order.push_back(children[i]);
    return order;
}

bool WindowList::readMoved(const ScreenMapping& map) {
    if (!last_) return false;
    const std::vector<xcb_window_t> windows(moved_.begin(), moved_.end());
    for (xcb_window_t w : windows)
        if (!hints_.contains(w) || !pids_.contains(w)) return false;
    moved_.clear();
    // The root's children tell whether the listed windows still stand in the same order;
    // asked together with the windows' places, in one round trip.
    xcb_connection_t* c = x_.c;
    const auto treeCookie = xcb_query_tree(c, x_.root);
    const std::vector<WindowInfo> infos = read(windows, lastDesktop_, map);
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(xcb_query_tree_reply(c, treeCookie, nullptr),
                                                                       &std::free);
    // A window that went, another order, or anything else an event said while they were
    // read needs the whole list.
    if (stale_ || !tree || infos.size() != windows.size()) return false;
    if (topsIn(*tree, std::unordered_set<xcb_window_t>(tops_.begin(), tops_.end())) != tops_) return false;
    for (const WindowInfo& info : infos)
        for (WindowInfo& listed : *last_)
            if (listed.number == info.number) listed = info;
    return true;
}

std::optional<WindowInfo> WindowList::info(std::uint32_t number, const ScreenMapping& map) {
    auto* attributes = xcb_get_window_attributes_reply(x_.c, xcb_get_window_attributes(x_.c, number), nullptr);
    if (!attributes) return std::nullopt;
    const bool overrideRedirect = attributes->override_redirect;
    std::free(attributes);
    Property current(xcb_get_property_reply(
        x_.c, xcb_get_property(x_.c, 0, x_.root, x_.atoms.netCurrentDesktop, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    auto infos = read({number}, word32(current.view(), XCB_ATOM_CARDINAL), map);
    if (infos.empty()) return std::nullopt;
    WindowInfo info = infos.front();
    if (overrideRedirect) info.layer = WindowLayer::popup;  // menus, tooltips, pop-ups
    return info;
}

std::optional<std::uint32_t> WindowList::numberAt(Point global, const ScreenMapping& map) {
    const Point p = map.toRoot(global);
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
    return hit;
}

void WindowList::setOwn(std::vector<std::uint32_t> numbers) {
    std::unordered_set<std::uint32_t> own(numbers.begin(), numbers.end());
    if (own == own_) return;
    own_ = std::move(own);
    stale_ = true;
}

bool WindowList::newer(std::uint32_t sequence) const { return static_cast<std::int32_t>(sequence - readFrom_) >= 0; }

void WindowList::changed(std::uint32_t sequence, xcb_window_t w) {
    if (shown_.contains(w) && newer(sequence)) stale_ = true;
}

void WindowList::watch(xcb_window_t w, std::uint32_t mask) {
    std::uint32_t& chosen = watched_[w];
    if ((chosen & mask) == mask) return;
    chosen |= mask;
    xcb_change_window_attributes(x_.c, w, XCB_CW_EVENT_MASK, &chosen);
    newlyWatched_ = true;
}

void WindowList::rootPropertyChanged(const xcb_generic_event_t& event) {
    const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    const Atoms& a = x_.atoms;
    if ((e.atom == a.netClientListStacking || e.atom == a.netClientList || e.atom == a.netCurrentDesktop) &&
        newer(event.full_sequence))
        stale_ = true;
}

void WindowList::propertyChanged(const xcb_generic_event_t& event) {
    const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    const Atoms& a = x_.atoms;
    const xcb_atom_t hinted[] = {a.netWmWindowType, a.netWmState,       a.wmState,           a.netWmDesktop,
                                 a.netFrameExtents, a.gtkFrameExtents, a.netWmWindowOpacity};
    if (std::find(std::begin(hinted), std::end(hinted), e.atom) == std::end(hinted)) return;
    hints_.erase(e.window);
    changed(event.full_sequence, e.window);
}

void WindowList::structureChanged(const xcb_generic_event_t& event) {
    xcb_window_t w = XCB_NONE;
    switch (event.response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        // The clients a moved, resized or restacked window carries are read again alone.
        w = reinterpret_cast<const xcb_configure_notify_event_t&>(event).window;
        const auto carried = carries_.find(w);
        if (carried == carries_.end()) break;
        if (shown_.contains(w) && newer(event.full_sequence))
            moved_.insert(carried->second.begin(), carried->second.end());
        return;
    }
    case XCB_MAP_NOTIFY: w = reinterpret_cast<const xcb_map_notify_event_t&>(event).window; break;
    case XCB_UNMAP_NOTIFY: w = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window; break;
    case XCB_DESTROY_NOTIFY: w = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window; break;
    case XCB_GRAVITY_NOTIFY: w = reinterpret_cast<const xcb_gravity_notify_event_t&>(event).window; break;
    case XCB_CIRCULATE_NOTIFY: w = reinterpret_cast<const xcb_circulate_notify_event_t&>(event).window; break;
    case XCB_REPARENT_NOTIFY:
        // A listed window moved in the tree: every window's ancestors are looked up again,
        // whenever the move came.
        w = reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window;
        if (shown_.contains(w)) {
            ancestors_.clear();
            stale_ = true;
        }
        return;
    default: return;
    }
    changed(event.full_sequence, w);
}

void WindowList::errorReceived(const xcb_generic_error_t& error) {
    // A window went away under a request.
    if (newer(error.full_sequence)) stale_ = true;
}

// Client windows bottom to top, as their top-level windows (their frames) stand among
// the root's children; a window that vanished is left out. Stable, so that windows in
// one top-level window keep the order they came in.
std::vector<xcb_window_t> WindowList::screenOrder(const std::vector<xcb_window_t>& clients,
                                                  const xcb_query_tree_reply_t& rootTree) {
    xcb_connection_t* c = x_.c;
    std::unordered_map<xcb_window_t, std::size_t> position;
    const xcb_window_t* children = xcb_query_tree_children(&rootTree);
    const int n = xcb_query_tree_children_length(&rootTree);
    for (int i = 0; i < n; ++i) position[children[i]] = static_cast<std::size_t>(i);

    // Top-level windows are kept while they stand on the root; the others are looked
    // up one level at a time, every window's request of a level sent together. The
    // windows a client stands in are watched too: their moves move the client, and the
    // top-level windows' restacking orders the list.
    std::vector<xcb_window_t> top(clients.size(), XCB_NONE), current = clients;
    std::vector<std::vector<xcb_window_t>> chain(clients.size());
    std::vector<bool> walked(clients.size(), false);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        if (position.contains(clients[i])) top[i] = clients[i];
        else if (auto it = ancestors_.find(clients[i]);
                 it != ancestors_.end() && !it->second.empty() && position.contains(it->second.back()))
            top[i] = it->second.back();
        else walked[i] = true;
    }
    for (int depth = 0; depth < 8; ++depth) {
        std::vector<std::pair<std::size_t, xcb_query_tree_cookie_t>> asked;
        for (std::size_t i = 0; i < clients.size(); ++i)
            if (top[i] == XCB_NONE && current[i] != XCB_NONE) asked.emplace_back(i, xcb_query_tree(c, current[i]));
        if (asked.empty()) break;
        for (const auto& [i, cookie] : asked) {
            xcb_query_tree_reply_t* reply = xcb_query_tree_reply(c, cookie, nullptr);
            if (!reply || reply->parent == XCB_NONE) {
                current[i] = XCB_NONE;  // gone
            } else {
                if (current[i] != clients[i]) watch(current[i], kFrameEvents);
                if (reply->parent == x_.root) {
                    top[i] = current[i];
                } else {
                    current[i] = reply->parent;
                    chain[i].push_back(reply->parent);
                }
            }
            std::free(reply);
        }
    }
    std::vector<std::pair<std::size_t, xcb_window_t>> placed;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        auto it = position.find(top[i]);
        if (top[i] == XCB_NONE || it == position.end()) continue;  // gone, or newer than the root's list
        if (walked[i] || top[i] == clients[i]) ancestors_[clients[i]] = std::move(chain[i]);
        placed.emplace_back(it->second, clients[i]);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<xcb_window_t> order;
    order.reserve(placed.size());
    for (const auto& [index, w] : placed) order.push_back(w);
    return order;
}

bool WindowList::isOwn(xcb_window_t w) {
    if (w == XCB_NONE) return false;
    if (own_.contains(w)) return true;
    return pidOf(w) == ownPid_;
}

std::optional<std::int64_t> WindowList::pidOf(xcb_window_t w) {
    if (auto it = pids_.find(w); it != pids_.end()) return it->second;
    WindowRequests r{};
    askPid(w, r);
    return collectPid(w, r);
}

void WindowList::askPid(xcb_window_t w, WindowRequests& r) {
    r.askPid = true;
    if (resAvailable_) {
        const xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        r.resPid = xcb_res_query_client_ids(x_.c, 1, &spec);
    }
    r.netPid = xcb_get_property(x_.c, 0, w, x_.atoms.netWmPid, XCB_ATOM_CARDINAL, 0, 1);
    r.machine = xcb_get_property(x_.c, 0, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, 64);
}

std::optional<std::int64_t> WindowList::collectPid(xcb_window_t w, const WindowRequests& r) {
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

std::vector<WindowInfo> WindowList::read(const std::vector<xcb_window_t>& windows,
                                         std::optional<std::uint32_t> currentDesktop, const ScreenMapping& map) {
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
            watch(w, kClientEvents);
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

}  // namespace quillbox::platform::x11
