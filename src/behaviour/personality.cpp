/*
 * Turns slow traits and short-term memory into decisions. Context from `ambient` shifts the
 * targets that `advance` eases the traits toward, and the questions read those traits through
 * `temper` or `steadiness`, draw a number and usually write back to the traits or the memory, so
 * each answer colours later ones. `choose` does the most: it filters the stimulus, weighs
 * candidate responses, picks one and stores the timing its caller needs. Draws advance stored
 * seeds, so replaying a pet needs the same calls with the same values in the same order.
 */
#include "behaviour/personality.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "behaviour/random.h"
#include "model/math.h"

namespace quillbox {

namespace {

// One trait eased toward its (clamped) target with time constant tau.
double drift(double value, double target, double tau, double dt) {
    // The exponential makes the easing independent of frame rate: after tau seconds about 63% of
    // the gap is closed, whether that took ten frames or a hundred. Clamping the target lets
    // callers pass sums that fall outside the trait range.
    return mix(value, clamp(target), 1 - std::exp(-dt / tau));
}

struct Candidate {
    Response response;
    double weight;
};

// At most seven candidates per stimulus; one more is a mistake in the table, caught by the
// assertion in tests and left out in a release build rather than written past the end.
struct Candidates {
    // A bored pet fills all seven slots, so an eighth response there needs a larger array.
    std::array<Candidate, 7> items{};
    std::size_t count = 0;
    void add(Response r, double w) {
        assert(count < items.size());
        if (count < items.size()) items[count++] = {r, w};
    }
};

// Relative pull of each stimulus on a sleeping pet, scaled by `choose` before it competes with
// staying asleep. With social at 0.55, `windowGone` gives 0.85 * 180 = 153 before `drive`, against
// 78 for `ignore` and 17 for `twitch`; `pointer` gives only 1.7.
double wakeWeight(Stimulus stimulus) {
    switch (stimulus) {
        case Stimulus::near: return 18;
        case Stimulus::pointer: return 2;
        case Stimulus::typing: return 2;
        case Stimulus::windowMoved: return 6;
        case Stimulus::windowGone: return 180;
        case Stimulus::newWindow: return 6;
        case Stimulus::bored: return 14;
    }
    return 0;
}

}  // namespace

// The offsets are the default trait values, so a fresh pet scores exactly 1 and the questions run
// at their plain odds. Changing a default without its offset here shifts every answer.
double Personality::temper() const {
    return 1 + 0.35 * (mood - 0.68) + 0.52 * (energy - 0.84) + 0.35 * (curiosity - 0.5) + 0.28 * (patience - 0.82);
}

// Leaves curiosity out because `choose` already multiplies by 1 + curiosity and would otherwise
// count it twice.
double Personality::steadiness() const {
    return 1 + 0.35 * (mood - 0.68) + 0.52 * (energy - 0.84) + 0.28 * (patience - 0.82);
}

void Personality::ambient(int hour, std::optional<double> battery, std::optional<bool> charging) {
    if (hour >= 0 && hour <= 5) {
        night = 1;
    } else if (hour == 22 || hour == 23) {
        night = 0.7;
    } else if (hour == 21 || hour == 6) {
        night = 0.35;
    } else {
        night = 0;
    }
    // An unknown charging state compares unequal to true and is handled like running on battery.
    if (charging == true) {
        pluggedIn = battery.has_value();
        lowBattery = 0;
    } else {
        pluggedIn = false;
        // Rises from 0 at a 25% charge to 1 at 5%; a charge of 15% gives (0.25 - 0.15) / 0.2 =
        // 0.5. An absent level counts as not low.
        lowBattery = battery ? clamp((0.25 - *battery) / 0.2) : 0;
    }
}

void Personality::advance(double dt, Activity activity) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0)) return;
    // Shared tiredness from the hour and the battery, 0.66 at most. It can push an energy target
    // below zero, as in 0.15 - 0.66 for a running pet, which `drift` clamps.
    const double x = 0.36 * night + 0.30 * lowBattery;

    switch (activity) {
        case Activity::roll:
        case Activity::roam:
        case Activity::follow:
        case Activity::feed:
        case Activity::home:
        case Activity::climb:
        case Activity::leap:
            energy = drift(energy, (pluggedIn ? 0.24 : 0.15) - x, 38, dt);
            break;
        case Activity::eat:
            energy = drift(energy, 1, 7, dt);
            break;
        case Activity::sleep:
            // Sleep restores energy almost fully even in the worst context: 1 - 0.24 * 0.66 is
            // about 0.84.
            energy = drift(energy, 1 - 0.24 * x, 28, dt);
            break;
        default:
            energy = drift(energy, (pluggedIn ? 0.93 : 0.84) - x, pluggedIn ? 28 : 90, dt);
            break;
    }

    if (activity == Activity::eat) {
        mood = drift(mood, 1, 4, dt);
    } else {
        mood = drift(mood, 0.64 + 0.09 * social - 0.16 * lowBattery, 80, dt);
    }

    if (activity == Activity::eat) {
        patience = drift(patience, 1, 5, dt);
    } else if (activity == Activity::sleep) {
        patience = drift(patience, 1, 12, dt);
    } else {
        patience = drift(patience, 0.75 + 0.22 * social, 28, dt);
    }

    if (activity == Activity::sleep) {
        curiosity = drift(curiosity, 0.25, 17, dt);
    } else {
        curiosity = drift(curiosity, 0.49 + 0.22 * social - 0.14 * night, 17, dt);
    }
}

bool Personality::chance(LifeCue cue, double base, double now) {
    // Must be read before the two assignments below overwrite the memory. The memory is updated
    // even when the answer turns out to be no, so refused cues also count as repeats.
    const bool repeat = lastCue == cue && now - lastCueTime < 9;
    lastCue = cue;
    lastCueTime = now;

    // With social at 0.55 the factor a * social + b is close to 1 for most cues (0.61 * 0.55 +
    // 0.66 = 0.9955) and about 1.11 for `returning`.
    double a = 0.61;
    double b = 0.66;
    switch (cue) {
        case LifeCue::idle: a = 0.2; b = 0.88; break;
        case LifeCue::returning: a = 0.48; b = 0.85; break;
        case LifeCue::power: a = 0.2; b = 0.88; break;
        case LifeCue::play:
        case LifeCue::petting:
        case LifeCue::typing:
        case LifeCue::window: break;
    }

    const double patienceBefore = patience;
    // For a fresh pet, `play` with base 0.5 gives about 0.50, or 0.40 when repeated within nine
    // seconds. The cap of 0.96 leaves room for a refusal however good the temper. The value is
    // fixed before the nudges below, so a cue affects later answers and not its own.
    const double p = clamp(std::max(temper(), 0.16) * base * (a * social + b) * (repeat ? 0.8 : 1), 0, 0.96);
    const double u = splitMixDraw(cueSeed);
    const bool answer = p > u;

    switch (cue) {
        case LifeCue::idle:
        case LifeCue::power:
            break;
        case LifeCue::returning:
            curiosity = clamp(curiosity + 0.18);
            mood = clamp(mood + 0.08 * social);
            break;
        case LifeCue::play:
        case LifeCue::petting:
        case LifeCue::typing:
        case LifeCue::window: {
            const double weight = (cue == LifeCue::play || cue == LifeCue::petting) ? 1 : 0.35;
            const double step = repeat ? 0.16 : 0.05;
            // A first `play` costs 0.769 * 0.05, about 0.04 of patience, and a repeat about 0.12.
            // Typing and window cues cost 35% of that.
            patience = clamp(patience - (1 - 0.42 * social) * step * weight);
            curiosity = clamp(curiosity + (repeat ? -0.11 : 0.09));
            // Tests the patience from before this cue, since the line above has already lowered
            // it. An impatient pet loses mood on a repeat and gets no petting or play bonus.
            if (repeat && patienceBefore < 0.35) {
                mood = clamp(mood - 0.07 * weight);
            } else if (cue == LifeCue::petting) {
                mood = clamp(mood + 0.09);
            } else if (cue == LifeCue::play) {
                mood = clamp(mood + 0.03);
            }
            // Only a game that really starts costs energy, while the other nudges apply whatever
            // the answer.
            if (cue == LifeCue::play && answer) energy = clamp(energy - 0.035);
            break;
        }
    }
    return answer;
}

bool Personality::frustrated(int misses) {
    // A first miss costs about 0.02 of patience, a later one about 0.1.
    patience = clamp(patience - (1 - 0.3 * social) * (misses == 1 ? 0.025 : 0.115));
    if (misses < 2) return false;
    // Uses the patience just lowered. A second miss that leaves it at 0.72 gives 0.08 * 0.55 +
    // 0.57, about 0.61; each further miss adds 0.3, and from the third on the cap rises to 1.
    const double q = clamp((0.8 - patience) * 0.55 + (misses - 2) * 0.3 + 0.57, 0.01, misses == 2 ? 0.94 : 1);
    return q > splitMixDraw(cueSeed);
}

Response Personality::rubResponse() {
    // One draw decides between three bands. At steadiness 1, below 0.6 is `roll`, above 0.88 is
    // `stretch` and the part between is `glance`. The cap of 0.86 stays under 0.88 so that
    // `glance` keeps a band.
    const double w = std::min(0.86, 0.6 * steadiness());
    const double u = splitMixDraw(seed);
    if (w > u) return Response::roll;
    if (u > 0.88) return Response::stretch;
    return Response::glance;
}

Response Personality::choose(Stimulus stimulus, bool sleeping, double now) {
    // Cleared before the gates, so an ignored stimulus leaves no timing from an earlier reaction.
    // The gates return before any memory is written or number drawn.
    reactionDelay = 0;
    attentionSpan = 0;
    if (sleeping && stimulus == Stimulus::typing) return Response::ignore;
    if (now < quietUntil && stimulus != Stimulus::windowGone) return Response::ignore;

    // The first stimulus has no predecessor and gets a gap of 0; a clock that ran backwards is
    // also held at 0.
    const double gap = std::max(0.0, now - lastTime.value_or(now));
    const double novelty = (lastStimulus == stimulus && gap < 5) ? -0.055 : 0.13;
    lastTime = now;
    lastStimulus = stimulus;
    // Fatigue recovers here and not in `advance`, by the whole time since the last ungated
    // stimulus, and four times faster asleep.
    fatigue *= std::exp(-gap / (sleeping ? 6 : 24));

    const double d1 = splitMixDraw(seed);
    curiosity = clamp(0.5 + (curiosity - 0.5) * std::exp(-gap / 8) + novelty + 0.21 * (d1 - 0.5));

    // Full fatigue still leaves 38% of the drive. A fresh, rested pet with curiosity 0.5 gets 0.75
    // * 1.5 = 1.125.
    const double drive = (1 - 0.62 * fatigue) * 0.75 * (1 + curiosity) * std::max(steadiness(), 0.16);
    const double s = social;

    Candidates list;
    if (sleeping) {
        list.add(Response::ignore, 78);
        list.add(Response::twitch, 17);
        list.add(Response::wake, (0.3 + s) * wakeWeight(stimulus));
    } else {
        switch (stimulus) {
            case Stimulus::near:
                list.add(Response::ignore, 31 - 24 * s);
                list.add(Response::glance, 30);
                list.add(Response::twitch, 17);
                list.add(Response::swipe, 5 + 43 * s);
                list.add(Response::startle, 9 + 6 * s);
                break;
            case Stimulus::pointer:
                list.add(Response::ignore, 62 - 48 * s);
                list.add(Response::glance, 29);
                list.add(Response::twitch, 11);
                // The cube makes following depend steeply on sociability: 0.55 gives a weight of
                // about 14.6, where 1 would give 88.
                list.add(Response::follow, 88 * s * s * s);
                break;
            case Stimulus::typing:
                list.add(Response::ignore, 50 - 27 * s);
                list.add(Response::glance, 29);
                list.add(Response::twitch, 27);
                list.add(Response::swipe, 2 + 10 * s);
                break;
            case Stimulus::windowMoved:
                list.add(Response::ignore, 42 - 21 * s);
                list.add(Response::glance, 30);
                list.add(Response::twitch, 22);
                list.add(Response::startle, 12);
                break;
            case Stimulus::windowGone:
                // There is no `ignore` candidate here, and this stimulus also passes the quiet
                // period and the travel hold, because the pet's footing may be what vanished.
                list.add(Response::glance, 15);
                list.add(Response::startle, 30);
                list.add(Response::stretch, 12);
                list.add(Response::leap, 18 + 58 * s);
                break;
            case Stimulus::newWindow:
                list.add(Response::ignore, 44 - 29 * s);
                list.add(Response::glance, 25);
                list.add(Response::twitch, 12);
                list.add(Response::leap, 83 * s);
                break;
            case Stimulus::bored:
                list.add(Response::ignore, 12);
                list.add(Response::glance, 10);
                list.add(Response::twitch, 10);
                list.add(Response::stretch, 20);
                list.add(Response::wash, 18);
                list.add(Response::roll, 14);
                list.add(Response::nap, 42 - 21 * s + 48 * fatigue);
                break;
        }
    }

    const bool travelHeld = now < travelAfter && stimulus != Stimulus::windowGone;
    const bool recentAction = lastAction.has_value() && now - lastActionTime < 7;
    double total = 0;
    for (std::size_t i = 0; i < list.count; ++i) {
        Candidate& c = list.items[i];
        switch (c.response) {
            case Response::ignore:
                // Tired or impatient pets ignore more, whereas the active responses below shrink
                // with fatigue through `drive`.
                c.weight *= 1 + fatigue + std::max(0.0, 0.82 - patience);
                break;
            case Response::glance:
            case Response::twitch:
            case Response::wash:
                break;
            case Response::swipe:
            case Response::stretch:
            case Response::roll:
            case Response::startle:
            case Response::wake:
                c.weight *= drive;
                break;
            case Response::follow:
            case Response::leap:
                c.weight = travelHeld ? 0 : c.weight * drive;
                break;
            case Response::nap:
                c.weight *= night + 1 + 2 * std::max(0.0, 0.84 - energy);
                break;
        }
        // Damps an immediate repetition of the same response. `ignore` is never stored as the last
        // action and so is never damped.
        if (recentAction && c.response == *lastAction) c.weight *= 0.28;
        total += c.weight;
    }

    // Walks the weights until the drawn share is used up. The strict comparison means a weight of
    // 0, such as a held `leap`, cannot be picked; if rounding leaves a remainder, `ignore` stands.
    double pick = splitMixDraw(seed) * total;
    Response choice = Response::ignore;
    for (std::size_t i = 0; i < list.count; ++i) {
        const Candidate& c = list.items[i];
        pick -= c.weight;
        if (pick < 0) {
            choice = c.response;
            break;
        }
    }

    // Applies to `ignore` as well, so the next 0.35 to 0.7 seconds of stimuli are dropped
    // whichever way the choice went.
    quietUntil = now + 0.35 + 0.35 * splitMixDraw(seed);
    if (choice == Response::ignore) return choice;

    lastAction = choice;
    lastActionTime = now;
    // A startle begins within 0.16 seconds, other reactions within 0.53.
    reactionDelay = 0.07 + splitMixDraw(seed) * (choice == Response::startle ? 0.09 : 0.46);
    attentionSpan = 0.55 + 1.15 * splitMixDraw(seed);

    switch (choice) {
        case Response::swipe:
        case Response::stretch:
        case Response::startle:
            fatigue = std::min(1.0, fatigue + 0.11);
            break;
        case Response::follow:
        case Response::leap:
            attentionSpan += 1.6 * splitMixDraw(seed) + social;
            // The hold starts counting after the trip's own delay and duration, then adds 0.81
            // seconds plus up to 1.4, so trips do not follow each other directly.
            travelAfter = now + reactionDelay + attentionSpan + 1.8 * (1 - social) + 1.4 * splitMixDraw(seed);
            fatigue = std::min(1.0, fatigue + 0.23);
            break;
        default:
            break;
    }
    return choice;
}

}  // namespace quillbox
