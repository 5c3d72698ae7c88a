// Walking: speed by activity, turning toward the goal, accelerating and braking so the
// pet stops on the goal, the gait phase, and what an arrival turns into.
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Early boarding and the running bound come first because they replace the walk and return.
// Otherwise the pet picks a cruising speed, limits it by turning, posture and braking distance,
// and takes one step. Arrival is handled in the same call, when less than 0.7 remains or the step
// covers the whole distance.
void Pet::move(double dt, Point toward, Point mouse, bool interactive) {
    const double s = scale;
    const double t = now();
    const Point d = toward - center;
    const double dist = length(d);
    const double dir = d.x < 0 ? -1 : 1;
    const Rect b = bounds();

    // Boarding early: the pet is close enough under the window's bottom edge.
    if (arrival.kind == Arrival::Kind::board && focus && arrival.window == focus->id &&
        focus->frame.minY() - screen.minY() <= 110 * s && std::fabs(d.x) <= 64 * s) {
        if (const auto walkable = span(focus); walkable && walkable->contains(toward.x)) {
            const Ledge window = *focus;
            board(window, toward.x);
            return;
        }
    }

    // A bound over the ground during a long summoned run.
    if (wantsBound && summoned && t >= nextBoundAt && approachTravel > 76 && speed > 164 * s &&
        std::fabs(d.x) / s > 179 && pose.turn * dir > 0.95 && pose.crawl < 0.1 && b.maxY() >= center.y + 32 * s) {
        // The bound waits for a rear foot that bears most of its weight and is well into its
        // contact, so the takeoff grows out of a push in the gait.
        bool pushing = false;
        if (pose.gait.feet) {
            for (const Contact& foot : *pose.gait.feet) {
                if (foot.rear && foot.weight > 0.65 && foot.phase > 0.22) pushing = true;
            }
        }
        const auto solo = soloSpan();
        // The 124 units of clear ground exceed the longest bound of 76, leaving room to run on
        // after landing. At scale 1 a speed of 205.5 gives q = 0.5, a bound of 67.5 and a
        // clearance of 15.5.
        if (pushing && solo && solo->contains(center.x + 124 * dir * s)) {
            const double q = clamp((speed / s - 164) / 83);
            wantsBound = false;
            nextBoundAt = t + 2.15;
            launch(LeapKind::bound(footing), center.x + dir * (59 + 17 * q) * s, center.y, (13 + 5 * q) * s);
            return;
        }
    }

    // Cruising speed.
    double v = 185;
    const bool toyChase = usingToy && chasePace > 0;
    switch (activity) {
        case Activity::follow: v = shakeAim ? 176 * s : clamp(1.9 * dist, 96, 335); break;
        case Activity::feed: v = 175 * s; break;
        case Activity::roam:
            if (summoned) {
                // A summoned run goes in waves that repeat every 448 units of travel: the burst
                // builds from 14 to 93 and fades from 287 to 391. It also fades as the goal comes
                // within 147 units and is gone at 45. The top speed is 118 + 129 = 247 per unit of
                // scale.
                const double a = std::fmod(std::max(0.0, approachTravel), 448.0);
                const double burst = ease((std::fabs(d.x) / s - 45) / 102) * ease((a - 14) / 79) * ease((391 - a) / 104);
                const double extra = std::fabs(d.x) / s > 241 || t < briskUntil ? 129 : 72;
                v = s * (118 + burst * extra);
            } else {
                const double base = !excursion ? 108 : (activityLevel == ActivityLevel::quiet ? 134 : 184);
                if (toyChase) {
                    v = chasePace;
                } else if (outing == Outing::chase || outing == Outing::runOut || outing == Outing::runBack) {
                    v = 184;
                } else {
                    v = base;
                }
                v *= s;
            }
            break;
        default: break;
    }

    if (std::fabs(d.x) >= 0.7) facing = d.x > 0 ? 1 : -1;
    const double accel = toyChase ? 1580 * s : 660 * s;

    // The turn completes before the pet sets off; a standing pet pivots in place.
    const bool turning = pose.turn * facing < 0.985 && std::fabs(d.x) >= 0.7;
    if (turning && speed < 0.01 && pose.pivot != facing &&
        (activity == Activity::roam || activity == Activity::feed || shakeAim)) {
        pose.pivot = facing;
        // The pivot takes over from the current turn instead of restarting. Facing fully away maps
        // to 0 and fully round to 1; a turn of 0.2 with the pet now facing left gives 0.4.
        pose.turnProgress = (pose.turn * facing + 1) * 0.5;
    }

    double target = 0;
    // A hold sets the target speed to zero and not the speed itself, so a moving pet brakes at the
    // normal rate.
    const bool hold = turning || (pose.lie > 0.12 && !lowCeiling()) || pose.seated > 0.14 || pose.roll > 0.08 ||
                      pose.meal > 0.12 || pose.pivot != 0 || (onFloorTime < 0.29 && !toyChase);
    if (!hold) target = lowCeiling() ? 58 * s : mix(v, 52 * s, pose.crawl);

    // The root is the highest speed from which the pet can still stop within dist. At scale 1 with
    // the usual 660, 10 units before the goal it is about 115, whatever the cruising speed.
    const double vstop = std::min(std::sqrt(2 * accel * dist), target);
    if (speed < 0.01 && vstop > 0) pose.stride = facing > 0 ? 0.68 * pi : 1.68 * pi;
    speed += clamp(vstop - speed, -accel * dt, accel * dt);
    const double step = std::min(speed * dt, dist);
    if (summoned) approachTravel += step / s;

    // Within 0.7, or when the step would reach the goal, the code goes on to the arrival, which
    // sets the exact position and so prevents overshoot.
    if (dist >= 0.7 && step < dist) {
        center = center + d * (step / dist);
        const double cycle = mix(88 + 19 * pose.run, 49, pose.crawl);
        pose.cycle = cycle;
        pose.stride += 2 * pi * step / (s * cycle);
        pose.crawlPhase = pose.stride;
        return;
    }

    // Arrival.
    center = toward;
    // The order of the arrival cases is a priority: a toy comes before an excursion, then an
    // outing, a stalk, and last the ordinary goals. During a toy chase the pet stays in roam
    // without a goal; otherwise it sits down.
    if (usingToy) {
        goal = std::nullopt;
        speed = 0;
        if (chasePace > 0) {
            activity = Activity::roam;
        } else {
            activity = Activity::sit;
            sitClock = 0;
        }
        return;
    }
    if (excursion) {
        goal = std::nullopt;
        activity = Activity::idle;
        remaining = 1.0;
        speed = 0;
        // Arriving at the starting point renews the waiting time, so the pet pauses and looks at
        // the landing spot before the leap.
        excursion->ready = t + 0.38;
        lookAt(excursion->end, 1.25);
        return;
    }
    if (outing) {
        // An outing gets its own ending when the pet is free and undisturbed. At night that also
        // takes the active level and a current alert; otherwise the outing just settles.
        const bool open = free && !daily.low &&
                          (!daily.night || (activityLevel == ActivityLevel::active && daily.ambientReady &&
                                            t < daily.alertUntil)) &&
                          t - daily.lastEngagement > 5 && !lowCeiling();
        if (open) {
            endOuting();
        } else {
            settle();
        }
        return;
    }
    if (pose.crawl > 0.55 && arrival.kind == Arrival::Kind::pause && !holdForLure &&
        (activity == Activity::follow || (summoned && plannedPounce == true))) {
        stalkEnd(mouse, interactive);
        return;
    }
    goal = std::nullopt;
    speed = 0;
    if (activity == Activity::feed) {
        activity = Activity::eat;
        remaining = 3.15;
        afterStep = 0.52;
    } else if (arrival.kind == Arrival::Kind::board && focus && arrival.window == focus->id) {
        const Ledge window = *focus;
        board(window, center.x);
    } else if (arrival.kind == Arrival::Kind::climb && focus && arrival.window == focus->id) {
        const Ledge window = *focus;
        beginClimb(window, false);
    } else {
        settle();
    }
}

// The caller must make sure outing is set, since it is read without a test; move calls this inside
// its own outing check. Offsets given to look are turned by facing, so a negative x is behind the
// pet on either side.
void Pet::endOuting() {
    const double s = scale;
    const double t = now();
    const auto look = [&](Point offset, double seconds) {
        lookAt(center + Point{offset.x * facing * s, offset.y * s}, seconds);
    };
    switch (*outing) {
        case Outing::stroll:
            settle();
            look({-142, 48}, 1.05);
            break;
        case Outing::prowl:
            // The spring starts from the present crawl before rest is called, so the pet sinks
            // down from the height at which it was creeping.
            lowering = Spring{pose.crawl, 0};
            if (onWindowFooting() && draw() < 0.62) {
                peerOverEdge();
            } else {
                rest();
                look({64, -68}, 1.25);
                probeAt = t + 0.26;
            }
            break;
        case Outing::chase:
            // A jump needs at least 36 scaled units of headroom; with less the chase ends in a
            // plain stop.
            if (bounds().maxY() - center.y >= 36 * s) {
                jumpOnOwn();
            } else {
                settle();
            }
            break;
        case Outing::settleIn: rest(); break;
        case Outing::runOut:
            goal = std::nullopt;
            activity = Activity::idle;
            remaining = 1.2;
            speed = 0;
            turnBackAt = t + 0.28 + 0.34 * draw();
            look({-170, 16}, 0.9);
            break;
        case Outing::runBack:
            settle();
            look({-95, 23}, 0.8);
            break;
    }
}

// The result turns negative when the pet stands beyond the end it is facing, which makes the room
// test in stalkEnd fail.
double Pet::roomAhead() const {
    const ClosedRange r = range();
    return facing >= 0 ? r.upper - center.x : center.x - r.lower;
}

void Pet::stalkEnd(Point mouse, bool interactive) {
    const double s = scale;
    const double t = now();
    // Multiplying by facing makes positive values mean in front. With scale 1, the pet at 500
    // facing left and the pointer at 400, rel is 100 and lies within the 53 to 137 reach.
    const double rel = (mouse.x - center.x) * facing / s;
    const double dy = (mouse.y - center.y) / s;
    const bool inReach = interactive && screenContains(mouse) && 53 <= rel && rel <= 137 && -76 <= dy && dy <= 70 &&
                         roomAhead() >= 13 * s && bounds().maxY() - center.y >= 10 * s && !lowCeiling();
    // The decision is read before the rest, which clears the planned pounce.
    bool pounce = false;
    if (inReach) pounce = plannedPounce ? *plannedPounce : chooseHunt();
    const double crawl = pose.crawl;
    rest();
    lowering = Spring{crawl, 0};
    quietUntil = t + 1.6;
    earTime = t;
    // With the pointer out of reach the stalk still ends in a rest with its quiet time; the pounce
    // and the probe are left out.
    if (!inReach) return;
    if (pounce) {
        nextHunt = t + 5.0;
        hunt = Hunt{mouse, 0, 0, 0, std::nullopt, std::nullopt, false};
        quietUntil = t + 3.2;
        lookUntil = t + 1.6;
        focusPoint = mouse;
    } else if (draw() < 0.42) {
        probeAt = t + 0.28;
    }
}

}  // namespace quillbox
