// The pet panel's mouse handling: press and hold, double-click, drag, tap, the context
// menu and the wheel. The toolkit's panel converts its events to global points (y up) and
// the monotonic clock and hands them here.
#pragma once

#include <memory>
#include <optional>

#include "model/geometry.h"
#include "shell/shell_host.h"

namespace quillbox {

class Desktop;

struct PointerEvent {
    Point location;       // global points, y up
    double time = 0;      // seconds of uptime when it arrived
    int clickCount = 1;
    bool control = false;
};

struct ScrollEvent {
    Point location;
    double deltaY = 0;
    bool precise = false;   // pixel deltas (touchpad) rather than wheel lines
    bool momentum = false;  // inertial scrolling after the fingers lifted
};

class PetView {
public:
    static constexpr double holdDelay = 0.5;
    static constexpr double dragThreshold = 3;
    static constexpr double doubleClickNearness = 9;

    void setOwner(Desktop* owner) { owner_ = owner; }

    void mouseDown(const PointerEvent& event);
    void mouseDragged(const PointerEvent& event);
    void mouseUp(const PointerEvent& event);
    void rightMouseDown(const PointerEvent& event);
    void scrollWheel(const ScrollEvent& event);

    void clearTap();
    void cancel();

    [[nodiscard]] bool pressed() const { return start.has_value(); }
    [[nodiscard]] bool awaitingTap() const { return tap != nullptr; }

    struct Release {
        Point point;
        double time = 0;
    };

    std::optional<Point> start;
    Point offset;
    std::unique_ptr<Timer> hold;
    std::unique_ptr<Timer> tap;
    std::optional<Release> firstUp;
    bool consumed = false;
    bool second = false;

private:
    void holdFired();
    void tapFired();

    Desktop* owner_ = nullptr;
};

}  // namespace quillbox
