/*
 * Turns repeated readings of the last key press's age into began, beat and ended changes, with the
 * press time, interval and burst count carried from one sample to the next.
 */
#include "behaviour/typing_rhythm.h"

#include <algorithm>
#include <cmath>

#include "model/math.h"

namespace quillbox {

std::optional<TypingRhythm::Change> TypingRhythm::sample(double age, double now) {
    if (!std::isfinite(now)) return std::nullopt;
    if (std::isfinite(age) && age >= 0 && age < 0.17) {
        const double keyTime = now - age;
        const double previous = last.value_or(keyTime - 2);
        const double gap = keyTime - previous;
        // A gap this small is the same key press seen again.
        if (gap > 0.026) {
            last = keyTime;
            if (gap > 0.95 || !active) {
                active = true;
                interval = 0.4;
                burst = 1;
                speed = 0;
                return Change::began;
            }
            interval = mix(interval, clamp(gap, 0.055, 0.65), burst == 1 ? 1 : 0.42);
            burst = std::min(burst + 1, 5);
            // A second press 0.2 s after the first makes interval 0.2 and burst 2, so speed is
            // ease(0.14 / 0.23) * ease(1 / 3), about 0.17.
            speed = ease((0.34 - interval) / 0.23) * ease((burst - 1) / 3.0);
            return Change::beat;
        }
    }
    if (active && last && now - *last > 0.95) {
        active = false;
        speed = 0;
        return Change::ended;
    }
    return std::nullopt;
}

}  // namespace quillbox
