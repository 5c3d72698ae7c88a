/*
 * Turns a pose and its expression into the lid, gaze and pupil values of one eye; joy is worked
 * out first because open and lower depend on it.
 */
#include "art/eye_motion.h"

#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "rig/pose.h"

namespace quillbox {

EyeMotion::EyeMotion(const Pose& p, double s, double o, Point g) {
    const EyeExpression& e = p.expression;
    const double peek = s == e.peekSide ? ease(2 * p.nap) * e.peek * 0.79 : 0;
    alert = std::max(p.alert, e.curious);
    joy = clamp(e.pleased) * (1 - p.nap);
    slope = s * (0.1 * e.annoyed - 0.35 * e.focused);
    // Strong joy closes the eye, peek sets a floor under that, and a full blink overrides both.
    open = clamp(std::max(o * (1 - ease((joy - 0.6) / 0.33)), peek) * (1 - e.blink));
    upper = clamp(std::max({0.56 * e.annoyed, 0.46 * e.sleepy, 0.36 * e.focused}));
    lower = clamp(std::max({0.3 * joy, 0.13 * e.focused, 0.1 * e.sleepy}));
    const Point q = g + (Point{e.glance, -0.12} - g) * clamp(1.08 * std::fabs(e.glance));
    // Gazes longer than 1 are shortened, so (3, 4) becomes (0.6, 0.8); shorter ones, zero
    // included, pass unchanged.
    gaze = q * (1 / std::max(length(q), 1.0));
    side = s;
    pupilScale = 1 + 0.08 * e.curious - 0.11 * e.focused;
}

bool EyeMotion::neutral() const { return open > 0.999 && std::max({upper, lower, std::fabs(slope)}) < 0.001; }

}  // namespace quillbox
