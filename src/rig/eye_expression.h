// The eye weights a pose carries; the expression sequencer fills them and every face reads them.
#pragma once

namespace quillbox {

struct EyeExpression {
    double curious = 0;   // wide, interested eyes
    double pleased = 0;   // soft, content eyes
    double focused = 0;   // narrowed, locked-on eyes
    double annoyed = 0;   // side-eye
    double sleepy = 0;    // heavy lids
    double peek = 0;      // one eye opening while asleep
    double peekSide = 1;  // which eye peeks: -1 or 1
    double blink = 0;     // extra lid closure of a slow blink
    double glance = 0;    // sideways gaze, -1...1, the sign is the side

    bool operator==(const EyeExpression&) const = default;
};

}  // namespace quillbox
