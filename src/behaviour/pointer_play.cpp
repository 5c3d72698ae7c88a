/*
 * Tests each pointer sample for a circle, then a pass, then an approach, and reports the first
 * that is complete. All three build on the step from prior to the new point, so a pause, a jump or
 * the cooldown after a report discards that start and the next usable sample begins anew.
 */
#include "behaviour/pointer_play.h"

#include <cmath>

#include "model/math.h"

namespace quillbox {

bool PointerPlay::Loop::trace(Point a, Point b, double now) {
    const double la = length(a);
    const double lb = length(b);
    if (la < 27 || la > 188 || lb < 27 || lb > 188) {
        angle = 0;
        return false;
    }
    // The signed angle from a to b, so turning back takes away what was gained.
    const double theta = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    if (std::abs(theta) > 1.18 || now - since > 2.5) {
        angle = 0;
        since = now;
    } else if (angle == 0) {
        since = now;
    }
    if (std::abs(theta) < 1.18) angle += theta;
    return std::abs(angle) > 5.3 && now - since > 0.27;
}

std::optional<PointerPlay::Motion> PointerPlay::sample(Point p, double now) {
    if (now < cooldown || length(p) >= 315) {
        prior.reset();
        return std::nullopt;
    }
    if (!prior || now - lastMotion >= 0.24 || length(p - *prior) > 142) {
        run = 0;
        closing = 0;
        head = Loop();
        overhead = Loop();
        prior = p;
        lastMotion = now;
        return std::nullopt;
    }
    const Point d = p - *prior;
    // prior and lastMotion stay as they were, so tiny steps add up until together they exceed 0.6.
    if (length(d) <= 0.6) return std::nullopt;

    const Point q = *prior;
    const double m = lastMotion;
    prior = p;
    lastMotion = now;

    const Point headCentre{0, 28};
    const Point overheadCentre{0, 105};
    if (head.trace(q - headCentre, p - headCentre, now) || overhead.trace(q - overheadCentre, p - overheadCentre, now)) {
        cooldown = now + 2.6;
        return Motion::circle;
    }

    if (std::abs(p.y) < 68 && 0.7 * std::abs(d.x) > std::abs(d.y)) {
        if (d.x * run <= 0 || now - start > 0.26) {
            start = m;
            run = 0;
        }
        run += d.x;
        // A long, fast run that began on the other side of the pet.
        if (std::abs(run) > 148 && std::abs(p.x) > 57 && std::abs(p.x) < 202 && (p.x - run) * p.x < 0 &&
            std::abs(run) > 850 * (now - start)) {
            cooldown = now + 1.65;
            return Motion::pass;
        }
    } else {
        run = 0;
    }

    const double gained = length(q) - length(p);
    // A clear retreat or too long an approach starts over; smaller retreats only add nothing.
    if (gained < -2.5 || now - approachStart > 2.8) closing = 0;
    if (gained > 0) {
        if (closing == 0) approachStart = m;
        closing += gained;
        if (closing > 68 && now - approachStart > 0.42 && std::abs(p.x) >= 95 && std::abs(p.x) <= 149 &&
            std::abs(p.y) < 59) {
            cooldown = now + 2.4;
            return Motion::approach;
        }
    }
    return std::nullopt;
}

}  // namespace quillbox
