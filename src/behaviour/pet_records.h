// The small records of the pet's own modes: teasing, hunting, play jumps, scheduled
// reactions, autonomous walks and quiet gestures.
#pragma once

#include <limits>
#include <optional>

#include "behaviour/activity.h"
#include "behaviour/personality.h"
#include "model/geometry.h"

namespace quillbox {

// Reach-teasing bookkeeping: clicks above the head that the pet reaches for.
struct Teasing {
    double last = -std::numeric_limits<double>::infinity();  // time of the last tease click
    int misses = 0;
    std::optional<double> started;   // a reach under way since
    std::optional<Point> queued;     // a further click to answer
    Activity resume = Activity::idle;  // what to return to afterwards
    bool upset = false;

    bool operator==(const Teasing&) const = default;
};

// A pounce hunt.
struct Hunt {
    Point aim;
    double time = 0;
    double advance = 0;
    double rise = 0;
    std::optional<bool> caught;
    std::optional<double> abort;
    bool quick = false;

    bool operator==(const Hunt&) const = default;
};

// A playful jump (a swat or a hop). Heights in points, times in seconds.
struct PlayJump {
    double height = 0;
    double prep = 0;       // crouching before take-off
    double duration = 0;   // in the air
    double travel = 0;     // horizontal travel
    double elapsed = 0;
    std::optional<Point> again;   // a queued further jump at a point

    bool operator==(const PlayJump&) const = default;
};

// A reaction chosen for a stimulus, due at `at`.
struct Reaction {
    Response kind = Response::ignore;
    double at = 0;
    double duration = 0;
    Stimulus event = Stimulus::near;
    std::optional<Point> point;

    bool operator==(const Reaction&) const = default;
};

// Autonomous walks.
enum class Outing { stroll, prowl, chase, settleIn, runOut, runBack };

enum class QuietGesture { sit, wash, stretch, peek, pat };

// A scouting window call that ran out of walk credit.
struct PausedScout {
    std::uint32_t source = 0;   // the window the pet stood on
    std::uint32_t target = 0;
    Point aim;                  // relative to the target's origin
    double side = 0;
    bool operator==(const PausedScout&) const = default;
};

// The last window call that missed without giving up.
struct MissedWindow {
    std::uint32_t target = 0;
    Point aim;                  // relative to the target's origin
    double side = 0;
    double last = 0;            // time of its last invitation
    int count = 0;
    bool operator==(const MissedWindow&) const = default;
};

// The latest invitation, for streaks of repeated invitations.
struct Invitation {
    double time = 0;
    std::optional<std::uint32_t> window;
    double side = 0;
    int streak = 0;
    bool operator==(const Invitation&) const = default;
};

}  // namespace quillbox
