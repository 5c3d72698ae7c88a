// The other applications' windows: the window manager's list of client windows, front to
// back as their frames stand on the screen, what each window's hints say, and who owns a
// window (the process that made it, and which windows are ours). The list is read again
// only when an event said that something it shows may have changed.
#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/geometry.h"
#include "navigation/window_edge.h"
#include "platform/screen_mapping.h"
#include "platform/window_facts.h"
#include "platform/x11/x11_atoms.h"

namespace quillbox::platform::x11 {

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

class WindowList {
public:
    explicit WindowList(const X11& x);

    // The managed windows, front to back; none without a window manager that publishes a list.
    std::optional<std::vector<WindowInfo>> list(const ScreenMapping& map);
    // One window by number; an override-redirect window is reported as a pop-up.
    std::optional<WindowInfo> info(std::uint32_t number, const ScreenMapping& map);
    // The frontmost window of any kind at a global point, ours excepted.
    std::optional<std::uint32_t> numberAt(Point global, const ScreenMapping& map);
    // Windows to treat as ours whatever the server says of them.
    void setOwn(std::vector<std::uint32_t> numbers);
    // Whether a window is ours: named as ours, or made by this process.
    bool isOwn(xcb_window_t w);

    // Events from the server, as they are read. A property change of the root or of a
    // window, a change of a window's place in the tree or on the screen (configure, map,
    // unmap, reparent, destroy, gravity, circulate), or an error: what the next list
    // shows may have changed. Changed hints are read again when next asked.
    void rootPropertyChanged(const xcb_generic_event_t& event);
    void propertyChanged(const xcb_generic_event_t& event);
    void structureChanged(const xcb_generic_event_t& event);
    void errorReceived(const xcb_generic_error_t& error);

private:
    // Whether an event came after the last list began to be read.
    [[nodiscard]] bool newer(std::uint32_t sequence) const;
    void changed(std::uint32_t sequence, xcb_window_t w);
    // Reads the windows that moved, changed size or were restacked again, alone, into the
    // last list; false when the whole list must be read (the order changed, or a window
    // went).
    bool readMoved(const ScreenMapping& map);
    // The windows of `tops` among the root's children, bottom to top.
    static std::vector<xcb_window_t> topsIn(const xcb_query_tree_reply_t& rootTree,
                                            const std::unordered_set<xcb_window_t>& tops);
    // Hears of a window's changes in `mask` from now on.
    void watch(xcb_window_t w, std::uint32_t mask);
    std::optional<std::vector<WindowInfo>> readList(const ScreenMapping& map);
    std::vector<xcb_window_t> screenOrder(const std::vector<xcb_window_t>& clients, const xcb_query_tree_reply_t& rootTree);
    std::optional<std::int64_t> pidOf(xcb_window_t w);
    void askPid(xcb_window_t w, WindowRequests& r);
    std::optional<std::int64_t> collectPid(xcb_window_t w, const WindowRequests& r);
    std::vector<WindowInfo> read(const std::vector<xcb_window_t>& windows, std::optional<std::uint32_t> currentDesktop,
                                 const ScreenMapping& map);

    const X11& x_;
    std::int64_t ownPid_ = 0;
    std::string hostname_;
    bool resAvailable_ = false;
    std::unordered_map<xcb_window_t, std::optional<std::int64_t>> pids_;
    std::unordered_map<xcb_window_t, WindowHints> hints_;
    // A client window's ancestors below the root, its top-level window last; none when
    // it stands on the root itself.
    std::unordered_map<xcb_window_t, std::vector<xcb_window_t>> ancestors_;
    std::unordered_map<xcb_window_t, std::uint32_t> watched_;  // the events we chose of each window
    bool newlyWatched_ = false;
    std::unordered_set<std::uint32_t> own_;

    // The last list, and what it depends on: the mapping it was read with, and the windows
    // it was read from (the listed windows and their ancestors).
    std::optional<std::vector<WindowInfo>> last_;
    ScreenMapping lastMap_;
    std::unordered_set<xcb_window_t> shown_;
    std::uint32_t readFrom_ = 0;  // the sequence number of its first request
    bool stale_ = true;
    // What lets a window that only moved be read alone: the clients each shown window
    // carries (itself, or the clients standing in it), the listed windows' top-level
    // windows bottom to top as the root's children stood, the desktop then current, and
    // the clients that moved since.
    std::unordered_map<xcb_window_t, std::vector<xcb_window_t>> carries_;
    std::vector<xcb_window_t> tops_;
    std::optional<std::uint32_t> lastDesktop_;
    std::unordered_set<xcb_window_t> moved_;
};

}  // namespace quillbox::platform::x11
