// Reactions chosen by the temperament, the spin, and the per-frame dispatch that ends the
// timed activities and makes the calm-time choices; also fishing over a window edge,
// peeking over it, and the play jump.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Gaze and side are worked out first: a near or pointer reaction aims at the mouse as it is now,
// not at the point stored when the reaction was scheduled.
void Pet::respond(Reaction reaction, Point mouse) {
    const double s = scale;
    const double t = now();
    std::optional<Point> look;
    if (reaction.event == Stimulus::near || reaction.event == Stimulus::pointer) {
        look = mouse;
    } else if (reaction.point) {
        // May stay empty when the reaction carries no point; each case below has to cope with
        // that.
        look = reaction.point;
    }
    const double dx = (look ? look->x : mouse.x) - center.x;
    const double side = dx < 0 ? -1 : 1;
    switch (reaction.kind) {
        case Response::ignore: break;
        case Response::glance:
            // With nothing to look at, the pet glances behind itself: facing 1 at x 500 and scale
            // 1, the spot is x 340, 80 higher.
            if (!look) look = Point{center.x - 160 * s * facing, center.y + 80 * s};
            focusPoint = look;
            lookUntil = t + reaction.duration;
            earTime = t;
            break;
        case Response::twitch:
            earTime = t;
            // A sleeping pet moves its ears but keeps its gaze fields, so the twitch does not
            // disturb the sleep.
            if (activity != Activity::sleep) {
                lookUntil = t + 0.42;
                focusPoint = look;
            }
            break;
        case Response::swipe:
        case Response::startle:
            // Typing is tested before the ceiling and before scare(), so keystrokes give a tap and
            // a one-second look, not a jump.
            if (reaction.event == Stimulus::typing) {
                tapTime = t;
                focusPoint = look;
                lookUntil = t + 1.0;
            } else if (lowCeiling()) {
                glanceUp(look ? *look : mouse);
            } else {
                // scare() runs first, so the side, facing and wave set below stand whatever it
                // leaves in them.
                scare();
                pose.side = side;
                if (reaction.kind == Response::swipe) {
                    facing = side;
                    wave = 1.22;
                } else {
                    archOnly = true;
                }
            }
            break;
        case Response::follow:
            // The pet stops 94 scaled points short of the pointer and goes at most 181.44 per
            // reaction. At scale 1, dx 200 gives a step of 106, and dx 400 gives 306, cut to
            // 181.44. The range may shorten it further, and a remainder of 30 or less is not worth
            // a walk.
            if (free && !holdForLure && screenContains(mouse) && still < 1.1 && std::fabs(dx) > 136 * s) {
                const double step = clamp(dx - side * 94 * s, -181.44 * s, 181.44 * s);
                const ClosedRange r = range();
                const double x = clamp(center.x + step, r.lower, r.upper);
                if (std::fabs(x - center.x) > 30 * s) {
                    stop(3.0);
                    activity = Activity::follow;
                    goal = Point{x, center.y};
                }
            }
            break;
        case Response::stretch:
            if (onSurface() && !lowCeiling()) stretch(false);
            break;
        case Response::wash: washFace(); break;
        case Response::roll: rollOver(); break;
        case Response::nap: sleep(false); break;
        case Response::leap:
            earTime = t;
            focusPoint = look;
            lookUntil = t + reaction.duration;
            break;
        case Response::wake:
            // A sleep ordered by hand is not ended by a stimulus.
            if (activity == Activity::sleep && !manualSleep) wake();
            break;
    }
}

// Poses the turn e seconds after turnAt. The angle makes two full turns between 0.19 and 1.91 s,
// and the sine term slows both ends to 0.44 of the mean rate while the middle runs at 1.56. The
// weight fades in before that span and out after it, up to 2.12 s, so the fades fall where the
// turn has not begun or is complete.
void Pet::turnInPlace(double e) {
    const double p = clamp((e - 0.19) / 1.72);
    const double q = clamp(e / 0.19);
    const double r = clamp((2.12 - e) / 0.21);
    pose.whirlWeight = ease(r) * ease(q);
    pose.whirl = 4 * pi * (p - 0.56 * std::sin(2 * pi * p) / (2 * pi));
    if (e >= 2.12) {
        if (onSurface()) rest();
        quietUntil = now() + 4.5;
    }
}

void Pet::noticeTyping() { sampleTyping(0.0, now()); }

// Runs one frame as a ladder of priorities: eating, motion off the ground, a reach, the turn, a
// window call, a buffered cue, a delayed climb. Each returns while it holds, so the timed
// activities and calm-time choices at the bottom cannot cut into one of them. Moving a rung
// changes what may interrupt what.
void Pet::dispatch(double dt, Point mouse) {
    const double s = scale;
    const double t = now();
    if (activity == Activity::eat) {
        if (remaining <= 0) {
            stop(0.6);
            quietUntil = t + 3.5;
            cooldown = 1.4;
        }
        return;
    }
    if (footing == Footing::air || footing == Footing::held || activity == Activity::held ||
        footing == Footing::wall || play || hunt)
        return;

    if (tease.started) {
        const double e = t - *tease.started;
        // The paws are down again at 0.79 s and the gaze at 0.85 s, just before the 0.86 s mark
        // where the next step is chosen.
        pose.lookUp = ease(e / 0.26) * ease((0.85 - e) / 0.29);
        pose.reachUp = ease((e - 0.22) / 0.27) * ease((0.79 - e) / 0.23);
        if (e < 0.86) return;
        if (tease.queued) {
            // Copied and cleared before startReach(), which thus begins with an empty queue. A
            // queued click is answered first even when the pet is upset.
            const Point next = *tease.queued;
            tease.queued = std::nullopt;
            startReach(next);
        } else if (!tease.upset) {
            tease.started = std::nullopt;
            activity = tease.resume;
            if (activity == Activity::sit) sitClock = 0;
            remaining = 5.0;
            quietUntil = t + 0.9;
        } else {
            // Read before interrupt(), so the pet still turns its look to the same spot if the
            // interrupt changes focusPoint.
            const Point look = focusPoint ? *focusPoint : center;
            interrupt(4.0);
            holdForLure = false;
            pose.whirl = 0;
            turnAt = t;
            lookAt(look, 0.35);
        }
        return;
    }
    if (turnAt) {
        // The call stays in place during the giving-up turn; if its window has gone, the turn is
        // broken off. A turn without a call runs to its end.
        const bool lost = pursuit && !findWindow(windows, pursuit->window);
        if (lost) {
            interrupt(1.0);
        } else {
            turnInPlace(t - *turnAt);
        }
        return;
    }
    if (pursuit) {
        pursueWindow();
        return;
    }
    if (buffered) {
        replayCue();
        return;
    }
    if (climbDelay > 0) {
        // The floor at zero makes the equality test below exact. If focus has been lost by then,
        // the delay simply ends without a climb.
        climbDelay = std::max(0.0, climbDelay - dt);
        if (climbDelay == 0 && focus) {
            const Ledge window = *focus;
            beginClimb(window, false);
        }
        return;
    }

    if (pending && t >= pending->at) {
        // Cleared before respond(), so a reaction scheduled from inside it would not be wiped out
        // here.
        const Reaction due = *pending;
        pending = std::nullopt;
        respond(due, mouse);
    }

    // Timed activities, read again after the reaction.
    const bool roam = awakeTime();
    switch (activity) {
        case Activity::stretch:
            if (remaining <= 0) {
                if (sleepAfter) {
                    sleep(false);
                } else {
                    stop(0.76);
                }
            }
            break;
        case Activity::roll:
        case Activity::sit:
            if (activity == Activity::roll) {
                rollClock += dt;
            } else {
                sitClock += dt;
            }
            if (remaining <= 0 && onSurface()) rest();
            break;
        case Activity::sleep:
            if (!manualSleep && remaining <= 0) {
                if (roam && !lowCeiling()) {
                    if (onSurface()) stretch(false);
                    daily.nextExplore = t + 3.4;
                } else {
                    rest();
                    // Set after rest(), so that this length holds rather than one rest() may
                    // choose.
                    remaining = 8.0;
                    if (activityLevel == ActivityLevel::quiet) daily.nextExplore = t + 1.8 + 2 * draw();
                }
            }
            break;
        case Activity::rest:
            if (remaining <= 0 && !peekingSince) {
                // Reloaded before the choice, so if the conditions below refuse, the next try
                // waits at least 9 s instead of coming every frame.
                remaining = 9 + 5 * draw();
                if (roam) {
                    if (!lowCeiling() && !pending && washing == 0 && t >= quietUntil && onSurface()) sit();
                } else if (!(activityLevel == ActivityLevel::quiet && daily.ambientReady)) {
                    if (!lowCeiling() && !pending && washing == 0) {
                        if (draw() < 0.57) {
                            sit();
                        } else {
                            consider(Stimulus::bored, std::nullopt);
                        }
                    }
                }
            }
            break;
        default: break;
    }

    // Calm time.
    const bool calm = activity == Activity::idle || activity == Activity::sit || activity == Activity::rest;
    if (!(t >= touchUntil && greeting <= 0 && !manualSleep && love <= 0 && wave <= 0 && washing <= 0 && calm)) return;
    if (!isSoloOuting() && t >= quietUntil && !pending && pointerTravel > 26 * s &&
        still < 0.55 && t > nextPointer) {
        // Travel and waiting time are used up even when the pointer proves too near or off the
        // screen, so the next try needs fresh movement.
        pointerTravel = 0;
        nextPointer = daily.ambientReady && t - daily.lastEngagement > 8 ? t + 6.0 : t + 1.8;
        if (length(mouse - center) > 140 * s && screenContains(mouse)) consider(Stimulus::pointer, mouse);
    }
    if (activity == Activity::idle && remaining <= 0 && !pending) {
        double p = roam ? 0.18 : 0.41;
        // A quiet pet left alone for over 10 s settles far more readily: 0.86 replaces the 0.18 or
        // 0.41 chance of resting instead of sitting.
        if (activityLevel == ActivityLevel::quiet && daily.ambientReady && t - daily.lastEngagement > 10) p = 0.86;
        if (lowCeiling()) {
            rest();
        } else if (draw() < p) {
            rest();
        } else {
            sit();
        }
    }
}

// Drives the fishing paw, from a peek's fixed timeline or from the pointer below the edge. The
// pose closes a share of its gap each frame, 1 - exp(-k dt), so the motion does not depend on
// frame rate: k 15 at 60 frames a second closes about 22 percent.
void Pet::fishAndPeek(double dt, Point mouse, bool interactive) {
    const double s = scale;
    const double t = now();
    if (peekingSince) {
        const double e = t - *peekingSince;
        if (onWindowFooting() && !lowCeiling() && e < 2.15) {
            const double w = ease((e - 0.56) / 0.31) * ease((1.52 - e) / 0.41);
            pose.fish += (1 - std::exp(-15 * dt)) * (w - pose.fish);
            pose.fishX = 48 + 19 * w;
        } else {
            peekingSince = std::nullopt;
            earTime = t;
        }
        return;
    }
    // Offsets are divided by scale, and rel is positive ahead of the pet whichever way it faces.
    const double rel = (mouse.x - center.x) / s * facing;
    const double dy = (mouse.y - center.y) / s;
    const bool ready = interactive && !hunt && onWindowFooting() && activity == Activity::rest && pose.lie > 0.84 &&
                       washing == 0 && t > touchUntil && screenContains(mouse) && t - probeAt > 1.2;
    if (ready && 9 <= rel && rel <= 112 && -163 <= dy && dy <= -86) {
        const Point m = (mouse - anchor) * (1 / s);
        // Tiny moves and large jumps are left out, and just the sideways part counts. Two moves of
        // 9 units make 18, enough to pass the 17 that starts the paw.
        if (length(m) * s > 4 && std::fabs(m.x) < 32 && std::fabs(m.y) < 34) ledgeTravel += std::fabs(m.x);
        if (ledgeTravel >= 17) {
            // Engagement is reported when a bout begins, not each time it is prolonged.
            if (t >= fishingUntil) engage();
            fishingUntil = t + 0.65;
            ledgeTravel = 0;
            focusPoint = mouse;
            lookUntil = t + 0.65;
            quietUntil = t + 0.85;
            pending = std::nullopt;
        }
        pose.fishX += (1 - std::exp(-13 * dt)) * (clamp(rel, 29, 77) - pose.fishX);
    } else if (ready) {
        // Out of reach but still ready, the current bout may run out by itself; when not ready,
        // the branch below ends it at once.
        ledgeTravel = 0;
    } else {
        ledgeTravel = 0;
        fishingUntil = 0;
    }
    pose.fish += (1 - std::exp(-12 * dt)) * (ease((fishingUntil - t) / 0.28) - pose.fish);
}

// Needs play to be set. Crouch, flight and landing all follow from elapsed time, measured against
// prep and duration.
void Pet::playJumpStep(double dt) {
    const double s = scale;
    PlayJump& jump = *play;
    const double end = jump.prep + jump.duration;
    const double e = jump.elapsed + dt;
    // True in the landing frame alone, because jump.elapsed still holds the previous frame's time
    // until it is stored further down.
    if (end > jump.elapsed && e >= end) drop = 0.48 + dt;
    const double p = clamp((e - jump.prep) / jump.duration);
    if (jump.travel != 0 && e > jump.prep) {
        if (const auto solo = soloSpan()) {
            const double before = clamp((e - dt - jump.prep) / jump.duration);
            // Moves by the gain in progress, so the frames add up to the whole travel: with travel
            // 60, going from 0.25 to 0.5 moves 15. Adding to center.x keeps other shifts intact.
            const double x = center.x + (p - before) * jump.travel;
            const double kept = clamp(x, solo->lower, solo->upper);
            center.x = kept;
            // At the edge of the span the sideways travel ends, while the jump itself goes on.
            if (kept != x) jump.travel = 0;
        } else {
            jump.travel = 0;
        }
    }
    pose.crouch = ease(e / (0.7 * jump.prep)) * ease((jump.prep - e) / (0.3 * jump.prep));
    pose.pounce = 4 * p * (1 - p);
    if (e > jump.prep)
        pose.contact = PawContact{.time = e - end, .power = clamp(jump.height / (46 * s)),
                                  .style = PawContact::Style::swat, .travel = 0};
    // The paw starts 0.055 s before take-off and is back 0.1 s after landing, inside the 0.18 s
    // tail that keeps the jump alive.
    pose.swat = ease((e - jump.prep + 0.055) / 0.18) * ease((jump.duration - (e - jump.prep) + 0.1) / 0.21);
    pose.swatPhase = ease((p - 0.19) / 0.68);
    jump.elapsed = e;
    if (e >= end + 0.18) {
        // Copied first: jump refers into play, and must not be read after settle() in case that
        // clears it.
        const std::optional<Point> again = jump.again;
        settle();
        if (again) playAbove(*again);
    }
}

}  // namespace quillbox
