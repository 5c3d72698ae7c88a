// The per-frame update: one call moves the pet clock, lets the temperament drift, decides
// what the pet does next, moves it, shapes its pose, advances the eyes and runs the
// secondary motion, always in this order.
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

void Pet::tick(double dt, Point mouse, bool interactive) {
    const double s = scale;
    const Point start = center;

    // The paw contact ages, or runs out; off a surface it is gone.
    if (pose.contact) {
        const double time = pose.contact->time + dt;
        if (onSurface() && time >= 0 && pose.contact->duration() > time) {
            pose.contact->time = time;
        } else {
            pose.contact = std::nullopt;
        }
    }
    if (activity != Activity::leap) pose.launchStance = 0;
    pose.t += dt;
    mind.advance(dt, activity);
    const double t = now();

    autonomy();

    // Hidden behind other windows: come out after a while, at once just after a landing.
    if (onWindowFooting() && hiddenByWindows()) {
        hiddenTime += dt;
        if (t - landedAt < 0.5 || hiddenTime >= 2.5) callFromBehind(std::nullopt);
    } else {
        hiddenTime = 0;
    }

    remaining -= dt;
    cooldown -= dt;
    if (dt >= t) {
        anchor = mouse;
        still = 2.0;
    }

    fishAndPeek(dt, mouse, interactive);

    // Pointer movement.
    const double moved = length(mouse - anchor);
    if (moved > 4) {
        pointerTravel += moved;
        anchor = mouse;
        still = 0;
    } else {
        still += dt;
        if (still > 0.8) pointerTravel = 0;
    }

    // Pointer proximity.
    const double dist = length(mouse - center) / s;
    if (dist > 135) near = false;
    const bool calm = activity == Activity::idle || activity == Activity::sit || activity == Activity::roll ||
                      activity == Activity::roam || activity == Activity::rest;
    if (!near && dist < 98 && still < 0.6 && !brushContact && cooldown <= 0 && love <= 0 && wave <= 0 && calm) {
        near = true;
        nextPointer = t + 1.8;
        consider(Stimulus::near, mouse);
    }

    if (activity == Activity::sleep) sleepTime += dt;
    if (!usingToy) dispatch(dt, mouse);

    if (play) playJumpStep(dt);
    huntStep(dt, mouse, interactive);
    crawlStep(dt, mouse, interactive);

    // Walking. The goal is kept for the distance left that the motion chain is given.
    const std::optional<Point> walkGoal = activity != Activity::leap ? goal : std::nullopt;
    const Point beforeWalk = center;
    if (walkGoal) move(dt, *walkGoal, mouse, interactive);
    const bool walked = walkGoal && center != beforeWalk;

    if (activity == Activity::leap) {
        if (flight) {
            flightStep(dt);
        } else {
            dropToDock(0, 0, false, std::nullopt);
        }
    } else {
        const double fade = std::exp(-18 * dt);
        pose.backKick *= fade;
        pose.air *= fade;
        pose.pitch *= fade;
        if (activity == Activity::climb) {
            climbStep(dt);
        } else if (activity == Activity::fall) {
            fallStep(dt);
        }
    }

    // Floor and contact bookkeeping.
    const double floor = screen.minY() + 84 * s;
    if (footing == Footing::dock) center.y = floor;
    if (pose.contact && pose.contact->time > 0 && onSurface()) pose.contact->travel += (center.x - start.x) / s;
    if (activity == Activity::leap || activity == Activity::fall) center.y = std::max(center.y, floor);

    shapePose(dt, mouse);

    const std::optional<Point> watched =
        interactive && !manualSleep && screenContains(mouse) ? std::optional(mouse) : std::nullopt;
    const bool touched = t < touchUntil || t - strokedAt < 1.7;
    const bool playing = usingToy || hunt || play;
    const int misses = std::max(missedWindow ? missedWindow->count : 0, tease.misses);
    pose.expression =
        expressions.advance(dt, pose, mind, activity, watched, center, s, touched, playing, misses);

    // The floor span, widened to where the frame began: no further out than that.
    const ClosedRange span = floorSpan();
    center.x = std::min(std::max(start.x, span.upper), std::max(center.x, std::min(span.lower, start.x)));

    std::optional<double> left;
    if (walkGoal && std::fabs(walkGoal->y - center.y) < 0.5 && (speed > 0 || walked))
        left = std::fabs(walkGoal->x - center.x) / s;
    chain.update(pose, dt, Point{(center.x - start.x) / s, (center.y - start.y) / s}, speed, left);
}

}  // namespace quillbox
