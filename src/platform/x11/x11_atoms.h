// Our own xcb connection with its root window, the atoms the desktop services use, and
// the reading of window properties: owned property replies, the window types and states
// an atom list names, selection owners, and the client window a frame stands for.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window_facts.h"
#include "platform/xsettings.h"

namespace quillbox::platform::x11 {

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
    X11(xcb_connection_t* connection, int screenNumber);

    xcb_window_t selectionOwner(xcb_atom_t selection) const;
    std::vector<WindowType> typesOf(const PropertyView& property) const;
    WindowState stateOf(const PropertyView& property) const;
    // The client window a top-level window stands for: itself when it carries WM_STATE,
    // else the first descendant within three levels that does (a window manager's frame).
    xcb_window_t clientOf(xcb_window_t top) const;
    // The root window's resource database (RESOURCE_MANAGER); empty when there is none.
    std::string resources() const;
    // The settings daemon's XSETTINGS, when one runs and its blob is well formed.
    std::optional<std::map<std::string, XSetting>> xsettings() const;

    xcb_connection_t* c;
    xcb_window_t root = XCB_NONE;
    Atoms atoms{};
};

}  // namespace quillbox::platform::x11
