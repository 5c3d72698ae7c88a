// What the desktop shell needs of the desktop it runs on: screens, the other
// applications' windows, the pointer, clicks, scrolls and typing anywhere, and a few
// settings. `open()` gives the X11 services when a display answers, and a stand-in that
// has no screen, no windows and no events otherwise.
//
// Everything here runs on the main thread, inside the Qt event loop; the handlers are
// called from it. A QGuiApplication must exist before `open()`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/geometry.h"
#include "navigation/window_edge.h"
#include "platform/screen_mapping.h"

namespace quillbox::platform {

// One screen in global points.
struct Screen {
    Rect frame;
    Rect visibleFrame;  // without panels and docks
    bool operator==(const Screen&) const = default;
};

// Modifier flags, in the bits the click handling tests (mask 0x1E0000).
namespace Modifier {
inline constexpr std::uint32_t shift = 1u << 17;
inline constexpr std::uint32_t control = 1u << 18;
inline constexpr std::uint32_t option = 1u << 19;
inline constexpr std::uint32_t command = 1u << 20;
}  // namespace Modifier

// Pressed buttons: bit 0 left, bit 1 right, bit 2 middle.
struct PointerState {
    Point location;  // global
    std::uint32_t buttons = 0;
};

enum class MouseButton { left, right, other };

// A mouse-down in another application's window.
struct GlobalClick {
    Point location;        // global
    MouseButton button = MouseButton::left;
    std::uint32_t buttonNumber = 1;
    int clickCount = 1;
    std::uint32_t modifiers = 0;
    double uptime = 0;     // seconds of the monotonic clock when it arrived
};

// One wheel notch over another application's window: +1 away from the user, -1 toward.
struct GlobalScroll {
    Point location;
    double deltaY = 0;
    std::uint32_t modifiers = 0;
    double uptime = 0;
};

// Seconds of the monotonic clock, which does not count suspend: the time base of events.
double uptime();

class DesktopServices : public WindowListSource {
public:
    static std::unique_ptr<DesktopServices> open();
    // The stand-in for a machine without a display.
    static std::unique_ptr<DesktopServices> none();
    ~DesktopServices() override = default;

    [[nodiscard]] virtual bool connected() const = 0;

    // Screens, the primary first; empty when there is no screen.
    virtual std::vector<Screen> screens() = 0;
    virtual ScreenMapping mapping() = 0;

    // The window list, front to back, and one window by number (the client window's
    // number; for an override-redirect window its own). Our own windows report our pid.
    std::optional<double> primaryTop() override = 0;
    std::optional<std::vector<WindowInfo>> windowList() override = 0;
    virtual std::optional<WindowInfo> windowInfo(std::uint32_t number) = 0;
    // The frontmost window of any kind at a global point, ours excepted.
    virtual std::optional<std::uint32_t> windowNumberAt(Point global) = 0;
    // Windows to treat as ours whatever the server says of them.
    virtual void setOwnWindows(std::vector<std::uint32_t> numbers) = 0;

    virtual PointerState pointer() = 0;

    // Clicks and scrolls in other applications, and the keyboard's idle time. Starting
    // fails (false) when the server lacks XInput 2.2. Key codes are never kept.
    virtual bool startInputMonitor(std::function<void(const GlobalClick&)> click,
                                   std::function<void(const GlobalScroll&)> scroll) = 0;
    virtual void stopInputMonitor() = 0;
    // Seconds since the last key press anywhere; infinite before the first.
    virtual double secondsSinceLastKey() = 0;

    // Whether a compositing manager runs; the handler hears it start and stop.
    virtual bool compositing() = 0;
    virtual void onCompositorChanged(std::function<void(bool)> handler) = 0;
    // The screen configuration or the visible frames changed (coalesced).
    virtual void onScreensChanged(std::function<void()> handler) = 0;
    // Another window became active; the current desktop changed.
    virtual void onApplicationActivated(std::function<void()> handler) = 0;
    virtual void onDesktopChanged(std::function<void()> handler) = 0;

    [[nodiscard]] virtual double doubleClickInterval() = 0;  // seconds
    [[nodiscard]] virtual bool reduceMotion() = 0;

    // Bytes of requests written to the display server so far: what the calls above cost
    // it, for tests and diagnostics.
    [[nodiscard]] virtual std::uint64_t requestBytes() { return 0; }
};

}  // namespace quillbox::platform
