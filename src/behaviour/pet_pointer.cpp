// Answers to the pointer without clicks: strokes and rubs on the body and tail, a resting
// pointer, play near the head, and the waving and shaking gestures.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Runs in two halves: first the greeting and the gesture recogniser, which also work away from the
// body, then strokes and rubs on it. Nearly everything in the second half is measured from
// brushPoint, so each exit after the first half writes it; an exit that left it stale would make
// the next step look like a long stroke.
void Pet::strokePointer(Point p, bool onBody, bool enabled, bool onTail) {
    const double s = scale;
    const double t = now();
    const auto store = [&] {
        brushPoint = p;
        brushContact = true;
    };

    bool resetRecogniser = false;
    if (!enabled) {
        nuzzleReady = false;
        rubStart = std::nullopt;
        rubTravel = 0;
        resetRecogniser = true;
    } else if (!onBody) {
        // Leaving the body ends the rub but keeps the recogniser's samples, since passes and
        // circles happen beside the pet.
        nuzzleReady = false;
        rubStart = std::nullopt;
        rubTravel = 0;
    } else if (!brushContact) {
        rubStart = std::nullopt;
        rubTravel = 0;
    }
    if (!resetRecogniser && !screen.contains(p)) resetRecogniser = true;

    if (!resetRecogniser) {
        // The user comes back after a pause.
        if (brushPoint && length(p - *brushPoint) > 1) {
            const double dist = length(p - center);
            // Read before lastInput is overwritten on the next line; afterwards the pause would
            // come out as zero.
            const double since = t - daily.lastInput;
            daily.lastInput = t;
            daily.alertUntil = t + 40;
            if (dist < 200 * s && since > 28 && daily.ambientReady && !manualSleep && onSurface() && !pursuit &&
                !isSoloOuting() && !usingToy) {
                if (activity == Activity::sleep) wake();
                // Asked once: the greeting itself makes the pet unable to play.
                if (canPlayNow()) {
                    if (mind.chance(LifeCue::returning, 0.72, t)) {
                        if (pose.lie > 0.5) {
                            stretch(false);
                        } else {
                            waveHello();
                        }
                    }
                    lookAt(center + Point{45 * facing, 125} * s, 1.6);
                }
            }
        }
        // Samples are relative to the pet's center and divided by scale, so a gesture measures the
        // same at every pet size.
        if (canRespond() && !isSoloOuting()) {
            if (const auto motion = daily.pointer.sample((p - center) * (1 / s), t)) playNearPointer(*motion, p);
        }
    } else {
        daily.pointer = PointerPlay();
    }

    if (manualSleep || pursuit || tease.started || turnAt) {
        brushPoint = enabled ? std::optional(p) : std::nullopt;
        brushContact = onBody && enabled;
        return;
    }
    if (!enabled) {
        strokeLength = 0;
        brushPoint = std::nullopt;
        brushContact = false;
        return;
    }
    // Must come before lastStroke is renewed below, or a pause would never be noticed. After 0.64
    // s without movement the stroke counts from zero.
    if (t - lastStroke > 0.64) strokeLength = 0;
    const bool strokable = activity == Activity::idle || activity == Activity::sit || activity == Activity::roam ||
                           activity == Activity::follow || activity == Activity::rest ||
                           activity == Activity::sleep;
    if (!onBody || play || hunt || summoned || greeting != 0 || love != 0 || washing != 0 || !strokable) {
        brushPoint = p;
        brushContact = onBody;
        return;
    }
    if (pending && (pending->event == Stimulus::near || pending->event == Stimulus::pointer)) pending = std::nullopt;
    near = true;
    if (!brushPoint) {
        store();
        return;
    }

    const double step = length(p - *brushPoint) / s;
    const double dxs = (p.x - brushPoint->x) / s;
    // Steps up to 0.12 units count as a resting pointer, and steps of 120 or more as a jump rather
    // than a stroke.
    const bool moving = 0.12 < step && step < 120;
    if (moving) {
        if (t - lastStroke > 0.18 || !rubStart) {
            rubStart = t;
            rubTravel = 0;
        }
        lastStroke = t;
        // One step adds at most 36 units, and at most 6 when the pointer has just come onto the
        // body, because part of that step lay outside it.
        rubTravel += std::min(brushContact ? 36.0 : 6.0, step);
    }
    // A deliberate rub needs 25 units over at least 0.16 s. Three steps of 10 units, 0.09 s apart,
    // qualify on the third: 30 units after 0.18 s.
    const bool qualifies = rubTravel >= 25 && step > 0.12 && t - rubStart.value_or(t) >= 0.16 && step < 120;
    if (usingToy) {
        if (!qualifies) {
            store();
            return;
        }
        interrupt(2.5);
        if (!lowCeiling()) {
            activity = Activity::sit;
            sitClock = 0.52;
        }
        // The current step is taken off because the stroke code below adds it again: travel 30
        // with a step of 10 stores 20, which then becomes 30.
        strokeLength = std::max(0.0, rubTravel - std::min(36.0, step));
        engage();
    } else if (isSoloOuting()) {
        if (!qualifies) {
            store();
            return;
        }
        strokeLength = std::max(0.0, rubTravel - std::min(36.0, step));
        engage();
    } else if (qualifies) {
        engage();
    }

    // The tail.
    if (onTail && step >= 1 && t >= daily.nextTail && canPlayNow()) {
        daily.nextTail = t + 2.8;
        facing = center.x > p.x ? -1 : 1;
        pose.side = facing;
        lookAt(p, 1.1);
        if (mind.chance(LifeCue::petting, 0.68, t)) {
            daily.reachUntil = t + 0.78;
            daily.neighborSide = facing;
        } else {
            tapTime = t;
        }
        // A touch on the tail doesn't count toward the stroke that leads to a nuzzle or a roll.
        strokeLength = 0;
        nuzzleReady = false;
        store();
        return;
    }

    // A resting pointer after a stroke: a nuzzle.
    if (step <= 0.12 && nuzzleReady && t - lastStroke >= 0.46) {
        // Cleared before the checks, so one stroke gives at most one nuzzle attempt, even if the
        // pet is asleep or nuzzled under 3 s ago.
        nuzzleReady = false;
        if (activity != Activity::sleep && t - nuzzleAt > 3) {
            engage();
            nuzzleAt = t;
            touchSide = clamp((p.x - center.x) / (24 * s), -1, 1);
            touchUntil = t + 1.25;
            quietUntil = t + 2;
            earTime = t;
        }
    }
    if (!moving) {
        store();
        return;
    }

    // A stroke.
    strokeLength += std::min(brushContact ? 36.0 : 6.0, step);
    lastStroke = t;
    nextPointer = t + 1.4;
    pointerTravel = 0;
    cooldown = std::max(cooldown, 1.1);
    if (strokeLength < 5) {
        store();
        return;
    }
    if (activity == Activity::roam || activity == Activity::follow) {
        // A walking pet keeps going until the stroke reaches 25 units, so brushing past it does
        // not halt it. The length is carried over stop so the same stroke goes on counting.
        if (strokeLength < 25) {
            store();
            return;
        }
        const double kept = strokeLength;
        stop(5);
        strokeLength = kept;
    }
    if (strokeLength >= 24 && t > daily.nextRub) {
        if (t - strokedAt > 2.8 && activity != Activity::sleep) strokedAt = t;
        // The answer is not used; asking moves the traits.
        mind.chance(LifeCue::petting, 0.53, t);
        daily.nextRub = t + 1.45;
    }
    nuzzleReady = 10 <= strokeLength && strokeLength < 112;
    wave = 0;
    if (t > touchUntil) earTime = t;
    // Blends the direction of movement with the pointer's place on the body: a move straight
    // right, 18 units right of center, gives 0.32 + 0.5 = 0.82.
    touchSide = clamp(0.32 * dxs / step + (p.x - center.x) / (36 * s), -1, 1);
    touchUntil = t + 0.44;
    // A sleeping pet still gets the touch times set above, but nothing from here on, so a stroke
    // neither prolongs its activity nor rolls it over.
    if (activity == Activity::sleep) {
        store();
        return;
    }
    remaining = std::max(remaining, 3.5);
    quietUntil = t + 2;
    if (lowCeiling()) {
        store();
        return;
    }
    // Needs 126 units of stroke, and the count restarts at zero, so a second answer takes another
    // 126 units as well as the 5.4 s wait.
    if (strokeLength >= 126 && pose.tight < 0.1 && t >= nextRoll) {
        nextRoll = t + 5.4;
        strokeLength = 0;
        switch (mind.rubResponse()) {
            case Response::stretch: stretch(false); break;
            case Response::roll: rollOver(); break;
            default:
                touchUntil = t + 1.12;
                earTime = t;
                break;
        }
    }
    store();
}

void Pet::playNearPointer(PointerPlay::Motion motion, Point p) {
    const double s = scale;
    const double t = now();
    if (t < daily.nextPlay) return;
    daily.nextPlay = t + 1.6;
    const double dx = (p.x - center.x) / s;
    const bool left = dx < 0;
    const ClosedRange r = range();
    // Free distance on the pointer's side only; the hunt and the approach below are given up when
    // it is too short.
    const double room = left ? center.x - r.lower : r.upper - center.x;
    const bool likes = mind.chance(LifeCue::play, 0.65, t);
    lookAt(p, 0.95);
    if (lowCeiling()) {
        glanceUp(p);
        return;
    }
    if (motion == PointerPlay::Motion::circle) {
        engage();
        daily.spinAt = t;
        daily.nextPlay = t + 2.4;
        if (likes) tapTime = t;
        lookAt(center + Point{0, 180 * s}, 0.62);
        return;
    }
    const double dir = left ? -1 : 1;
    const double roomU = room / s;
    if (motion == PointerPlay::Motion::pass) {
        facing = dir;
        if (likes && roomU >= 18 && t > nextHunt && bounds().maxY() - center.y > 22 * s) {
            const double dy = p.y - center.y;
            rest();
            nextHunt = t + 4;
            const double a = std::fabs(dx);
            // The pounce goes 85 to 132 units sideways whatever the pointer's distance: a pointer
            // 60 units to the left gives -85.
            const double reach = dir * (a <= 85 ? 85 : a > 132 ? 132 : a);
            const double rise = clamp(dy / s, -42, 48);
            hunt = Hunt{center + Point{reach, rise} * s, 0, 0, 0, std::nullopt, std::nullopt, true};
            quietUntil = t + 2.3;
        } else {
            daily.neighborSide = dir;
            daily.reachUntil = t + 0.58;
        }
        return;
    }
    // The pointer comes closer.
    facing = dir;
    if (likes && free && !holdForLure && roomU > 30) {
        // The walk ends 58 units short of the pointer and covers at most 216: a pointer 100 units
        // away gives a walk of 42 if there is room.
        const double dist = std::min({std::fabs(dx) - 58, 216.0, roomU});
        interrupt(2.2);
        activity = Activity::follow;
        shakeAim = p;
        goal = Point{center.x + dir * dist * s, center.y};
    } else {
        rest();
        daily.curlUntil = t + 0.85;
        tapTime = t;
    }
}

// A wave gets a wave back. Any other gesture within the radius draws the pet toward it, or a wave
// where the walk would be too short or the gesture too far above or below.
void Pet::react(const PointerGesture& gesture) {
    const double s = scale;
    const double t = now();
    const bool calm = activity == Activity::idle || activity == Activity::sit || activity == Activity::roam ||
                      activity == Activity::follow || activity == Activity::rest;
    if (!onSurface() || play || tease.started || turnAt || hunt || manualSleep || summoned || !(t > 1) ||
        !(t > touchUntil) || greeting != 0 || !(pose.hello < 0.05) || washing != 0 || love != 0 || !calm)
        return;
    const Point g = gesture.point;
    const double dx = g.x - center.x;
    const double dy = g.y - center.y;
    const double d = std::hypot(dx, dy);
    const auto waveBack = [&] {
        if (d < std::max(210 * s, 150.0) && t >= greetAfter && !shakeAim) {
            engage();
            greetAfter = t + 4;
            waveHello();
        }
    };
    if (gesture.kind == PointerGesture::Kind::wave) {
        waveBack();
        return;
    }
    if (!screen.contains(g) || d > gestureRadius()) return;
    const double a = std::fabs(dx) / s;
    // Distance kept from the gesture point. At 200 units away it is 82 and the walk is 118; at 50
    // it is 60, which leaves no walk and leads to a wave.
    const double keep = clamp(0.48 * a, 60, 82);
    const double travel = a - keep;
    double step = (travel > 0 ? std::min(216.0, travel) : 0) * s;
    if (dx < 0) step = -step;
    const ClosedRange r = range();
    // Clamped before the 32-unit test, so a pet already at the end of its range waves instead of
    // taking a tiny step.
    const double x = clamp(center.x + step, r.lower, r.upper);
    if ((std::fabs(dy) / s <= 165 || lowCeiling()) && std::fabs(x - center.x) >= 32 * s) {
        // An approach already under way keeps its first aim.
        if (shakeAim) return;
        engage();
        interrupt(3);
        holdForLure = false;
        shakeAim = g;
        activity = Activity::follow;
        goal = Point{x, center.y};
        earTime = t;
        lookUntil = t + 1.1;
        focusPoint = g;
        return;
    }
    waveBack();
}

}  // namespace quillbox
