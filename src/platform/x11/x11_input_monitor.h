// Clicks, scrolls and typing anywhere on the desktop, from XInput 2 raw events on the
// root window. Presses on our own windows are left out: they reach us through Qt. Of a
// key press only its time is kept. Beside it, the pointer as a query gives it, without a
// round trip while the pointer stands still.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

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

    // Raw motion, presses and releases of the pointer while `on`, beside what the monitor
    // hears; false when the server lacks XInput 2.2.
    bool watchPointer(bool on);
    // Whether an event is raw pointer input: the pointer may have moved, or a button changed.
    [[nodiscard]] bool pointerInput(const xcb_ge_generic_event_t* event) const;

private:
    bool haveXi();
    bool select(bool checked);
    void button(std::uint32_t number, xcb_timestamp_t serverTime);

    const X11& x_;
    WindowList& windows_;
    std::function<ScreenMapping()> mapping_;
    std::optional<bool> xi_;  // XInput 2.2, once asked
    std::uint8_t xiOpcode_ = 0;
    bool monitoring_ = false;
    bool watching_ = false;
    double lastKey_ = -std::numeric_limits<double>::infinity();
    double serverClock_ = -1;
    xcb_timestamp_t lastServerTime_ = 0;
    ClickCounter counter_;
    std::function<void(const GlobalClick&)> clickHandler_;
    std::function<void(const GlobalScroll&)> scrollHandler_;
};

// The pointer in root pixels with its buttons, as a query gives them. A still
// pointer costs no round trip: once the queries have agreed for a while, raw pointer events
// are heard instead (kept off while the pointer moves, since a mouse sends up to a thousand
// a second), and the first of them, or anything else that may have moved the pointer,
// brings the queries back. A warp by another client makes no raw event, so a still pointer
// is still asked now and then. While the queries run, each reading sends the query the next
// one answers with, so that no reading waits for the server: a reading is then the pointer
// as it stood at the last one, never older than kFresh; an older answer is dropped and the
// server asked at once.
class PointerWatch {
public:
    struct Reading {
        std::int16_t x = 0, y = 0;
        std::uint16_t mask = 0;  // the buttons, as in a query's reply
        bool operator==(const Reading&) const = default;
    };

    // How long the queries must agree before the pointer counts as still, how long a
    // still pointer's last reading is trusted, and how old a query sent ahead may be for
    // its answer to stand for the pointer now: a little above the slowest frame's 50 ms
    // (seconds).
    static constexpr double kSettle = 0.4;
    static constexpr double kRecheck = 0.5;
    static constexpr double kFresh = 0.06;

    PointerWatch(const X11& x, InputMonitor& monitor) : x_(x), monitor_(monitor) {}

    // The pointer now (`now` in uptime seconds); nothing when the server does not answer.
    std::optional<Reading> read(double now);
    // Raw pointer input came, or something else may have moved the pointer: the next
    // reading asks the server and waits for its answer.
    void moved();
    // Whether raw pointer input tells the next reading: while the queries run, the next
    // answer does.
    [[nodiscard]] bool hearsRawInput() const { return watching_; }
    // Whether a query sent ahead waits for the next reading to take its answer.
    [[nodiscard]] bool asking() const { return asked_.has_value(); }

private:
    std::optional<Reading> query();
    // Sends the query the next reading takes its answer from.
    void ask(double now);
    // The answer to the query sent ahead, waiting for it if it has not come yet.
    std::optional<Reading> answer();
    // Forgets the query sent ahead; its answer is dropped when it comes.
    void dropAnswer();
    void stopWatching();

    const X11& x_;
    InputMonitor& monitor_;
    std::optional<Reading> last_;
    double lastQuery_ = 0;
    double stillSince_ = 0;
    bool watching_ = false;  // raw pointer events selected, the last reading trusted
    bool moved_ = false;     // raw input came since the last query
    std::optional<xcb_query_pointer_cookie_t> asked_;  // the query sent ahead
    double askedAt_ = 0;
};

}  // namespace quillbox::platform::x11
