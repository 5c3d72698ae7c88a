// The pet off its feet: the flight of a leap and its landing by kind, the fall with its
// catch of a window edge crossed on the way down, and the climb up or down a window's
// side with its grip jumps, catches, wall launches and arrival.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "behaviour/tolerances.h"
#include "model/math.h"

namespace quillbox {

// Time is advanced and stored first, then split into a crouch lasting prep and a flight measured
// by tau. Position is worked out afresh from origin and tau on each step, so errors do not build
// up from frame to frame. The target is tested during both phases, and a failed test leaves
// through cancelTakeoff or dropToDock before any landing code runs.
void Pet::flightStep(double dt) {
    const double s = scale;
    const double t = now();
    const double floor = screen.minY() + 84 * s;
    Flight leap = *flight;
    leap.elapsed += dt;
    flight = leap;
    const bool crouching = leap.elapsed < leap.prep;
    const double tau = std::max(0.0, leap.elapsed - leap.prep);
    // The division relies on launch, which gives a leap a duration of at least 0.05.
    const double p = clamp(tau / leap.duration);
    const bool bound = leap.kind.is<LeapKind::Bound>();

    pose.crouch = std::sin(pi * clamp(leap.elapsed / leap.prep)) * (bound ? 0.45 : 1);
    // This must equal the gravity in launch, which derives velocity and duration from it. The 740
    // in the height formula below is half of 1480, and the 2960 in the boarding test is twice it,
    // so all of them change together.
    const double g = 1480 * s;
    const double vy = leap.velocity - g * tau;
    pose.air = ease(tau / std::max(0.32 * leap.duration, 0.125));
    // The second factor starts to fade when p passes 0.32 and is gone at 0.56, so the push-off
    // stance is over soon after the middle of the leap. Bounds and leaps from a wall do without
    // it.
    pose.launchStance = bound || leap.from == Footing::wall
                            ? 0
                            : ease(leap.elapsed / (0.84 * leap.prep)) * ease((0.56 - p) / 0.24);
    pose.backKick = pose.air * (1 - ease(p / 0.72));
    pose.pitch = -0.48 * clamp(vy / (375 * s), -1, 1) * pose.air;
    center.x = leap.origin.x + leap.dx * p;
    center.y = leap.origin.y + leap.velocity * tau - 740 * s * tau * tau;

    // Where it lands, or whether the target is still there.
    const double aimX = leap.origin.x + leap.dx;
    double landY = floor;
    Footing landOn = Footing::dock;
    std::optional<Ledge> landWindow;
    bool valid = true;
    if (const auto* board = leap.kind.as<LeapKind::Board>()) {
        valid = false;
        if (focus && focus->id == board->window && span(focus)) {
            const double above = focus->frame.minY() - screen.minY();
            const double h = height(Footing::lower, *focus);
            // The window may move during the leap, so its present frame is tested. The last
            // condition compares the peak of the arc, origin height plus velocity squared over
            // twice gravity, with the standing height at the edge: a window that has risen beyond
            // that peak can no longer be reached.
            valid = -0.5 <= above && above <= 180 * s && screen.maxY() >= focus->frame.minY() + 178 * s &&
                    anyHolds(visibleRims(*focus, Footing::lower, 0, 0), {aimX}) &&
                    leap.origin.y + leap.velocity * leap.velocity / (2960 * s) + 0.01 >= h;
            landY = h;
            landOn = Footing::lower;
        }
        // During the crouch the pet has not left its spot, so the takeoff is called off. Once it
        // is in the air the leap turns into a fall that carries on with the current vertical
        // speed.
        if (!valid) {
            if (crouching) {
                cancelTakeoff(leap);
            } else {
                dropToDock(0, vy, false, std::nullopt);
            }
            return;
        }
    } else if (const auto* hop = leap.kind.as<LeapKind::Bound>()) {
        landY = leap.origin.y;
        landOn = hop->footing;
    } else if (const auto* crossing = leap.kind.as<LeapKind::Crossing>()) {
        // A crossing without an excursion serves a pursuit, so the pursued window has to exist
        // until takeoff. After takeoff this is no longer asked, and the landing window alone
        // decides.
        if (crouching && !excursion) valid = pursuit && findWindow(windows, pursuit->window);
        const Ledge* current = findWindow(windows, crossing->window.id);
        if (valid && current) {
            // crossing->window is the copy made when the leap was planned. The edge may differ
            // from it by less than 0.5 in height, while a sideways shift is accepted as long as a
            // visible stretch of the edge still lies at aimX.
            valid = std::fabs(height(crossing->edge, crossing->window) - height(crossing->edge, *current)) < 0.5 &&
                    anyHolds(visibleRims(*current, crossing->edge, 0, 0), {aimX});
            landY = height(crossing->edge, *current);
            landOn = crossing->edge;
            landWindow = *current;
        } else {
            valid = false;
        }
        if (!valid) {
            const bool fromSurface = leap.from == Footing::dock || leap.from == Footing::lower ||
                                     leap.from == Footing::wall || leap.from == Footing::upper;
            if (crouching && fromSurface) {
                cancelTakeoff(leap);
            } else {
                // Edge catching is requested for one case, an excursion leap from a window's upper
                // edge that stays on the same window.
                const bool catchEdges = leap.from == Footing::upper && excursion && excursion->sameWindow();
                dropToDock(crouching ? 0 : leap.dx / leap.duration, crouching ? 0 : vy, catchEdges, std::nullopt);
            }
            return;
        }
    }

    // Touch-down.
    const double vland = std::sqrt(std::max(0.0, vy * vy + 2 * g * (center.y - landY)));
    const double untilLanding = (vy + vland) / g;
    if (crouching) {
        pose.contact = std::nullopt;
        return;
    }
    // The test for downward motion matters at takeoff: a bound lands at the height it started
    // from, so without it the leap would end on its first airborne step.
    const bool landed = vy <= 0 && center.y <= landY + 0.01;
    // Before touch-down the time is negative and counts up to zero at the landing.
    pose.contact = PawContact{.time = landed ? 0 : -untilLanding,
                              .power = clamp(vland / (480 * s)),
                              .style = bound ? PawContact::Style::running : PawContact::Style::leap,
                              .travel = 0};
    if (!landed) return;

    pose.air = 0;
    pose.launchStance = 0;
    center.y = landY;
    flight = std::nullopt;
    // The last step can end slightly short of the aim or past it, so the pet is put exactly on the
    // spot that was tested against the visible rim, and the landing window is applied before
    // footing changes.
    if (leap.kind.is<LeapKind::Crossing>()) {
        center.x = aimX;
        applyWindow(landWindow, std::nullopt);
        landedAt = t;
    }
    footing = landOn;
    grip = 0.88 + 0.32 * draw();
    drop = 0.48 + dt;
    cooldown = 1.0;
    if (leap.kind.is<LeapKind::Board>()) {
        if (destination == Footing::lower) {
            settle();
        } else {
            stop(0.6);
            climbDelay = 0.46;
        }
    } else if (bound) {
        // A bound is part of a run. launch left the goal in place, the average flight speed
        // carries over up to 180 per unit of scale, and an onFloorTime of 0.3 just passes the 0.29
        // limit in move, which would otherwise hold the pet still.
        activity = Activity::roam;
        speed = std::min(180 * s, std::fabs(leap.dx) / leap.duration);
        onFloorTime = 0.3;
        afterStep = 0.22;
        pose.stride = facing < 0 ? 1.68 * pi : 0.68 * pi;
    } else if (leap.kind.is<LeapKind::Snack>()) {
        approachFood();
    } else {
        // The pet looks back at where the leap began.
        const std::optional<Excursion> trip = excursion;
        // The excursion was copied before settle, so the bookkeeping does not depend on the member
        // outliving the stop. landedOnExcursion runs last because its glance and waiting times
        // should stand after settle has set its own.
        settle();
        if (trip) landedOnExcursion(*trip, leap.origin);
    }
}

void Pet::fallStep(double dt) {
    const double s = scale;
    const double t = now();
    const double g = 1640 * s;
    const Point old = center;
    // Position uses the velocity from before this step minus half of g times dt squared, and the
    // velocity is lowered afterwards. For constant gravity this is exact, so the path does not
    // depend on the frame rate.
    Point next = center + velocity * dt - Point{0, g * dt * dt / 2};
    velocity.y -= g * dt;
    const ClosedRange span = floorSpan();
    if (next.x < span.lower || next.x > span.upper) {
        // The limits stretch to include old.x, so a pet already outside the span is not pulled
        // inward in one jump, yet cannot drift further out. With a span from 100 to 900 and old.x
        // at 80, a step to 70 is held at 80.
        next.x = clamp(next.x, std::min(span.lower, old.x), std::max(span.upper, old.x));
        velocity.x *= -0.23;
    }
    slide = clamp(velocity.x / (420 * s), -1, 1);

    // A window edge crossed on the way down catches the pet.
    const Rect b = bounds();
    double landY = screen.minY() + 84 * s;
    std::optional<Ledge> landWindow;
    Footing landOn = Footing::dock;
    double landX = next.x;
    // Strict downward movement is also what keeps the division by old.y - next.y below from being
    // a division by zero.
    if (!fallTargets.empty() && !returnHome && !food && old.y > next.y) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const Ledge& w = windows[i];
            if (!fallTargets.contains(w.id) || !(w.frame.height() > 30)) continue;
            for (const Footing edge : {Footing::upper, Footing::lower}) {
                const double stand = (edge == Footing::upper ? w.frame.maxY() : w.frame.minY()) + 84 * s;
                // An edge counts when its standing height lies within this step's drop and above
                // the best one so far, so the highest crossed edge wins. With scale 1 and a fall
                // from 500 to 480, a top edge at 410 gives a stand of 494 and is taken, and one
                // giving 486 is then passed over.
                if (!(stand > landY && next.y <= stand && stand <= old.y + 0.25 && b.maxY() > stand)) continue;
                if (edge == Footing::upper && !(w.frame.height() >= 75 * s && b.maxY() - 84 * s >= w.frame.maxY()))
                    continue;
                if (edge == Footing::lower && !(w.frame.minY() >= b.minY())) continue;
                // This is the x at the moment of crossing. A stand of 494 in a fall from 500 to
                // 480 lies 0.3 of the way along the step. The clamp covers a stand up to 0.25
                // above old.y, for which the fraction would be negative.
                const double xc = old.x + (next.x - old.x) * clamp((old.y - stand) / (old.y - next.y));
                const double lo = std::max(w.frame.minX() + 36 * s, b.minX());
                const double hi = std::min(w.frame.maxX() - 36 * s, b.maxX());
                if (!(lo <= xc && xc <= hi)) continue;
                const double edgeY = stand - 84 * s;
                // Windows earlier in the list count as lying in front. One of them covers the
                // catch point if it spans xc and reaches into the strip of 56 scaled units above
                // the edge, where the pet would stand.
                const bool covered = std::any_of(windows.begin(), windows.begin() + static_cast<std::ptrdiff_t>(i),
                                                 [&](const Ledge& front) {
                                                     const Rect& f = front.frame;
                                                     return f.minX() <= xc && xc < f.maxX() && f.maxY() > edgeY &&
                                                            f.minY() < edgeY + 56 * s;
                                                 });
                if (covered) continue;
                landY = stand;
                landWindow = w;
                landOn = edge;
                landX = xc;
            }
        }
    }
    if (!(next.y <= landY)) {
        center = next;
        return;
    }
    center.x = landX;
    if (landWindow && (!focus || focus->id != landWindow->id)) applyWindow(landWindow, std::nullopt);
    hiddenTime = 0;
    landedAt = t;
    catchWindow = std::nullopt;
    fallOrigin = std::nullopt;
    // The targets belong to the fall that has just ended. Left in place, they would let a later
    // fall catch on windows chosen for this one.
    fallTargets.clear();
    fallCovers.clear();
    center.y = landY;
    footing = landOn;
    grip = 0.86 + 0.28 * draw();
    activity = Activity::idle;
    velocity = {0, 0};
    drop = 0.48;
    remaining = 0.62;
    // Food goes before the way home, and returnHome is left as it is in that case.
    if (food) {
        approachFood();
    } else if (returnHome) {
        returnHome = false;
        activity = Activity::home;
        goal = home();
    } else if (lowCeiling() && onSurface()) {
        rest();
    }
}

// The step first tests whether the climb may go on, then asks climbTarget for the end point, and
// then spends the frame on one thing: waiting after a catch, a grip jump, or a paced step. Arrival
// turns the climb into a leap or a footing. Destination, wallLaunch and excursion must be
// corrected before climbTarget is called, since it chooses the end point from them.
void Pet::climbStep(double dt) {
    const double s = scale;
    const double floor = screen.minY() + 84 * s;
    if (!focus) {
        dropToDock(0, 0, false, std::nullopt);
        return;
    }
    const Ledge wall = *focus;
    if (entering && pursuit && !anyHolds(visibleRims(wall, Footing::lower, 0, 0), {center.x})) {
        dropToDock(0, 0, false, std::nullopt);
        return;
    }
    if (destination == Footing::upper && pursuit) {
        const bool open = findWindow(windows, pursuit->window) &&
                          anyHolds(visibleRims(wall, Footing::lower, wall.frame.height(), 0), {center.x});
        // If the pursued window is gone or the way to the top is covered at this x, the pet turns
        // back to the lower edge. The grip jump is dropped because its distance was measured
        // toward the top.
        if (!open) {
            destination = Footing::lower;
            gripJump = std::nullopt;
            gripTravel = 0;
        }
    }
    if (wallLaunch) {
        const Crossing& hop = *wallLaunch;
        const Ledge* target = findWindow(windows, hop.window.id);
        // The take-off rim is this window's bottom edge, wherever that window stands.
        const bool valid = std::fabs(hop.start - center.x) <= kSpotTolerance &&
                           std::fabs(hop.base - height(Footing::lower, wall)) <= kSpotTolerance && target &&
                           target->frame == hop.window.frame && target->fraction == hop.window.fraction &&
                           (excursion || (pursuit && findWindow(windows, pursuit->window))) &&
                           anyHolds(visibleRims(wall, Footing::lower, hop.rise, 0), {center.x}) &&
                           anyHolds(visibleRims(*target, hop.edge, 0, 0), {hop.end.x});
        // Losing the leap does not end the climb. With both members cleared, climbTarget falls
        // back to the plain destination.
        if (!valid) {
            wallLaunch = std::nullopt;
            excursion = std::nullopt;
        }
    }

    const auto target = climbTarget(wall);
    const auto walkable = span(focus);
    if (!target || !walkable) {
        dropToDock(0, 0, false, std::nullopt);
        return;
    }
    // The grip is kept as an offset from the window's left edge, so the pet moves along with the
    // window: with gripX at 40, a window going from 200 to 260 carries the grip from 240 to 300.
    const double gripAt = wall.frame.minX() + gripX;
    if (gripAt < walkable->lower - 0.000001 || gripAt > walkable->upper + 0.000001 || target->y < floor) {
        dropToDock(0, 0, false, std::nullopt);
        return;
    }
    const double climbX = clamp(gripAt, walkable->lower, walkable->upper);
    const bool toShelf = destination == Footing::shelf && !entering;
    if (toShelf && localControl) {
        const Rect c = *controlFrame();
        // The margin is 14 here but 16 in climbTarget, so a grip chosen right at the limit has 2
        // scaled units of play before the pet falls.
        if (!(c.minX() + 14 * s <= climbX && climbX <= c.maxX() - 14 * s)) {
            dropToDock(0, 0, true, std::nullopt);
            return;
        }
    }

    climbClock += dt;
    const double dx = climbX - center.x;
    const double dy = target->y - center.y;
    const double d = std::hypot(dx, dy);

    if (!toShelf) {
        // A catch after a grip jump holds the pet for a moment.
        if (catchTime > 0) {
            catchTime = std::max(0.0, catchTime - dt);
            if (pose.air > 0) pose.air = ease(catchTime / 0.135);
            speed = 0;
            return;
        }
        if (gripJump) {
            GripJump jump = *gripJump;
            // The offset is zero at the start and equals distance at the end, with an arc under
            // gravity between. A new jump begins at elapsed -0.155, and clamping to zero turns
            // that lead into a short gather without movement.
            const auto offset = [&](double e) {
                return jump.distance * e / jump.duration + 0.5 * jump.gravity * e * (jump.duration - e);
            };
            const double before = clamp(jump.elapsed, 0, jump.duration);
            jump.elapsed += dt;
            const double after = clamp(jump.elapsed, 0, jump.duration);
            const double delta = offset(after) - offset(before);
            // A jump that would come within 0.05 of the target ends here, and the same frame
            // continues as an ordinary climbing step that cannot overshoot.
            if (std::fabs(delta) + 0.05 < d) {
                center.y += delta;
                speed = 0;
                pose.air = jump.reach();
                gripJump = jump;
                if (jump.elapsed >= jump.duration) {
                    gripJump = std::nullopt;
                    gripTravel = 0;
                    catchTime = 0.135;
                    drop = 0.34;
                }
                return;
            }
            gripJump = std::nullopt;
            gripTravel = 0;
        } else if (gripTravel >= 59 * s && d > 74 * s && !excursion) {
            const double g = 1480 * s;
            // The jump stops at least 20 scaled units short, leaving the end to normal climbing.
            // At scale 1, 100 units to go give a jump of 80, and 200 give the cap of 112, whose
            // rise to 117 and fall of 5 take about 0.48 seconds.
            const double distance = std::copysign(std::min(d - 20 * s, 112 * s), dy);
            const double duration = std::sqrt(2 * (std::fabs(distance) + 5 * s) / g) + std::sqrt(2 * 5 * s / g);
            gripJump = GripJump{distance, duration, g, -0.155};
            speed = 0;
            return;
        }
    }

    speed = climbPace(climbClock, pose.stride, d / s) * s;
    const double step = std::min(speed * dt, d);
    center = center + Point{dx, dy} * (step / std::max(d, 0.001));
    // Going down makes the sign negative, so the stride runs backward while gripDirection keeps
    // pointing up the wall.
    const double sign = dy < 0 ? -1 : 1;
    if (d > 0.5) pose.gripDirection = unit(Point{dx, dy}) * sign;
    gripTravel += step;
    pose.stride += 2 * pi * sign * step / (78 * s);
    if (!(d - step < 0.1)) return;

    center = {climbX, target->y};
    grip = 0.85 + 0.26 * draw();
    // Both leap branches work on copies, because launch may clear excursion and wallLaunch if the
    // height difference has become too large.
    if (wallLaunch) {
        const Crossing hop = *wallLaunch;
        wallLaunch = std::nullopt;
        // A call's visited windows are the ones it leapt away from on level ground; this
        // leap, which first climbed its window's side, adds none, and never the window it
        // lands on, from which the call goes on.
        launch(LeapKind::crossing(hop.window, hop.edge), hop.end.x, hop.end.y, hop.arc);
    } else if (excursion && excursion->gripOffset != 0) {
        const Excursion trip = *excursion;
        const LeapKind kind = trip.target ? LeapKind::crossing(*trip.target, trip.landing) : LeapKind::toDock();
        launch(kind, trip.end.x, trip.end.y, trip.arc);
    } else if (entering) {
        entering = false;
        footing = Footing::lower;
        const std::optional<Excursion> trip = excursion;
        if (destination == Footing::lower) {
            settle();
        } else {
            stop(0.6);
            climbDelay = 0.46;
        }
        if (trip) landedOnExcursion(*trip, Point{trip->start, floor});
    } else {
        footing = destination;
        // While a pursuit is pending the pet settles instead of resting, since settle is what
        // carries the call forward.
        if (destination == Footing::lower || pursuit) {
            settle();
        } else {
            rest();
            remaining = 10.0;
            cooldown = 2.0;
        }
    }
}

}  // namespace quillbox
