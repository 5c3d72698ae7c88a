// The world around the desktop: the hour and the power state (night, a low battery, the
// cable plugged in) and scrolling anywhere on the pet's screen.
#include <algorithm>
#include <cmath>
#include <limits>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// These reactions turn slow outside signals into short behaviours. The ambient samples are
// compared with flags kept in daily, so the pet reacts when night, a low battery or the cable
// begins, not for as long as it lasts. Scrolling instead opens a brief window in which events add
// to a speed. Both ask canRespond or canPlayNow before touching the activity, and both roll
// mind.chance to vary the outcome. The old flags must be read before the new ones are stored, or
// no change could be seen.
void Pet::ambient(int hour, std::optional<double> battery, std::optional<bool> charging) {
    const double s = scale;
    const double t = now();
    if (battery && !(std::isfinite(*battery) && *battery >= 0 && *battery <= 1)) battery = std::nullopt;
    const bool wasNight = daily.night;
    const bool wasLow = daily.low;
    const std::optional<bool> wasPlugged = daily.plugged;
    mind.ambient(hour, battery, charging);
    daily.night = hour <= 5 || hour >= 22;
    // Two thresholds stop the flag flickering: at 0.22 a pet already low stays low, while one that
    // was not low stays so until 0.20. A missing reading or a known charger clears it.
    daily.low = battery && *battery <= (wasLow ? 0.24 : 0.20) && charging != true;
    daily.plugged = charging;
    if (!daily.ambientReady) {
        // The first sample only sets the flags.
        daily.ambientReady = true;
        daily.lastInput = t;
        daily.lastEngagement = t;
        return;
    }
    // The flags are already stored here, so a change that happens during manual sleep is used up
    // and not replayed on waking.
    if (manualSleep) return;

    // An unknown earlier state does not equal false, so only a known unplugged sample followed by
    // a plugged one counts.
    if (charging == true && wasPlugged == false) {
        // Waking first leaves the activity idle, which canPlayNow accepts; sleep it would refuse.
        if (activity == Activity::sleep) wake();
        if (!canPlayNow()) return;
        daily.powerUntil = t + 2.2;
        if (mind.chance(LifeCue::power, 0.76, t)) {
            const ClosedRange r = range();
            // With a range of 0 to 1000 and scale 1, a pet at 700 aims for 618 and one at 300 for
            // 382.
            const double target =
                clamp(center.x + (center.x > (r.lower + r.upper) / 2 ? -82 : 82) * s, r.lower, r.upper);
            if (!free || holdForLure || std::fabs(target - center.x) <= 40 * s) {
                waveHello();
            } else {
                // A step toward the middle of the walkable stretch.
                double lo = r.lower;
                double hi = r.upper;
                const bool onWindow = footing == Footing::lower || footing == Footing::shelf ||
                                      footing == Footing::wall || footing == Footing::upper;
                if ((footing == Footing::upper || lowCeiling()) && onWindow && focus) {
                    // Without a stretch under the window the limits collapse to the pet's own x,
                    // so dx becomes 0 and it stays put.
                    const ClosedRange rim = stretchUnder(*focus, footing).value_or(ClosedRange{center.x, center.x});
                    lo = rim.lower;
                    hi = rim.upper;
                }
                const double x = clamp(target, lo, hi);
                const double dx = x - center.x;
                plannedPounce = std::nullopt;
                double limit = 216 * s;
                const bool sameWay = activity == Activity::roam && summoned && goal &&
                                     (std::fabs(dx) < 1 || (dx < 0) == (goal->x - center.x < 0));
                if (sameWay) {
                    limit += std::fabs(goal->x - center.x);
                    arrival = Arrival::pause();
                } else {
                    // This has to precede the assignments below, because it clears goal, summoned,
                    // briskUntil and wantsBound.
                    interrupt(3);
                    approachTravel = 0;
                }
                const double goalX = center.x + clamp(dx, -limit, limit);
                holdForLure = std::fabs(dx) > limit + 0.1;
                summoned = true;
                briskUntil = t + 1.45;
                wantsBound = std::fabs(goalX - center.x) > 200 * s;
                earTime = t;
                lookUntil = t + 0.9;
                focusPoint = Point{x, screen.minY() + 84 * s};
                destination = Footing::lower;
                if (footing != Footing::shelf) localControl = std::nullopt;
                if (lowCeiling()) {
                    squeezeSince = std::numeric_limits<double>::infinity();
                }
                // With under one scaled unit to travel beneath a low ceiling, a glance replaces
                // the walk.
                if (lowCeiling() && std::fabs(goalX - center.x) < s) {
                    glanceUp(Point{x, center.y});
                    settle();
                } else {
                    activity = Activity::roam;
                    goal = Point{goalX, center.y};
                }
            }
        } else if (onSurface() && !lowCeiling()) {
            stop(2.05);
            sleepAfter = false;
            wave = 0;
            love = 0;
            stretchFromFloor = pose.lie > 0.76;
            activity = Activity::stretch;
        }
        lookAt(center + Point{0, 150 * s}, 0.8);
        return;
    }

    if (!canPlayNow()) return;
    if (!((daily.low && !wasLow) || (daily.night && !wasNight))) return;
    daily.curlUntil = t + 2.2;
    if (mind.chance(LifeCue::power, 0.5, t)) {
        if (onSurface() && !lowCeiling()) {
            stop(2.05);
            wave = 0;
            love = 0;
            // At night the stretch leads into sleep; a battery running low by day gives the
            // stretch alone.
            sleepAfter = daily.night;
            stretchFromFloor = pose.lie > 0.76;
            activity = Activity::stretch;
        }
    } else if (onSurface()) {
        stop(5);
        wave = 0;
        love = 0;
        activity = Activity::rest;
        cooldown = 1.2;
    }
}

void Pet::scroll(double amount, Point point) {
    const double t = now();
    if (!std::isfinite(amount) || std::fabs(amount) <= 0.1 || !screenContains(point)) return;
    // Input is noted even when the pet is too busy to react, and alertUntil later keeps night
    // alone from lengthening a quiet nap in sleep().
    daily.lastInput = t;
    daily.alertUntil = t + 40;
    if (!canRespond() || isSoloOuting()) return;
    // A scroll at t = 100 opens a window until 101.35, and the next can open at 106.5; events
    // between those two times leave the speed alone.
    if (t >= daily.nextScroll) {
        daily.nextScroll = t + 6.5;
        daily.scrollUntil = t + 1.35;
        daily.scrollForce = mind.chance(LifeCue::window, 0.62, t) ? 1 : 0.58;
        pending = std::nullopt;
        earTime = t;
        lookUntil = t + 0.6;
        focusPoint = point;
    }
    if (t < daily.scrollUntil) {
        const double side = point.x < center.x ? -1 : 1;
        // At full force, large positive scrolls to the right of the pet add 9 each: 9, 18, then 22
        // at the cap. The same scrolls on its left push the other way.
        daily.scrollSpeed =
            clamp(daily.scrollSpeed + 9 * daily.scrollForce * clamp(amount / 22, -1, 1) * side, -22, 22);
    }
}

}  // namespace quillbox
