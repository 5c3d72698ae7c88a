// The pet's temperament: four slowly drifting traits, the context of the day and a little
// memory of what happened last. Other behaviour asks it questions (how to react to a
// stimulus, whether a life event happens now) instead of rolling dice of its own.
//
// All its randomness comes from two SplitMix64 streams seeded from the pet's seed: the
// main stream (`choose`, `rubResponse`) and the life-cue stream (`chance`, `frustrated`).
// Times are pet-clock seconds.
#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/activity.h"

namespace quillbox {

// What the pet perceives. The order is the raw index.
enum class Stimulus : int { near, pointer, typing, windowMoved, windowGone, newWindow, bored };

// How the pet may react. The order is the raw index.
enum class Response : int { ignore, glance, twitch, swipe, follow, stretch, wash, roll, nap, leap, startle, wake };

// The kinds of life events `Personality::chance` is asked about. The order is the raw index.
enum class LifeCue : int { play, petting, typing, window, idle, returning, power };

struct Personality {
    std::uint64_t seed = 0;                          // main stream state
    std::uint64_t cueSeed = 0x821BF722AD6C3971ULL;   // life-cue stream state
    double mood = 0.68;
    double energy = 0.84;
    double curiosity = 0.5;
    double patience = 0.82;
    double night = 0;        // how deep into the night, 0...1
    double lowBattery = 0;   // how low the battery is, 0...1
    bool pluggedIn = false;  // on external power with a known battery level
    std::optional<LifeCue> lastCue;
    double lastCueTime = 0;
    double fatigue = 0;                   // reaction fatigue, 0...1
    std::optional<double> lastTime;       // the last `choose` that got past its gates
    std::optional<Stimulus> lastStimulus;
    std::optional<Response> lastAction;   // the last response other than `ignore`
    double lastActionTime = 0;
    double quietUntil = 0;     // before this every stimulus but `windowGone` is ignored
    double travelAfter = 0;    // before this `follow` and `leap` are not chosen
    double reactionDelay = 0;  // output of the last `choose`: seconds before the reaction
    double attentionSpan = 0;  // output of the last `choose`: seconds the reaction lasts
    static constexpr double social = 0.55;  // fixed sociability

    Personality() = default;
    explicit Personality(std::uint64_t petSeed) : seed(petSeed), cueSeed(petSeed ^ 0x821BF722AD6C3971ULL) {}

    // Takes the hour of the day, the battery level (finite, 0...1, or absent) and whether
    // the power source is charging (absent when unknown).
    void ambient(int hour, std::optional<double> battery, std::optional<bool> charging);

    // Lets the traits drift toward the targets of the current activity; once per frame.
    void advance(double dt, Activity activity);

    // Whether a life event of this kind happens now, given a base probability. One draw
    // of the life-cue stream; nudges the traits.
    bool chance(LifeCue cue, double base, double now);

    // Whether the pet gives up after this many missed catches. Lowers patience; draws
    // from the life-cue stream only from two misses on.
    bool frustrated(int misses);

    // What the pet does when rubbed: `roll`, `stretch` or `glance`. One main-stream draw.
    Response rubResponse();

    // The pet's reaction to a stimulus. Also leaves `reactionDelay` and `attentionSpan`
    // for the caller, who schedules the reaction at now + reactionDelay.
    // Draws 0 (gated), 3 (`ignore`), 5, or 7 (`follow`, `leap`) values of the main stream.
    Response choose(Stimulus stimulus, bool sleeping, double now);

    // The two weighted sums of the traits the questions scale by.
    [[nodiscard]] double temper() const;
    [[nodiscard]] double steadiness() const;

    bool operator==(const Personality&) const = default;
};

}  // namespace quillbox
