// The pet's own trips between surfaces: whether it goes and where, from the Dock onto a
// window or from a window to another, down to the Dock or between its window's edges; the
// wall play on its own window's side and the dash along its edge.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "behaviour/tolerances.h"
#include "model/math.h"

namespace quillbox {

// Gates a trip, then hands it to the planner for the surface the pet stands on. That planner lists
// candidates, rolls the dice and calls startExcursion, so true means a trip was started. At night
// trips are allowed only until alertUntil. launchExcursion repeats this gate without the
// nextExcursion timer, so the two conditions have to stay in step.
bool Pet::tryExcursion() {
    const double t = now();
    if (!daily.ambientReady || !free || daily.low || (daily.night && t >= daily.alertUntil) || t < nextExcursion)
        return false;
    const std::optional<ClosedRange> solo = soloSpan();
    if (!solo) return false;
    if (footing == Footing::dock) return excursionFromDock();
    if ((footing == Footing::lower || footing == Footing::upper) && focus) return excursionFromWindow(*solo);
    return false;
}

bool Pet::excursionFromDock() {
    const double t = now();
    const double s = scale;
    if (t < dockPlayAfter || t < autoClimbAfter) return false;
    const Rect b = bounds();
    const Terrain land = terrain();
    const double dock = dockY();
    const bool quiet = activityLevel == ActivityLevel::quiet;
    std::vector<Excursion> trips;
    std::vector<double> weights;
    for (const Ledge& w : windows) {
        if (!land.boardable(w)) continue;
        const double y = w.frame.minY() + 84 * s;
        const double rise = y - dock;
        if (!(rise >= 0)) continue;
        // A rise between 8 and about 110 scaled units is leapt in an arc. A lower or higher one is
        // climbed from directly below, without an arc and only if shortGrip finds it quick enough.
        const bool climbing = rise < 8 * s || rise > 110 * s + kReachTolerance;
        const double arc = climbing ? 0 : 30 * s;
        if (!(b.maxY() >= y + arc)) continue;
        if (climbing && !shortGrip(rise)) continue;
        const std::vector<ClosedRange> stretches = visibleRims(w, Footing::lower, 100 * s, 0);
        const double factor = climbing && rise >= 8 * s ? 0.58 : 1;
        for (const ClosedRange& r : stretches) {
            if (!(r.upper - r.lower >= 30 * s)) continue;
            const double lo = r.lower + 12 * s, hi = r.upper - 12 * s;
            const double dir = (lo + hi) / 2 > center.x ? 1 : -1;
            // A climb aims at the point of the stretch nearest the pet, a leap 75 scaled units off
            // toward the stretch's middle. The random landing stays within the spread around that
            // aim.
            const double aim = climbing ? clamp(center.x, lo, hi) : clamp(center.x + 75 * s * dir, lo, hi);
            const double spread = (climbing ? 104 : 44) * s;
            const double p = std::max(lo, aim - spread), q = std::min(hi, aim + spread);
            const double landX = p + draw() * (q - p);
            double start = landX;
            if (!climbing) {
                // Take-off lies 60 to 84 scaled units short of the landing. Clamping to the bounds
                // can eat that run-up, hence the minimum of 28. A climb keeps start equal to
                // landX, which stillReachable demands of a grip entry.
                start = clamp(landX - dir * clamp(std::fabs(landX - center.x), 60 * s, 84 * s), b.minX(), b.maxX());
                if (std::fabs(start - landX) < 28 * s) continue;
            }
            const double walk = std::fabs(start - center.x);
            if (quiet && walk > 740 * s) continue;
            const double back = previousWindow && w.id == *previousWindow ? 0.32 : 1;
            const double ratio = walk / (460 * s);
            // A walk of 460 scaled units halves the weight and one of 920 cuts it to a fifth.
            weights.push_back(factor * back / (1 + ratio * ratio));
            trips.push_back(Excursion{std::nullopt, Footing::dock, w, Footing::lower, start, Point{landX, y}, arc, 0,
                                      climbing, 0});
        }
    }
    if (trips.empty()) return false;
    std::size_t pick = 0;
    if (trips.size() > 1) {
        double total = 0;
        for (const double w : weights) total += w;
        double r = draw() * total;
        // The last trip is the fallback if rounding leaves r just above zero. With weights 1 and
        // 0.5 and r = 1.2, the loop gets 0.2, then -0.3, and picks the second.
        pick = trips.size() - 1;
        for (std::size_t i = 0; i < trips.size(); ++i) {
            r -= weights[i];
            if (r <= 0) {
                pick = i;
                break;
            }
        }
    }
    if (!(draw() < (quiet ? 0.52 : 0.82))) return false;
    startExcursion(trips[pick]);
    return true;
}

bool Pet::excursionFromWindow(ClosedRange solo) {
    const double s = scale;
    const double t = now();
    const bool quiet = activityLevel == ActivityLevel::quiet;
    const Ledge own = *focus;
    const Rim rim{own, footing, solo, center.y};
    std::vector<JumpOption> jumps = nearbyJumps(rim, center.x, std::nullopt);
    if (!quiet && (footing == Footing::lower || jumps.empty())) {
        if (const std::optional<JumpOption> j = shortWindowJump(rim)) {
            const double m = footing == Footing::upper ? 0.24 : 0.52 - 0.3 * ease((j->hop.rise / s - 160) / 180);
            if (draw() < m) jumps.push_back(*j);
        }
    }
    const std::optional<Crossing> choice = chooseJump(jumps);
    const auto wallPlay = [&] {
        if (footing == Footing::lower && t >= wallPlayAfter) return tryWallPlay(own, solo);
        return false;
    };
    // Dereferences choice, so it may be called only when a jump was found. A failed roll ends the
    // attempt for a quiet pet but lets a livelier one try the wall.
    const auto cross = [&] {
        if (draw() < (quiet ? 0.52 : 0.72)) {
            startExcursion(Excursion{own, footing, choice->window, choice->edge, choice->start, choice->end,
                                     choice->arc, choice->rise, false, 0});
            return true;
        }
        return quiet ? false : wallPlay();
    };
    if (quiet && choice) return cross();
    const std::optional<Excursion> hop = t >= dockPlayAfter ? lowSillHop(own, solo) : std::nullopt;
    if (hop) {
        // A quiet pet gets this far only without a jump to make. For the others the Dock hop has a
        // chance of 0.19 when it competes with a jump and 0.33 when it does not.
        const double u = draw();
        const double chance = quiet ? 0.17 : (choice ? 0.19 : 0.33);
        if (u < chance) {
            startExcursion(*hop);
            return true;
        }
        if (quiet) return false;
        return choice ? cross() : wallPlay();
    }
    if (choice) return cross();
    return quiet ? false : wallPlay();
}

bool Pet::tryWallPlay(const Ledge& window, ClosedRange path) {
    const double s = scale;
    // The minimum of 52 rules out windows less than about 133 scaled units tall, because 0.39 of
    // the height must reach it.
    const double reach = std::min({bounds().maxY() - center.y - 25 * s, 0.39 * window.frame.height(), 100 * s});
    if (reach < 52 * s) return false;
    const double climb = reach * (0.82 + 0.18 * draw());
    struct Takeoff {
        double at, far;
    };
    std::optional<Takeoff> best;
    // Asks for the same 100 * s + climb that stillReachable uses for a hop along one lower edge,
    // so the plan made here meets the same test at take-off.
    for (const ClosedRange& free : visibleRims(window, Footing::lower, 100 * s + climb, 0)) {
        const double a = std::max(free.lower, path.lower), b = std::min(free.upper, path.upper);
        if (!(b - a >= 54 * s)) continue;
        const double mid = (a + b) / 2;
        // Keeps 54 scaled units free on the longer side, toward which the pet jumps; far is the
        // end of that side and limits the landing.
        const double at = center.x < mid ? clamp(center.x, a, b - 54 * s) : clamp(center.x, a + 54 * s, b);
        if (std::fabs(at - center.x) > 340 * s) continue;
        const Takeoff candidate{at, mid > center.x ? b : a};
        if (!best || std::fabs(candidate.at - center.x) < std::fabs(best->at - center.x)) best = candidate;
    }
    if (!best || !shortGrip(climb)) return false;
    if (draw() >= 0.23) return false;
    const double jump = (58 + 45 * draw()) * s;
    const double landX = clamp(best->far, best->at - jump, best->at + jump);
    startExcursion(Excursion{window, footing, window, Footing::lower, best->at, Point{landX, center.y}, 15 * s, climb,
                             false, 0});
    return true;
}

bool Pet::startRimRun(ClosedRange on) {
    const double s = scale;
    const double t = now();
    if (!onWindowFooting() || !focus || t < nextRun || !(t - daily.lastEngagement > 12) ||
        !(on.upper - on.lower > 180 * s))
        return false;
    // One draw both decides and scales. Past the check u is below 0.48, so the run is 300 to about
    // 415 scaled units and the next one waits 24 to 30 seconds.
    const double u = draw();
    if (u >= 0.48) return false;
    interrupt(5);
    activity = Activity::roam;
    const double run = (300 + 240 * u) * s;
    const double x = center.x < (on.lower + on.upper) / 2
                         ? center.x + std::min(run, std::fabs(on.upper - 7 * s - center.x))
                         : center.x - std::min(run, std::fabs(on.lower + 7 * s - center.x));
    goal = Point{x, center.y};
    outing = Outing::runOut;
    nextRun = t + 24 + 12 * u;
    daily.nextExplore = t + 6 + 3 * u;
    daily.exertion += 1.45;
    return true;
}

}  // namespace quillbox
