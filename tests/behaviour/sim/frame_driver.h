// A headless stand-in for the desktop's frame loop: it feeds one pet the shell's inputs in
// the shell's order and at the shell's cadences (pointer tracking with strokes, gestures
// and scrolling; window samples; hour and battery every 30 s and at once after a power
// change; the key age every 0.05 s; then the pet's frame), from a script of inputs over
// time. The shell's uptime runs 1000 s ahead of the pet clock, so that a value taken on
// the wrong clock shows up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "behaviour/pet.h"
#include "behaviour/pointer_wave.h"

namespace quillbox::sim {

// Frame steps: a fixed step, or a jittered one in 0...0.06 that includes zero steps and
// the 0.06 s of a frame after a pause.
struct Step {
    double fixed = 1.0 / 60;
    bool jitter = false;
    std::uint64_t seed = 1;
    double next();
};

// The inputs, as functions of the simulated time (seconds since the start).
struct Script {
    // The pointer in global points; by default it rests in a top corner of the screen.
    std::function<Point(double, const Pet&)> pointer;
    // The left button is down (no strokes, gestures or scrolling then).
    std::function<bool(double)> button;
    // The window list, front to back; none by default.
    std::function<std::vector<Ledge>(double, const Pet&)> windows;
    std::function<int(double)> hour = [](double) { return 14; };
    std::function<std::optional<double>(double)> battery = [](double) { return std::nullopt; };
    std::function<std::optional<bool>(double)> charging = [](double) { return std::nullopt; };
    // Seconds since the last key press; absent when no key press is known.
    std::function<std::optional<double>(double)> keyAge;
    // Scroll amount gathered during the frame.
    std::function<double(double)> scroll;
    // Whether pointer gestures are on (the shell's setting).
    bool gestures = true;

    // One-shot commands at their times, and a hook run before every frame's pet step.
    struct Command {
        double at = 0;
        std::function<void(Pet&)> run;
    };
    std::vector<Command> commands;
    std::function<void(Pet&, double)> everyFrame;
};

// Whether a pointer point hits the painted pet: an ellipse around the body.
bool hitsPet(const Pet& pet, Point p);

class FrameDriver {
public:
    static constexpr double uptimeOffset = 1000;

    FrameDriver(Pet pet, Script script, Step step = {});

    // One frame of the shell; returns the dt given to the pet.
    double frame();

    Pet pet;
    double time = 0;          // simulated seconds since the start
    double lastDt = 0;
    Point lastMouse;
    Point beforeTick;         // the pet's centre right before its frame

private:
    Script script_;
    Step step_;
    std::size_t nextCommand_ = 0;
    PointerWave wave_;
    double nextSample_ = 0;
    double trackingUntil_ = 0;
    std::optional<Ledge> front_;
    double nextAmbientCheck_ = 0;
    std::optional<bool> lastCharging_;
    std::optional<double> typingSince_;
    double nextTypingCheck_ = 0;
    bool started_ = false;
};

}  // namespace quillbox::sim
