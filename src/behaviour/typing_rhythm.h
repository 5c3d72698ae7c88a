// Recognises the rhythm of typing from the age of the last key press: when a burst
// begins, each further beat, and when it ends, with an estimate of how lively it is.
#pragma once

#include <optional>

namespace quillbox {

struct TypingRhythm {
    enum class Change { began, beat, ended };

    std::optional<double> last;  // time of the last key press counted
    double interval = 0.4;       // smoothed seconds between key presses
    int burst = 0;               // presses in the current burst, at most 5
    bool active = false;
    double speed = 0;            // typing liveliness, 0...1

    TypingRhythm() = default;
    TypingRhythm(bool active, double speed) : active(active), speed(speed) {}

    // One sample: `age` is how long ago the last key went down (anything not finite or
    // negative means no recent key), `now` the caller's clock. The recogniser compares
    // only its own time stamps, so a caller must keep to one clock.
    std::optional<Change> sample(double age, double now);

    bool operator==(const TypingRhythm&) const = default;
};

}  // namespace quillbox
