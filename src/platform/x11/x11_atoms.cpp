/*
 * Interns the desktop's atoms once, when an X11 is constructed, and then uses them to read window
 * types, states, selection owners, client windows and settings. The constructor fills the atom
 * table that the other methods compare against, and an atom that could not be interned stays
 * XCB_NONE there. Queries go to the server afresh on each call and block for the reply; where
 * there are many, they are sent together before the first reply is read. The connection is
 * borrowed and never closed here.
 */
#include "platform/x11/x11_atoms.h"

#include <string>
#include <utility>

namespace quillbox::platform::x11 {

namespace {

constexpr std::size_t kMaxSearchWidth = 256;  // windows looked at per level below a top-level window
// Counted in 32-bit words, as the request wants: 65536 words are 256 KiB, and a longer property
// comes back cut there.
constexpr std::uint32_t kMaxBlobWords = 1u << 16;  // a bound on the settings other clients write

}  // namespace

X11::X11(xcb_connection_t* connection, int screenNumber) : c(connection) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    root = it.data ? it.data->root : XCB_NONE;

    // These selections are named per screen: screen 0 gives _NET_WM_CM_S0 and _XSETTINGS_S0.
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
    // The order is a contract with the slot list below: 21 names for 21 slots, then the window
    // types. A name added or moved here needs the same change there, or atoms land in the wrong
    // fields.
    std::vector<std::string> names = {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_CURRENT_DESKTOP", "_NET_ACTIVE_WINDOW",
                                      "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "WM_STATE", "_NET_WM_DESKTOP",
                                      "_NET_FRAME_EXTENTS", "_GTK_FRAME_EXTENTS", "_NET_WM_WINDOW_OPACITY",
                                      "_NET_WM_PID", cm, xs, "_XSETTINGS_SETTINGS",
                                      "_NET_WM_STATE_MODAL", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SHADED",
                                      "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW", "_NET_WM_STATE_FULLSCREEN"};
    for (const auto& [name, type] : typeNames) names.emplace_back(name);
    // All 36 requests go out before the first reply is awaited, which costs about one round trip
    // instead of 36.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const std::string& name : names)
        cookies.push_back(xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()));
    std::vector<xcb_atom_t> values;
    for (auto cookie : cookies) {
        auto* reply = xcb_intern_atom_reply(c, cookie, nullptr);
        // A failed reply still takes its place, so later values keep their positions.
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
    // i stands at 21 here, the first window type. It advances for a skipped atom too, and skipping
    // XCB_NONE keeps a zero entry in a property from being looked up as a real type.
    for (const auto& [name, type] : typeNames) {
        if (values[i] != XCB_NONE) atoms.types[values[i]] = type;
        ++i;
    }
}

// XCB_NONE means either that nobody owns the selection or that the request failed.
xcb_window_t X11::selectionOwner(xcb_atom_t selection) const {
    auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    return owner;
}

// Keeps the property's order, in which a client lists its preferred type first. An atom not in the
// table becomes unknown instead of vanishing, so an empty result means no list could be read or it
// had no entries.
std::vector<WindowType> X11::typesOf(const PropertyView& property) const {
    std::vector<WindowType> types;
    if (auto list = words32(property, XCB_ATOM_ATOM, 0, 32)) {
        for (std::uint32_t atom : *list) {
            auto it = atoms.types.find(atom);
            types.push_back(it == atoms.types.end() ? WindowType::unknown : it->second);
        }
    }
    return types;
}

WindowState X11::stateOf(const PropertyView& property) const {
    WindowState state;
    if (auto list = words32(property, XCB_ATOM_ATOM, 0, 32)) {
        for (std::uint32_t atom : *list) {
            // A state atom that failed to intern is XCB_NONE as well, so a zero entry would
            // otherwise switch that state on.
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

xcb_window_t X11::clientOf(xcb_window_t top) const {
    if (top == XCB_NONE) return XCB_NONE;
    // Level by level, every request of a level sent before the first reply is read;
    // the topmost child first within a level.
    std::vector<xcb_window_t> level{top};
    // Depth 0 is the top window itself and depth 3 the last level examined, so no children are
    // requested there.
    for (int depth = 0; depth <= 3 && !level.empty(); ++depth) {
        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t w : level) {
            // Only the property's presence matters: a window without WM_STATE answers with type
            // None, which fails the comparison below.
            states.push_back(xcb_get_property(c, 0, w, atoms.wmState, atoms.wmState, 0, 2));
            if (depth < 3) trees.push_back(xcb_query_tree(c, w));
        }
        xcb_window_t found = XCB_NONE;
        // The loop runs on after a match so that each reply is collected and freed; the trees
        // below are read before returning for the same reason.
        for (std::size_t i = 0; i < level.size(); ++i) {
            Property p(xcb_get_property_reply(c, states[i], nullptr));
            if (found == XCB_NONE && p && p->type == atoms.wmState) found = level[i];
        }
        std::vector<xcb_window_t> next;
        for (xcb_query_tree_cookie_t cookie : trees) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, cookie, nullptr);
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree);
            // The server lists children from bottom to top, so A, B, C are queued as C, B, A.
            for (int k = xcb_query_tree_children_length(tree) - 1; k >= 0; --k) next.push_back(children[k]);
            std::free(tree);
        }
        if (found != XCB_NONE) return found;
        // Cuts from the tail: of 300 children of one frame, the 44 lowest in the stack are not
        // searched.
        if (next.size() > kMaxSearchWidth) next.resize(kMaxSearchWidth);  // a frame holds a few windows
        level = std::move(next);
    }
    // Nothing carried WM_STATE, as with a menu that no window manager handles, so the window
    // stands for itself.
    return top;
}

std::string X11::resources() const {
    Property text(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kMaxBlobWords), nullptr));
    if (!text || text->type != XCB_ATOM_STRING || text->format != 8) return {};
    const auto bytes = text.view().bytes;
    // Copied by length, since the property has no terminating zero and its bytes are freed with
    // the reply on return.
    return std::string(bytes.begin(), bytes.end());
}

std::optional<std::map<std::string, XSetting>> X11::xsettings() const {
    const xcb_window_t owner = selectionOwner(atoms.xsettingsSelection);
    if (owner == XCB_NONE) return std::nullopt;
    // The owner may vanish between the two requests; the reply is then null and the result
    // nullopt, as with no daemon.
    Property blob(xcb_get_property_reply(
        c, xcb_get_property(c, 0, owner, atoms.xsettingsSettings, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxBlobWords), nullptr));
    // The property's type is the same atom as its name. Any type is requested, so a wrong one is
    // rejected here.
    if (!blob || blob->type != atoms.xsettingsSettings || blob->format != 8) return std::nullopt;
    return parseXSettings(blob.view().bytes);
}

}  // namespace quillbox::platform::x11
