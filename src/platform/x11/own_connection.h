// The process's own connection to the X server, beside Qt's. The desktop services read
// the desktop over it, and the floating panels send their pixels, shapes and moves over
// it, so that nothing a frame does reaches Qt's connection or wakes its reader thread.
// Requests wait in its buffer until someone flushes it, or until the GUI thread's event
// loop is about to wait, so that what one frame asks goes out in one write.
#pragma once

#include <xcb/xcb.h>

namespace quillbox::platform::x11 {

struct OwnConnection {
    xcb_connection_t* c = nullptr;
    int screen = 0;
};

// The connection, opened on first use when Qt runs on X11 and kept for the life of the
// process; null without an X11 display or when the server does not answer. GUI thread only.
const OwnConnection* ownConnection();

}  // namespace quillbox::platform::x11
