// The pet's moves among windows that the behaviour relies on directly: the visible
// stretches of a window edge, the short stop after an arrival, leaps, boarding and
// climbing, reaches toward the pointer, picking a jump, starting and finishing an
// excursion, and the readiness tests of solo play.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "behaviour/tolerances.h"
#include "model/math.h"

namespace quillbox {

std::vector<ClosedRange> Pet::visibleRims(const Ledge& of, Footing edge, double rise, double below) const {
    return terrain().visibleRims(of, edge, rise, below);
}

// This yields the visible stretch that holds the pet's x, or nothing if the edge is covered there.
std::optional<ClosedRange> Pet::stretchUnder(const Ledge& of, Footing edge, double rise) const {
    for (const ClosedRange& r : visibleRims(of, edge, rise, 0)) {
        if (r.contains(center.x)) return r;
    }
    return std::nullopt;
}

std::optional<RouteStep> Pet::route(const Ledge& to, Point aim, const std::vector<std::uint32_t>& visited,
                                    bool fromDock) const {
    return terrain().route(Stand{footing, center, focus}, to, aim, visited, fromDock);
}

double Pet::scoutLimit(const Ledge& on, double side) const { return terrain().scoutLimit(on, footing, center.x, side); }

std::optional<double> Pet::nearestSill(const Ledge& of) const {
    std::optional<double> best;
    for (const ClosedRange& r : visibleRims(of, Footing::lower, 0, 0)) {
        // Clamping gives the closest point of each stretch, or the pet's own x if it is inside.
        // From 300, stretches of 0 to 250 and 340 to 500 offer 250 and 340, and 340 wins by 40
        // against 50. On a tie the earlier stretch stays.
        const double x = clamp(center.x, r.lower, r.upper);
        if (!best || std::fabs(x - center.x) < std::fabs(*best - center.x)) best = x;
    }
    return best;
}

// True means that a covered part of the lower edge lies between the pet and x, so it cannot simply
// walk there. An x outside every visible stretch gives false, as does a pet that is not standing
// on this window's lower edge.
bool Pet::separated(const Ledge& on, double x) const {
    if (footing != Footing::lower || !focus || focus->id != on.id) return false;
    const std::vector<ClosedRange> ranges = visibleRims(on, Footing::lower, 0, 0);
    if (ranges.size() < 2) return false;
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const ClosedRange& r) { return r.contains(x) && !r.contains(center.x); });
}

std::optional<ClosedRange> Pet::soloSpan() const {
    switch (footing) {
        case Footing::dock: return floorSpan();
        case Footing::air:
        case Footing::held:
        case Footing::wall:
        case Footing::shelf: return std::nullopt;
        case Footing::lower:
        case Footing::upper: break;
    }
    if (center.y > bounds().maxY() || !focus) return std::nullopt;
    // The rise of 36 scaled units asks for free space above the edge, which leaves stretches with
    // room for solo movement.
    return stretchUnder(*focus, footing, 36 * scale);
}

void Pet::settle() {
    // The call is copied before stop and written back at the end, so a pause on the way does not
    // lose the pursuit.
    const std::optional<WindowCall> call = pursuit;
    stop(0.36);
    const double t = now();
    quietUntil = t + 2.7;
    cooldown = 1.1;
    if (!call) return;
    // With the walk balance used up the call is not restored. If the pet was scouting, the side
    // and windows are kept in pausedScout instead.
    if (call->walkBalance < -0.01) {
        if (focus && call->scoutSide)
            pausedScout = PausedScout{focus->id, call->window, call->relative, *call->scoutSide};
        return;
    }
    WindowCall back = *call;
    if (!back.scoutSide) {
        // Taking the later time means a short stop cannot bring forward a wait that was already
        // longer.
        back.ready = std::max(back.ready, t + 0.28);
    } else {
        facing = *back.scoutSide;
        earTime = t;
        back.inspectingSince = t;
        back.ready = t + 0.88;
        lookUntil = t + 1.08;
    }
    pursuit = back;
}

// The peak of the arc is chosen first; takeoff speed and duration follow from it. flightStep then
// plays the leap from the stored Flight. The position at the call becomes the origin, so center
// must already be final.
void Pet::launch(const LeapKind& kind, double x, double y, double clearance) {
    const double s = scale;
    // The height is tested again because windows may have moved since the excursion was planned.
    // On a wall the pet has no footing to settle on, so the leap is dropped and the climb heads
    // for the lower edge.
    if (excursion && std::fabs(y - center.y) > 110 * s + kReachTolerance) {
        if (footing == Footing::wall) {
            wallLaunch = std::nullopt;
            excursion = std::nullopt;
            destination = Footing::lower;
        } else {
            settle();
        }
        return;
    }
    const double g = 1480 * s;
    const double top = bounds().maxY();
    const double high = std::max(center.y, y);
    // The clearance is cut to the room below the top, but the peak stays at or above the higher
    // end. At scale 1, a leap from 100 to 150 with a clearance of 23 and a top of 160 peaks at
    // 160, giving a takeoff speed of about 421 and a duration of about 0.40.
    const double apexY = high + std::max(0.0, std::min(top - high, clearance));
    Flight leap;
    leap.kind = kind;
    leap.from = footing;
    leap.origin = center;
    leap.velocity = std::sqrt(2 * g * std::max(0.0, apexY - center.y));
    const double fall = std::sqrt(std::max(0.0, 2 * (apexY - y) / g));
    leap.duration = std::max(leap.velocity / g + fall, 0.05);
    leap.dx = x - center.x;
    // Crossings and leaps to the dock keep their full width, since flightStep lands them at their
    // aim. Other kinds are shortened to 92 scaled units either way.
    if (!kind.is<LeapKind::Crossing>() && !kind.is<LeapKind::ToDock>()) leap.dx = clamp(leap.dx, -92 * s, 92 * s);
    if (std::fabs(leap.dx) > 2) facing = leap.dx < 0 ? -1 : 1;
    const bool bound = kind.is<LeapKind::Bound>();
    leap.prep = bound ? 0.08 : (pose.lie > 0.1 || pose.seated > 0.1 ? 0.42 : 0.26);
    leap.elapsed = 0;
    flight = leap;
    // A bound keeps the goal so that the run can go on after landing.
    if (!bound) goal = std::nullopt;
    speed = 0;
    activity = Activity::leap;
    footing = Footing::air;
}

void Pet::board(const Ledge& ledge, double x) {
    const double s = scale;
    const double d = ledge.frame.minY() - screen.minY();
    const auto walkable = span(ledge);
    // The bottom edge may lie at most 180 scaled units above the screen's lower end and needs 178
    // of screen above it. Up to 110 the pet leaps; between 110 and 180 it climbs in from the dock.
    if (!walkable || !(-0.5 <= d && d <= 180 * s) || !(screen.maxY() >= ledge.frame.minY() + 178 * s) ||
        !walkable->contains(x)) {
        settle();
        return;
    }
    if (d > 110 * s) {
        beginClimb(ledge, true);
    } else {
        launch(LeapKind::board(ledge.id), x, ledge.frame.minY() + 84 * s, 23 * s);
    }
}

void Pet::beginClimb(const Ledge& ledge, bool entry) {
    // entering has to be set before climbTarget, which uses it to aim at the lower edge whatever
    // the final destination is.
    entering = entry;
    const auto target = climbTarget(ledge);
    if (!target || distance(*target, center) <= 0.5) {
        settle();
        return;
    }
    const double minX = ledge.frame.minX();
    stop(4);
    // The grip is stored relative to the window's left edge, as climbStep expects, and is set
    // after stop so that the climbing state is the one that remains.
    holdOnWall(target->x - minX);
}

void Pet::holdOnWall(double grip) {
    gripX = grip;
    climbClock = 0;
    footing = Footing::wall;
    activity = Activity::climb;
    pose.stride = 0;
}

// A wall launch outranks an excursion's grip, which outranks entering and the destination. An
// empty result means the end point cannot be reached now; climbStep then lets the pet drop and
// beginClimb settles. Heights are those of the pet's center, 84 scaled units above the edge it
// stands on.
std::optional<Point> Pet::climbTarget(const Ledge& ledge) const {
    const double s = scale;
    const auto walkable = span(ledge);
    if (!walkable) return std::nullopt;
    const Rect& f = ledge.frame;
    const double bottom = f.minY() + 84 * s;
    if (wallLaunch) return Point{center.x, bottom + wallLaunch->rise};
    if (excursion && excursion->gripOffset != 0) return Point{center.x, bottom + excursion->gripOffset};
    if (entering || destination == Footing::lower) {
        if (!(f.minY() >= screen.minY() - 0.5)) return std::nullopt;
        if (entering) {
            const double d = f.minY() - screen.minY();
            if (!(-0.5 <= d && d <= 180 * s) || !(screen.maxY() >= f.minY() + 178 * s)) return std::nullopt;
        }
        return Point{center.x, std::max(screen.minY() + 84 * s, bottom)};
    }
    if (destination == Footing::shelf) {
        const auto c = controlFrame();
        if (!c || !validControl(*c, ledge)) return std::nullopt;
        const double lo = std::max(walkable->lower, c->minX() + 16 * s);
        const double hi = std::min(c->maxX() - 16 * s, walkable->upper);
        // The pet climbs straight up if it is already under the usable part of the control;
        // otherwise it slants toward the middle, kept within the limits.
        const double x = lo <= center.x && center.x <= hi ? center.x : clamp(c->midX(), lo, hi);
        return Point{x, c->maxY() + 84 * s};
    }
    if (!(f.height() >= 75 * s && f.maxY() <= screen.maxY() - 84 * s)) return std::nullopt;
    return Point{center.x, f.maxY() + 84 * s};
}

double Pet::climbPace(double clock, double stride, double remaining) {
    // Speed swings between 92 and 150 twice per stride cycle, once for each pull. The ease on the
    // clock keeps the pet still for the first 0.25 seconds and brings full pace at 0.5; the last
    // 48 units slow it to 40 percent at the target.
    return (121 - 29 * std::cos(2 * stride)) * ease(4 * (clock - 0.25)) * (0.4 + 0.6 * ease(remaining / 48));
}

void Pet::landedOnExcursion(Excursion trip, Point from) {
    const double t = now();
    if (trip.edge == Footing::dock || trip.landing == Footing::dock) dockPlayAfter = t + 19 + 6 * draw();
    if (trip.sameWindow()) {
        wallPlayAfter = t + 21 + 6 * draw();
    } else {
        // chooseJump reads this pair to refuse a jump straight back until reverseAfter has passed.
        // An excursion without a source window clears the memory.
        previousWindow = trip.source ? std::optional(trip.source->id) : std::nullopt;
        reverseAfter = t + 20 + 4 * draw();
    }
    nextExcursion = t + 4.2 + 2.8 * draw();
    daily.nextExplore = nextExcursion;
    if (activityLevel == ActivityLevel::quiet) {
        quietTripAfter = t + 46 + 22 * draw();
        quietMoveAt = std::max(quietMoveAt, t + 16);
        // This replaces the earlier exploring time set above, so the quiet level waits at least 7
        // seconds, and quietMoveAt can only move later.
        daily.nextExplore = t + 7 + 6 * draw();
    }
    daily.nextToy = std::max(daily.nextToy, t + 4.5);
    lookAt(from, 0.95);
}

void Pet::startReach(Point p) {
    const double t = now();
    tease.started = t;
    const double dx = p.x - center.x;
    // Within 3 scaled units of the center the side follows facing, so a pointer right above the
    // pet does not make it flip from paw to paw.
    pose.side = std::fabs(dx) < 3 * scale ? facing : (dx < 0 ? -1 : 1);
    lookAt(p, 1.21);
}

std::optional<Crossing> Pet::chooseJump(const std::vector<JumpOption>& options) {
    std::vector<JumpOption> open;
    for (const JumpOption& option : options) {
        // No jump straight back to the window the pet came from.
        if (previousWindow && option.hop.window.id == *previousWindow && now() < reverseAfter) continue;
        open.push_back(option);
    }
    if (open.empty()) return std::nullopt;
    if (open.size() == 1) return open.front().hop;
    std::vector<double> weights;
    double total = 0;
    for (const JumpOption& option : open) {
        // Less effort means more weight, but harder jumps stay possible. At scale 1, efforts of 0
        // and 125 weigh 1 and about 0.37, so the easier one is taken about 73 times in 100.
        weights.push_back(std::exp(-option.effort / (125 * scale)));
        total += weights.back();
    }
    double r = draw() * total;
    for (std::size_t i = 0; i < open.size(); ++i) {
        r -= weights[i];
        if (r <= 0) return open[i].hop;
    }
    // Rounding in the subtractions can leave r slightly above zero after the last option, which is
    // then the one chosen.
    return open.back().hop;
}

void Pet::startExcursion(Excursion trip) {
    const double t = now();
    if (activityLevel == ActivityLevel::active) daily.exertion += 1.2;
    nextExcursion = t + 5;
    daily.nextExplore = t + 6;
    // If the pet is not at the takeoff spot it first walks there; move then renews ready on
    // arrival. The goal is set after interrupt, and the excursion is stored after both branches,
    // so the interruption does not act on the new plan.
    if (std::fabs(trip.start - center.x) > kSpotTolerance) {
        interrupt(5);
        activity = Activity::roam;
        goal = Point{trip.start, center.y};
    } else {
        interrupt(1);
    }
    trip.ready = t + 0.52;
    excursion = trip;
    facing = trip.end.x < center.x ? -1 : 1;
    lookAt(trip.end, 1.5);
}

bool Pet::readyToExplore() const {
    if (daily.low) return false;
    // On a window or shelf the pet's center must still be within the upper bound; a pet pushed
    // above it does not set out.
    if ((footing == Footing::lower || footing == Footing::shelf || footing == Footing::upper) &&
        center.y > bounds().maxY())
        return false;
    return readyForSoloAction();
}

bool Pet::readyForSoloAction() const {
    const double t = now();
    const bool calm = activity == Activity::idle || activity == Activity::sit || activity == Activity::rest;
    // Each pending activity, timer and pose must be clear at once, so a new state that solo play
    // should not break into needs its own term here. The small pose limits make the pet wait until
    // earlier movements have almost faded out, even after their activity has ended.
    return daily.ambientReady && free && !holdForLure && !usingToy && onSurface() && !manualSleep && !food && !goal &&
           !hunt && !pursuit && !tease.started && !turnAt && !play && !buffered && !isSoloOuting() &&
           !returnHome && washing <= 0 && love <= 0 && greeting <= 0 && wave <= 0 &&
           climbDelay <= 0 && calm && t > quietUntil && t > touchUntil && !daily.neighbor && t >= daily.reachUntil &&
           t >= fishingUntil && t - probeAt > 1.2 && t - nuzzleAt > 1.4 && t - strokedAt > 2.65 &&
           t - daily.spinAt > 1.65 && daily.curlUntil < t && pose.nap < 0.02 && pose.meal < 0.02 &&
           pose.roll < 0.02 && pose.walk < 0.04 && pose.stretch < 0.04;
}

}  // namespace quillbox
