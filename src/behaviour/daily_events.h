// The pet's timers and context flags: when the user last did something, whether it is
// night or the battery is low, how far the idle timeline has gone, and the earliest times
// at which the pet may react again to typing, scrolling, the pointer, a neighbouring
// window, its own play and exploration. It owns the typing and pointer-play recognisers.
//
// Times are pet-clock seconds; -10 means long ago. The pet's operations read and write
// the fields directly; a value with other fields is a default one with those fields set.
#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/pointer_play.h"
#include "behaviour/typing_rhythm.h"

namespace quillbox {

struct DailyEvents {
    bool ambientReady = false;     // the first hour and battery sample has arrived
    bool night = false;            // hour is 22 to 5
    bool low = false;              // battery low and not charging
    std::optional<bool> plugged;   // last known charging state
    double lastEngagement = 0;     // last time the user engaged with the pet
    double lastInput = 0;          // last input the pet noticed (pointer, typing, scrolling)
    int idleStage = 0;             // progress of the idle timeline, 0 to 3; 0 on engagement
    double exertion = 0;           // effort of excursions and solo play
    double alertUntil = -10;       // the pet does not count as night-sleepy until then
    PointerPlay pointer;
    TypingRhythm typing;
    double typingUntil = -10;      // end of the current typing-paws display
    double typingStart = -10;      // start of the current listening stretch
    bool accented = false;         // the listening stretch has had its accent
    double phase = 0;              // phase of the typing-paws animation
    double typingGain = 0;         // strength of the typing reaction
    double nextTail = 0;           // earliest next reaction to the pointer at the tail
    double nextRub = 0;            // earliest next rub reaction
    double nextScroll = 0;         // earliest next scroll window
    double scrollForce = 0;        // strength of the current scroll window
    double scrollSpeed = 0;        // velocity of the scroll tilt
    double scrollAngle = 0;        // the scroll tilt, -1...1
    double spinAt = -10;           // time of the last spin
    double curlUntil = -10;        // end of the current curl-up
    double powerUntil = -10;       // end of the plug-in reaction
    double nextWindow = 0;         // earliest next reaction to a window change
    double nextNeighbor = 0;       // earliest next look at a neighbouring window
    std::optional<std::uint32_t> neighbor;  // the neighbouring window of interest
    double neighborSide = 1;       // side of that window or of a paw reach, -1 or 1
    double reachUntil = -10;       // end of the current paw reach
    double neighborGap = 0;        // gap to the neighbouring window
    bool tryCross = false;         // the pet means to cross to the neighbouring window
    double nextPlay = 0;           // earliest next pointer-play reaction
    double nextExplore = 0;        // earliest next exploration (excursion, rim run)
    double nextToy = 0;            // earliest next solo toy play
    double listenUntil = -10;      // end of the current listening stretch
    double nextListen = 0;         // earliest next listening stretch
    double scrollUntil = -10;      // end of the current scroll window

    bool operator==(const DailyEvents&) const = default;
};

}  // namespace quillbox
