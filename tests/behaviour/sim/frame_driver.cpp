/*
 * Plays a script to one pet, one frame() call per frame. A call moves the clock, runs the commands
 * that are due, hands over pointer, window, ambient and typing inputs, and ends with the pet's
 * tick. Due times are kept in uptime, while the script's functions are asked with the plain
 * simulated time. Because uptime starts at 1000 and the due times at 0, the first frame finds the
 * window and ambient checks due.
 */
#include "sim/frame_driver.h"

#include <algorithm>
#include <cmath>

#include "behaviour/random.h"
#include "model/math.h"

namespace quillbox::sim {

// A jittered step is 0 in 8 % of the draws, 0.06 in 4 %, and otherwise a second draw spread over
// 0...0.05. The same seed repeats the same steps.
double Step::next() {
    if (!jitter) return fixed;
    const double u = splitMixDraw(seed);
    if (u < 0.08) return 0;
    if (u < 0.12) return 0.06;   // the first frame after a pause is clamped
    return 0.05 * splitMixDraw(seed);
}

// At scale 0.8 the ellipse is centred 33.6 below the drawn centre, with radii of 46.4 and 35.2. A
// point exactly on its edge is no hit.
bool hitsPet(const Pet& pet, Point p) {
    const double s = pet.scale;
    const Point body = pet.displayCenter() + Point{0, -42 * s};
    const double rx = (p.x - body.x) / (58 * s);
    const double ry = (p.y - body.y) / (44 * s);
    return rx * rx + ry * ry < 1;
}

FrameDriver::FrameDriver(Pet pet_, Script script, Step step)
    : pet(std::move(pet_)), script_(std::move(script)), step_(step) {
    // frame() walks the commands with a single index, which needs them in order of time. Commands
    // with equal times have no fixed order among themselves.
    std::sort(script_.commands.begin(), script_.commands.end(),
              [](const Script::Command& a, const Script::Command& b) { return a.at < b.at; });
    if (!script_.pointer) {
        script_.pointer = [](double, const Pet& p) { return Point{p.screen.minX() + 30, p.screen.maxY() - 30}; };
    }
    // Set before the first frame, so a button held from the start is not taken for a drag.
    lastMouse = script_.pointer(0, pet);
}

double FrameDriver::frame() {
    // Only the first step goes through unclamped: a fixed step of 0.5 gives 0.5 once and 0.06 from
    // then on.
    const double dt = started_ ? clamp(step_.next(), 0, 0.06) : step_.next();
    started_ = true;
    time += dt;
    const double now = time + uptimeOffset;
    const Point mouse = script_.pointer(time, pet);
    const bool button = script_.button && script_.button(time);

    // Commands that arrived since the last frame.
    while (nextCommand_ < script_.commands.size() && script_.commands[nextCommand_].at <= time) {
        script_.commands[nextCommand_].run(pet);
        ++nextCommand_;
    }
    if (script_.everyFrame) script_.everyFrame(pet, time);

    // Pointer tracking: strokes, waving and shaking, scrolling.
    const bool onPet = hitsPet(pet, mouse);
    const bool enabled = !button && script_.gestures;
    pet.strokePointer(mouse, onPet, enabled, false);
    const bool waveEnabled =
        pet.screen.contains(mouse) && length(mouse - pet.center) < pet.gestureRadius() && !onPet && enabled;
    if (const auto gesture = wave_.sample(mouse, now, waveEnabled)) pet.react(*gesture);
    const double scrolled = script_.scroll ? script_.scroll(time) : 0;
    if (scrolled != 0 && !button && script_.gestures) pet.scroll(scrolled, mouse);

    // A drag may be moving a window, so windows are sampled on each frame until 0.16 s after the
    // last movement.
    if (button && mouse != lastMouse) trackingUntil_ = std::max(trackingUntil_, now + 0.16);

    // Window samples at their cadence.
    if (now >= nextSample_ || now < trackingUntil_) {
        const std::vector<Ledge> list = script_.windows ? script_.windows(time, pet) : std::vector<Ledge>{};
        const std::optional<Ledge> first = list.empty() ? std::nullopt : std::optional(list.front());
        if (first != front_) trackingUntil_ = std::max(trackingUntil_, now + 0.22);
        front_ = first;
        pet.observeWindows(list, now);
        if (trackingUntil_ > now || pet.activity == Activity::fall || pet.chasingWindow() || pet.planningJump()) {
            nextSample_ = now;
        } else {
            nextSample_ = now + (pet.ledge() ? 0.08 : 0.19);
        }
    }

    // Hour and battery every 30 s, and at once after a power change.
    const std::optional<bool> charging = script_.charging(time);
    // Any uptime is past 0, so this makes the check below due at once.
    if (charging != lastCharging_) nextAmbientCheck_ = 0;
    lastCharging_ = charging;
    if (now >= nextAmbientCheck_) {
        nextAmbientCheck_ = now + 30;
        pet.ambient(script_.hour(time), script_.battery(time), charging);
    }

    // The typing rhythm.
    if (pet.activity == Activity::sleep) {
        if (typingSince_) {
            typingSince_ = std::nullopt;
            pet.sampleTyping(std::nullopt, now);
        }
    } else {
        if (!typingSince_) typingSince_ = now;
        if (now >= nextTypingCheck_) {
            nextTypingCheck_ = now + 0.05;
            const std::optional<double> age = script_.keyAge ? script_.keyAge(time) : std::nullopt;
            if (age && *age > 0 && std::isfinite(*age)) {
                // Only keys pressed since the watch began count. If it began 2 s ago, a key age of
                // 5 s is skipped and one of 1 s is passed on.
                if (*age <= now - *typingSince_) pet.sampleTyping(*age, now);
            } else {
                typingSince_ = std::nullopt;
                pet.sampleTyping(std::nullopt, now);
            }
        }
    }

    // Taken after the window sample has carried the pet, so it differs from the later centre only
    // by what the tick did.
    beforeTick = pet.center;
    pet.tick(dt, mouse, !button && script_.gestures);
    lastMouse = mouse;
    lastDt = dt;
    return dt;
}

}  // namespace quillbox::sim
