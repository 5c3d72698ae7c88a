// Clicks, scrolls and typing anywhere on the desktop, from XInput 2 raw events on the
// root window. Presses on our own windows are left out: they reach us through Qt. Of a
// key press only its time is kept.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "platform/click_counter.h"
#include "platform/desktop_services.h"
#include "platform/screen_mapping.h"
#include "platform/x11/x11_atoms.h"
#include "platform/x11/x11_window_list.h"

namespace quillbox::platform::x11 {

class InputMonitor {
public:
    // `mapping` gives the current conversion of root pixels to global points.
    InputMonitor(const X11& x, WindowList& windows, std::function<ScreenMapping()> mapping);

    // Fails (false) when the server lacks XInput 2.2.
    bool start(std::function<void(const GlobalClick&)> click, std::function<void(const GlobalScroll&)> scroll);
    void stop();
    // Seconds since the last key press anywhere; infinite before the first.
    double secondsSinceLastKey() const;
    // A generic event from the server: raw presses are heard while the monitor runs.
    void handle(const xcb_ge_generic_event_t* event);

private:
    void button(std::uint32_t number, xcb_timestamp_t serverTime);

    const X11& x_;
    WindowList& windows_;
    std::function<ScreenMapping()> mapping_;
    std::uint8_t xiOpcode_ = 0;
    bool monitoring_ = false;
    double lastKey_ = -std::numeric_limits<double>::infinity();
    double serverClock_ = -1;
    xcb_timestamp_t lastServerTime_ = 0;
    ClickCounter counter_;
    std::function<void(const GlobalClick&)> clickHandler_;
    std::function<void(const GlobalScroll&)> scrollHandler_;
};

}  // namespace quillbox::platform::x11
