/*
 * Turns frame-to-frame changes in touch, play, alarm, activity and pointer distance into at most
 * one cue per frame. A cue starts an episode, which replaces the one before and fixes a look,
 * side, length and strength. While it lasts, its envelope raises the weights derived from the
 * pose, and the result is the target that the current expression moves toward. The flags of the
 * previous frame are what make a cue fire on a change and not on a lasting state, so they are
 * stored only after the cue is chosen.
 */
#include "behaviour/expression_track.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <initializer_list>

#include "behaviour/random.h"
#include "model/math.h"

namespace quillbox {

namespace {

struct Weighted {
    ExpressionTrack::Look look;
    // Relative to the other candidates of the cue; the weights need not add up to 1.
    double weight;
};

// The candidate looks of a cue, at most five; more is a mistake in the table, caught by the
// assertion in tests and left out in a release build rather than written past the end.
struct Looks {
    std::array<Weighted, 5> items{};
    std::size_t count = 0;
    Looks(std::initializer_list<Weighted> list) {
        assert(list.size() <= items.size());
        for (const Weighted& w : list) {
            if (count == items.size()) break;
            items[count++] = w;
        }
    }
};

double largest(std::initializer_list<double> values) { return std::max(values); }

}  // namespace

// Reads lastCue, lastLook and started as those of the previous episode before overwriting them.
// Its draws share one random stream, so adding or reordering a draw changes every later choice for
// the same seed.
void ExpressionTrack::startEpisode(Cue cue, const Personality& mind, Point rel, bool sleeping, double now) {
    using L = Look;
    const double a = 0.24 + 0.84 * mind.curiosity + 0.37 * mind.energy;
    // The same cue again within 6 seconds makes a sidelong look likelier: patience 0.7 gives 0.3
    // at first and 0.72 on the repeat.
    const double b = 1 - mind.patience + (lastCue == cue && now - started < 6 ? 0.42 : 0);
    const double c = mind.mood + 0.35;

    Looks looks{};
    switch (cue) {
        case Cue::approach:
            looks = {{L::wide, a}, {L::lockOn, 0.65 * mind.curiosity}, {L::sidelong, 0.74 * b},
                     {L::slowBlink, 0.2 + 0.46 * (1 - mind.energy)}};
            break;
        case Cue::stroke: looks = {{L::soften, 1.6 * c}, {L::slowBlink, 0.62}, {L::sidelong, 0.42 * b}}; break;
        case Cue::play: looks = {{L::wide, a}, {L::lockOn, mind.energy + 0.45}}; break;
        case Cue::miss:
            looks = {{L::sidelong, 2 * b + 0.32}, {L::lockOn, 0.7 * mind.patience}, {L::slowBlink, 0.32}};
            break;
        case Cue::surprise: looks = {{L::wide, 1.2}, {L::lockOn, 0.22}}; break;
        case Cue::snack: looks = {{L::soften, c}, {L::slowBlink, 0.72}}; break;
        case Cue::doze: looks = {{L::peek, 1}}; break;
        case Cue::wake: looks = {{L::slowBlink, 0.6}, {L::wide, a}}; break;
        case Cue::linger:
            looks = {{L::wide, 0.45 * a}, {L::lockOn, mind.curiosity}, {L::soften, 0.47 * c},
                     {L::sidelong, 0.78 * b}, {L::slowBlink, 0.65}};
            break;
        case Cue::idle:
            looks = {{L::scan, a}, {L::slowBlink, 0.4 + 1.35 * (1 - mind.energy)}, {L::soften, 0.17 * c},
                     {L::wide, 0.5 * mind.curiosity}};
            break;
    }

    // The look of the running episode is less likely to come straight back.
    double total = 0;
    for (std::size_t i = 0; i < looks.count; ++i) {
        Weighted& w = looks.items[i];
        if (lastLook == w.look && now - started < 8) w.weight *= 0.23;
        total += w.weight;
    }
    // Picks in proportion to weight by walking down the list. For an undamped surprise the total
    // is 1.42; a draw of 0.9 gives 1.278, wide takes off 1.2, and the 0.078 left falls to lockOn.
    double pick = splitMixDraw(seed) * total;
    for (std::size_t i = 0; i < looks.count; ++i) {
        pick -= looks.items[i].weight;
        if (pick <= 0) {
            lastLook = looks.items[i].look;
            break;
        }
    }

    if (cue == Cue::idle) {
        side = splitMixDraw(seed) < 0.5 ? -1 : 1;
    } else {
        // Looks toward the pointer; with no pointer rel.x is 0 and the side is 1.
        side = rel.x < 0 ? -1 : 1;
    }
    lastCue = cue;
    started = now;
    // A draw of 0.5 lasts 1.07 seconds awake and 1.37 asleep.
    duration = (sleeping ? 1.08 : 0.78) + 0.58 * splitMixDraw(seed);
    strength = (0.76 + 0.24 * splitMixDraw(seed)) * (cue == Cue::idle ? 0.76 : 1);
    // Every episode, whatever its cue, puts off the next idle one.
    nextIdle = now + 4.5 + 6 * splitMixDraw(seed);
}

// The cue is chosen first, so an episode that starts in this frame already shapes this frame's
// target, at age 0.
EyeExpression ExpressionTrack::advance(double dt, const Pose& pose, const Personality& mind, Activity activity,
                                       std::optional<Point> pointer, Point center, double scale, bool touched,
                                       bool playingNow, int misses) {
    const double now = pose.t;
    // The offset is in pet units, so the rings grow with the pet: at scale 2 a pointer 200 screen
    // points away is at distance 100. Without a pointer the distance is 0, which is why the ring
    // tests below need one.
    const Point rel = (pointer.value_or(center) - center) * (1 / scale);
    const double distance = length(rel);

    // Approach: the pointer moves into the inner ring; it must go beyond the outer one
    // (or vanish) before it counts again.
    bool approached = false;
    if (pointer) {
        // The 0.4 is in screen points, unlike the distance. A pointer that rests, or has only just
        // appeared, does not count as approaching. Between 114 and 150 nearby keeps its value, so
        // jitter at the edge cannot repeat the cue.
        if (priorPointer && length(*pointer - *priorPointer) > 0.4 && !nearby && distance < 114) {
            approached = true;
            nearby = true;
        }
        if (distance > 150) nearby = false;
    } else {
        nearby = false;
    }
    priorPointer = pointer;

    const bool playful = playingNow || pose.windup > 0.2 || pose.reachUp > 0.32;
    const bool alarm = activity == Activity::held || activity == Activity::fall || pose.arch > 0.52;
    const bool sleeping = activity == Activity::sleep;
    // True from the second frame of a touch on; the first one is left for the stroke cue.
    const bool holding = touched && touching;

    std::optional<Cue> cue;
    if (sleeping) {
        // Falling asleep ends the running episode at once.
        if (priorActivity != Activity::sleep) duration = 0;
        if (approached && pose.nap > 0.93 && now >= nextPeek) {
            // Set before the draw, so a failed draw also waits 4.8 seconds. With curiosity and
            // energy at 0.5 the draw must stay below 0.605.
            nextPeek = now + 4.8;
            if (0.32 + 0.41 * mind.curiosity + 0.16 * mind.energy > splitMixDraw(seed)) cue = Cue::doze;
        }
    } else if (alarm && !startled) {
        // From here on the first match wins. A change that loses to an earlier branch is not tried
        // again, since the previous-frame values are updated regardless: a touch that begins
        // together with an alarm gives only the surprise.
        cue = Cue::surprise;
    } else if (touched && !touching) {
        cue = Cue::stroke;
    } else if (priorActivity == Activity::eat && activity == Activity::idle) {
        cue = Cue::snack;
    } else if (lastMiss < misses) {
        cue = Cue::miss;
    } else if (playful && !playing && !(lastCue == Cue::miss && now - started < 0.85)) {
        // The look after a miss keeps 0.85 seconds before play may replace it.
        cue = Cue::play;
    } else if (priorActivity == Activity::sleep) {
        cue = Cue::wake;
    } else if (approached && !holding && !playful && !alarm && activity != Activity::eat &&
               activity != Activity::feed && now >= nextApproach && now - started > 0.65) {
        cue = Cue::approach;
        nextApproach = now + 1.55;
    } else if (!holding && !playful && !alarm && now >= nextIdle &&
               (activity == Activity::idle || activity == Activity::rest || activity == Activity::sit) &&
               largest({pose.wash, pose.typing, pose.attend, pose.lookUp, pose.hello, pose.purr, pose.closed}) < 0.12) {
        if (nearby && distance < 125) {
            cue = Cue::linger;
        } else if (splitMixDraw(seed) < 0.74) {
            cue = Cue::idle;
        } else {
            // Without this delay a failed draw would be repeated on every frame until it
            // succeeded.
            nextIdle = now + 3 + 4 * splitMixDraw(seed);
        }
    }
    if (cue) startEpisode(*cue, mind, rel, sleeping, now);

    priorActivity = activity;
    touching = touched;
    playing = playful;
    startled = alarm;
    lastMiss = misses;

    const double age = now - started;
    // Rises over the first 0.15 seconds and falls over the last 0.32: an episode of 1.07 seconds
    // starts to fade at 0.75.
    const double env = ease(age / 0.15) * ease((duration - age) / 0.32) * strength;

    EyeExpression target;
    double blinkTarget = 0;
    if (sleeping) {
        if (lastLook == Look::peek && env > 0) {
            target.peek = env;
            target.glance = env * side;
            // Set directly, as a side cannot be blended; it stays while the peek fades.
            current.peekSide = side;
        }
    } else {
        // Energy of 0.59 or more adds no sleepiness; 0.34 gives 0.3.
        double sleepyBase = clamp((0.59 - mind.energy) * 1.2);
        double up = largest({0.92 * pose.lookUp, 0.66 * pose.hello, 0.36 * pose.attend, 0.52 * pose.testPaw,
                             0.82 * pose.fall, 0.64 * pose.dizzy, 0.84 * pose.lift});
        double content = largest({0.84 * pose.purr, 0.52 * pose.roll, 0.55 * pose.bite});
        const double playTerm = playingNow ? 0.19 + 0.36 * mind.curiosity + 0.32 * pose.crawl : 0;
        double intent = largest({pose.windup, 0.86 * pose.huntReach, 0.62 * pose.swat,
                                 0.45 * std::abs(pose.edgeLean), playTerm});
        double cross = pose.whirlWeight > 0 ? 0.72 * pose.whirlWeight * (1 - mind.patience) : 0;
        double glanceTarget = 0;
        // The look is merged by maximum, so it never weakens what the pose already asks for and
        // the two do not add up.
        if (env > 0 && lastLook) {
            switch (*lastLook) {
                case Look::wide: up = std::max(up, env); break;
                case Look::soften: content = std::max(content, env); break;
                case Look::lockOn: intent = std::max(intent, env); break;
                case Look::sidelong:
                    cross = std::max(cross, env);
                    glanceTarget = env * side;
                    break;
                case Look::slowBlink:
                    sleepyBase = std::max(sleepyBase, 0.55 * env);
                    // The lids close between 0.1 and 0.3 seconds and open again between 0.43 and
                    // 0.76, whatever the length of the episode.
                    blinkTarget = ease((age - 0.1) / 0.2) * ease((0.76 - age) / 0.33);
                    break;
                case Look::scan:
                    glanceTarget = env * side;
                    up = std::max(up, 0.33 * env);
                    break;
                // Left over from a sleeping episode; it has no effect once the pet is awake.
                case Look::peek: break;
            }
        }
        // Intent, alertness, a pounce or being in the air holds the blink back.
        blinkTarget *= 1 - clamp(largest({intent, pose.alert, pose.pounce, pose.air}));

        // Annoyance and contentment push curiosity aside, and all three push focus aside. With up
        // 0.8, content 0.5, cross 0 and intent 1, curious is 0.4 and focused is 0.5.
        const double curiousTarget = (1 - std::max(cross, content)) * up;
        target.annoyed = cross;
        target.pleased = content;
        target.curious = curiousTarget;
        target.sleepy = (1 - clamp(largest({intent, up, pose.alert, pose.air}))) * sleepyBase;
        target.focused = (1 - largest({cross, content, 0.68 * curiousTarget})) * intent;
        target.glance = glanceTarget;
    }

    // The exponential makes the smoothing independent of the frame rate: a step of 0.05 seconds
    // covers about half of the gap, the same as two steps of 0.025.
    const double k = 1 - std::exp(-14 * dt);
    current.annoyed = mix(current.annoyed, target.annoyed, k);
    current.pleased = mix(current.pleased, target.pleased, k);
    current.curious = mix(current.curious, target.curious, k);
    current.sleepy = mix(current.sleepy, target.sleepy, k);
    current.focused = mix(current.focused, target.focused, k);
    current.glance = mix(current.glance, target.glance, k);
    // Closing follows the target at once; only the opening is slowed.
    current.blink = std::max(blinkTarget, std::exp(-24 * dt) * current.blink);
    // Waking drops the peek immediately instead of fading it.
    current.peek = sleeping ? mix(current.peek, target.peek, k) : 0;

    // The extra 0.23 seconds let the smoothed weights settle after the envelope has ended.
    animating = age < duration + 0.23 || current.peek > 0.002;
    return current;
}

}  // namespace quillbox
