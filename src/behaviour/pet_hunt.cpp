// Hunting the pointer like prey: the paw probe, the hunt itself (aim, wind-up, pounce,
// catch test, clasp or search) and the crawl of a stalk.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Advances the hunt by one frame on a copy of its state, which must be written back before
// leaving. Time runs through aiming, a leap of 0.36 seconds and 0.98 seconds after landing. The
// pose values are recomputed from that time rather than accumulated, except while they fade out.
void Pet::huntStep(double dt, Point mouse, bool interactive) {
    const double s = scale;
    const double t = now();
    Pose& p = pose;
    {
        const double a = (t - probeAt) / 0.72;
        p.probe = ease(a / 0.31) * ease((1 - a) / 0.54);
    }
    if (!hunt) {
        // The floor of zero matters on a frame longer than 1/13 second, where the factor would
        // turn negative and flip the pose values.
        const double fade = std::max(0.0, 1 - 13 * dt);
        p.windup *= fade;
        p.wiggle *= fade;
        p.huntReach *= fade;
        p.clasp *= fade;
        p.search *= fade;
        return;
    }

    Hunt h = *hunt;
    const double rel = (mouse.x - center.x) / s * facing;
    const double dy = (mouse.y - center.y) / s;
    const double aimTime = h.quick ? 0.3 : 1.12;
    const double next = h.time + dt;
    const Rect b = bounds();

    if (h.time < aimTime && !h.abort) {
        // The pointer must stay in reach through the whole aim, 45 to 148 scaled units ahead. The
        // slow hunt also requires it to stay near the spot first aimed at; a quick one does not.
        const bool prey = interactive &&
                          (h.quick ? rel >= 45 : screenContains(mouse) && length(mouse - h.aim) <= 63 * s && rel >= 45) &&
                          rel <= 148 && -80 <= dy && dy <= 76 && roomAhead() >= 10 * s && b.maxY() - center.y >= 9 * s;
        if (prey) {
            focusPoint = h.quick ? h.aim : toward(h.aim, mouse, 0.45);
            if (next >= aimTime) {
                // The leap is fixed on the frame that completes the aim. advance is in scaled
                // units but rise is already multiplied by s. With the pointer 100 ahead and level,
                // at scale 1 with enough room, advance is 40, rise is 27 and huntSpot is (74.4,
                // 127).
                h.advance = std::min({54.0, std::max(14.0, rel - 60), roomAhead() / s});
                const double c = 0.42 * dy + 27;
                h.rise = std::min((c > 16 ? std::min(55.0, c) : 16) * s, b.maxY() - center.y);
                p.huntSpot = {clamp(rel - 0.64 * h.advance, 51, 75), clamp(h.rise / s + 100 - dy, 71, 163)};
            }
        } else {
            earTime = t;
            focusPoint = mouse;
            // Stores when the hunt was called off. The pose then fades for 0.27 seconds before the
            // hunt is dropped, and a pointer that returns meanwhile does not revive it.
            h.abort = next;
        }
    }
    if (h.abort) {
        const double fade = std::exp(-15 * dt);
        p.windup *= fade;
        p.wiggle *= fade;
        if (next - *h.abort < 0.27) {
            h.time = next;
            hunt = h;
        } else {
            hunt = std::nullopt;
        }
        return;
    }

    // Leap progress at the start and end of this frame. Moving by the difference of the eased
    // values makes the steps add up to advance at any frame rate, unless the range stops the pet.
    const double a0 = clamp((h.time - aimTime) / 0.36);
    const double a1 = clamp((next - aimTime) / 0.36);
    const double g = clamp((next - 0.35) / 0.7);
    const double wind = h.quick ? clamp(next / 0.14) : clamp(4 * (next - 0.27));
    const double k = clamp((aimTime + 0.06 - next) / 0.18);
    p.windup = ease(wind) * ease(k);
    p.wiggle = std::sin(4 * pi * g) * ease(g / 0.12) * ease((1 - g) / 0.12);
    p.huntAir = 4 * a1 * (1 - a1);
    hunt = h;   // the paw point below includes this frame's rise
    {
        const ClosedRange r = range();
        center.x = clamp(center.x + (ease(a1) - ease(a0)) * h.advance * s * facing, r.lower, r.upper);
    }
    const double sigma = next - aimTime - 0.36;
    if (h.time < aimTime + 0.36) {
        if (sigma >= 0) drop = 0.48 + dt;
        if (next > aimTime)
            p.contact = PawContact{.time = sigma, .power = clamp(h.rise / (55 * s)), .style = PawContact::Style::hunt,
                                   .travel = 0};
    }
    // The catch is tested once, on the first frame past 58 percent of the leap.
    if (a1 >= 0.58 && !h.caught) {
        const Point paw = displayCenter() + Point{p.huntSpot.x * facing, 100 - p.huntSpot.y} * s;
        h.caught = length(mouse - paw) < 30 * s;
        if (!*h.caught) earTime = t;
    }
    // caught is optional, and an unset one does not equal false, so a leap not yet tested does not
    // count as a miss.
    const bool missed = h.caught == false;
    // A miss lets go sooner. The reach ends 0.47 seconds after landing instead of 0.69, the clasp
    // at 0.39 instead of 0.61, and the search fills the time up to 0.96, just before the hunt
    // ends.
    const double c = missed ? 0.17 : 0.39;
    const double q = clamp((next - aimTime) / 0.15);
    const double r = clamp((a1 - 0.28) / 0.34);
    p.huntReach = ease(q) * ease((c + 0.3 - sigma) / 0.3);
    p.clasp = ease(r) * ease((c + 0.22 - sigma) / 0.33);
    p.search = missed ? ease(sigma / 0.22) * ease((0.96 - sigma) / 0.33) : 0;
    if (sigma >= 0) {
        const double l = ease(sigma / 0.18);
        focusPoint = missed && sigma < 0.5 ? Point{center.x + 54 * facing * s, center.y - 78 * s} : mouse;
        lookUntil = t + 0.25;
        p.clasp *= 1 - 0.13 * l;
    }
    h.time = next;
    hunt = sigma >= 0.98 ? std::nullopt : std::optional(h);
}

void Pet::crawlStep(double dt, Point mouse, bool interactive) {
    const double s = scale;
    Pose& p = pose;
    double target = 0;
    if (lowCeiling() && onSurface() && goal) {
        target = 1;
    } else if (outing == Outing::prowl && goal) {
        const double d = std::fabs(goal->x - center.x) / s;
        target = ease(p.onPaws) * ease((130 - d) / 65);
    } else if (arrival.kind == Arrival::Kind::pause && onSurface() && !lowCeiling() && !holdForLure && !pursuit &&
               goal && (activity == Activity::follow || (activity == Activity::roam && summoned))) {
        // Neither a stalk nor a pounce plan while the pet pivots, is still turning toward its
        // goal, or the pointer is on another screen.
        const bool watching = screenContains(mouse) && p.pivot == 0 && p.turn * facing > 0.96;
        const double d = std::fabs(goal->x - center.x) / s;
        if (!watching) {
            target = 0;
        } else if (shakeAim) {
            if (length(mouse - *shakeAim) <= std::max(145 * s, 98.0)) target = ease(p.onPaws) * ease((120 - d) / 50);
        } else {
            const double lim = activity == Activity::follow || plannedPounce == true ? 112 : 48;
            if (!(std::fabs(mouse.x - goal->x) > lim * s) &&
                (std::fabs(mouse.y - center.y) <= 110 * s || (summoned && approachTravel + d > 250)))
                target = ease(p.onPaws) * ease((106 - d) / 53);
            // The pounce is planned during a summoned run, short of the goal.
            if (summoned && !plannedPounce && interactive && 94 <= d && d <= 111 &&
                std::fabs(mouse.x - goal->x) < 16 * s && std::fabs(mouse.y - center.y) < 69 * s) {
                if (roomAhead() > 80 * s) {
                    // Setting plannedPounce either way makes this a single decision per approach.
                    // A yes pulls the goal back by 70 scaled units, so the pet stops at a distance
                    // from which the pointer is still inside the hunt's range of 45 to 148.
                    plannedPounce = chooseHunt();
                    if (*plannedPounce) goal = Point{goal->x - 70 * facing * s, center.y};
                } else {
                    plannedPounce = false;
                }
            }
        }
    }
    const double rate = target > p.crawl ? 9 : 8;
    // Exponential approach, so the speed of the change does not depend on the frame rate and crawl
    // never overshoots its target.
    p.crawl += (1 - std::exp(-rate * dt)) * (target - p.crawl);
}

}  // namespace quillbox
