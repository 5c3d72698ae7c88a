// Sequences the pet's eye expressions frame by frame. It watches the pose, the
// temperament, the pointer and a few flags from the pet, starts short expressive episodes
// (a surprise, a stroke, a miss, an idle glance around ...), picks one look for each at
// random, shapes it with an attack-and-release envelope, blends it with the expressions
// that follow from the pose itself, and smooths every weight over time.
//
// Its randomness is a SplitMix64 stream of its own, seeded from the pet's seed. Times are
// pet-clock seconds (the pose's `t`).
#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/activity.h"
#include "behaviour/personality.h"
#include "model/geometry.h"
#include "rig/eye_expression.h"
#include "rig/pose.h"

namespace quillbox {

struct ExpressionTrack {
    // The look of one episode.
    enum class Look { wide, soften, lockOn, sidelong, slowBlink, peek, scan };
    // What started an episode.
    enum class Cue { approach, stroke, play, miss, surprise, snack, doze, wake, linger, idle };

    std::uint64_t seed = 0xD1B54A32D192ED03ULL;  // stream state
    EyeExpression current;          // the smoothed output
    std::optional<Look> lastLook;   // look of the current episode
    std::optional<Cue> lastCue;     // cue of the current episode
    double started = -20;           // start of the current episode
    double duration = 0;            // its length in seconds
    double strength = 0;            // its peak weight
    double side = 1;                // its side, -1 or 1
    std::optional<Point> priorPointer;  // pointer of the previous frame, screen points
    bool nearby = false;            // the pointer has come close and not yet gone far
    bool touching = false;          // `touched` of the previous frame
    bool playing = false;           // playfulness of the previous frame
    bool startled = false;          // alarm of the previous frame
    Activity priorActivity = Activity::idle;
    int lastMiss = 0;               // `misses` of the previous frame
    double nextApproach = 0;        // earliest next approach episode
    double nextPeek = 0;            // earliest next sleeping peek check
    double nextIdle = 4.5;          // earliest next idle episode
    bool animating = false;         // an episode still runs or the pet peeks

    ExpressionTrack() = default;
    explicit ExpressionTrack(std::uint64_t petSeed) : seed(petSeed ^ 0xD1B54A32D192ED03ULL) {}

    // One frame. `pose` is the pose being built (its `t` is now); `pointer` is in screen
    // points, absent when the pet should not watch it; `center` the pet's centre in screen
    // points; `touched` the pet is touched or stroked now; `playing` it is at play;
    // `misses` a counter of missed catches that grows by one per miss.
    // Returns the new `current`.
    EyeExpression advance(double dt, const Pose& pose, const Personality& mind, Activity activity,
                          std::optional<Point> pointer, Point center, double scale, bool touched, bool playing,
                          int misses);

    bool operator==(const ExpressionTrack&) const = default;

private:
    void startEpisode(Cue cue, const Personality& mind, Point rel, bool sleeping, double now);
};

}  // namespace quillbox
