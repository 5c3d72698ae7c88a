/*
 * Shapes, moves and prepares X11 windows with raw xcb requests, and inspects or alters event
 * messages passed in. Shapes, moves and the geometry notice travel on our own connection, where
 * they may sit in the buffer until flush() or sync() sends them. Event selection and the panel's
 * properties travel on Qt's connection, since the server keeps event masks per client. The
 * functions that send window requests do nothing when the connection is missing or the window is
 * 0.
 */
#include "platform/window_shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

#include "platform/x11/own_connection.h"

namespace quillbox::platform::shape {

namespace {

xcb_connection_t* connection() {
    const x11::OwnConnection* own = x11::ownConnection();
    return own ? own->c : nullptr;
}

// Null before the application object exists, and on a Qt platform other than X11, where
// nativeInterface() gives null.
xcb_connection_t* qtConnection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The rectangles in the protocol's form, in a buffer kept from call to call (shapes are set
// on the GUI thread only) so that a frame's shape allocates nothing.
const std::vector<xcb_rectangle_t>& toX(const std::vector<PixelRect>& rects) {
    static std::vector<xcb_rectangle_t> out;
    // clear() keeps the capacity. The next call refills the same vector, so a returned reference
    // must be used up before then.
    out.clear();
    for (const PixelRect& r : rects)
        out.push_back({static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                       static_cast<std::uint16_t>(r.width), static_cast<std::uint16_t>(r.height)});
    return out;
}

// Blocks for one round trip, and creates the atom if the server does not know it yet. A failed
// reply gives XCB_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return a;
}

}  // namespace

// A null pointer and an empty list differ: null removes the shape, so the window is its full
// rectangle again, while an empty list leaves nothing of it visible. YX_BANDED is a promise to the
// server that rectangles come sorted by y, then x, in bands of equal top and height; the caller
// must keep it.
void setBounding(std::uint32_t window, const std::vector<PixelRect>* rects) {
    xcb_connection_t* c = connection();
    if (!c || window == 0) return;
    if (!rects) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
    } else {
        const auto& xr = toX(*rects);
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                             static_cast<std::uint32_t>(xr.size()), xr.data());
    }
}

// An empty list lets pointer input through everywhere to what lies beneath, while the window stays
// visible. The banded order is required here too.
void setInput(std::uint32_t window, const std::vector<PixelRect>& rects) {
    xcb_connection_t* c = connection();
    if (!c || window == 0) return;
    const auto& xr = toX(rects);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                         static_cast<std::uint32_t>(xr.size()), xr.data());
}

void move(std::uint32_t window, int x, int y) {
    xcb_connection_t* c = connection();
    if (!c || window == 0) return;
    // Values follow the order of the mask bits, x before y. Negative positions survive the cast:
    // -5 travels as 0xFFFFFFFB and the server reads it back as -5.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

void tellQtGeometry(std::uint32_t window, int x, int y, int width, int height) {
    xcb_connection_t* c = connection();
    if (!c || window == 0) return;
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = window;
    event.window = window;
    event.x = static_cast<std::int16_t>(x);
    event.y = static_cast<std::int16_t>(y);
    event.width = static_cast<std::uint16_t>(width);
    event.height = static_cast<std::uint16_t>(height);
    // With no event mask the server hands the event to the window's creator: Qt.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

void selectForQt(std::uint32_t window, bool structure) {
    xcb_connection_t* c = qtConnection();
    if (!c || window == 0) return;
    // What Qt chose when it made the window, read once: Qt gives every window it makes the
    // same selection, and sets it again only when it makes a window anew.
    static std::uint32_t chosen = 0;
    // Read before the mask is changed below, so the stored value still has the bits removed there.
    // A failed reply leaves 0, and the next call asks again.
    if (chosen == 0) {
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        if (!attributes) return;
        chosen = attributes->your_event_mask;
        std::free(attributes);
    }
    // Built from the stored mask, not the window's current one, so a later call with structure set
    // brings StructureNotify back.
    std::uint32_t mask = chosen & ~std::uint32_t(XCB_EVENT_MASK_EXPOSURE);
    if (!structure) mask &= ~std::uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

bool mapped(std::uint32_t window, const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (!event || (event->response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
    // Whoever selects on the parent gets a MapNotify too, with event naming the parent; only the
    // window's own counts.
    return map->window == window && map->event == window;
}

void trustConfigure(std::uint32_t window, void* message) {
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if (!event || (event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return;
    auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
    // The high bit marks an event as sent by a client, so the reader takes this one for a
    // synthetic notice. It is set in the message itself, which must happen before the reader sees
    // it.
    if (configure->window == window && configure->event == window) event->response_type |= 0x80;
}

void flush() {
    if (xcb_connection_t* c = connection()) xcb_flush(c);
}

void sync() {
    xcb_connection_t* c = connection();
    if (!c) return;
    // The focus is of no interest. The server handles a connection's requests in order, so this
    // reply means all earlier ones have been processed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Writes the properties directly, which a window manager reads when the window is mapped, so this
// belongs before mapping. The eight atom lookups each wait for a reply.
void prepareManagedPanel(std::uint32_t window) {
    xcb_connection_t* c = qtConnection();
    if (!c || window == 0) return;
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE"), utility = atom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_ABOVE"), atom(c, "_NET_WM_STATE_STICKY"),
                                 atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    const std::uint32_t everyDesktop = 0xFFFFFFFFu;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1, &utility);
    // Replaces the whole list: states written earlier are dropped.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &everyDesktop);
    xcb_flush(c);
}

}  // namespace quillbox::platform::shape
