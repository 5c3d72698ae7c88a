// Carrying a window call out, one step at a time: the final walk on the target window,
// or the first step of the best route there (walk to the take-off, then board, climb or
// leap), scouting along the pet's own stretch when there is no route, and the misses and
// the giving up that follow when nothing leads there. Each step works on a copy of the
// call and stores it back, because the stops and interrupts it calls end the call.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "behaviour/tolerances.h"
#include "model/math.h"

namespace quillbox {

void Pet::pursueWindow() {
    if (!pursuit) return;
    WindowCall call = *pursuit;
    const Ledge* found = findWindow(windows, call.window);
    if (!found || !focus) {
        interrupt(1);
        return;
    }
    const Ledge target = *found;
    const Point aim = target.frame.origin + call.relative;
    if (!target.frame.contains(aim) || !screen.contains(aim)) {
        interrupt(1);
        return;
    }
    const double t = now();
    const double s = scale;
    const Rect b = bounds();
    const double towardAim = center.x > aim.x ? -1 : 1;

    // A walk to a planned point is re-checked when the windows or the aim have changed.
    if (goal && call.approach && (windows != call.approach->windows || std::fabs(call.approach->aim - aim.x) > 12)) {
        const std::optional<RouteStep> step = route(target, aim, call.visited, footing == Footing::dock);
        const double takeoff = step ? step->takeoff()
                               : footing == Footing::dock ? clamp(aim.x, b.minX(), b.maxX())
                                                          : scoutLimit(*focus, call.scoutSide.value_or(towardAim));
        const bool sameKind = call.scoutSide.has_value() != step.has_value();
        if (std::fabs(takeoff - call.approach->x) < 0.5 && sameKind) {
            call.approach = WindowCall::Approach{call.approach->x, windows, aim.x};
        } else {
            call.scoutSide = std::nullopt;
            call.approach = std::nullopt;
            call.ready = t + 0.1;
            call.walkBalance = std::max(0.0, call.walkBalance) + std::fabs(goal->x - center.x);
            stop(0);
            holdForLure = false;
        }
        pursuit = call;
        return;
    }
    if (!call.scoutSide) focusPoint = aim;
    if (goal || t < call.ready) return;

    const std::optional<double> origScout = call.scoutSide;
    const bool inspecting = call.inspectingSince.has_value();
    call.inspectingSince = std::nullopt;
    call.approach = std::nullopt;
    call.scoutSide = std::nullopt;
    call.attempts -= 1;
    const Ledge source = *focus;
    if (call.attempts >= 0 && takeWindowStep(call, source, target, aim)) return;

    const auto miss = [&] {
        int m = call.misses;
        const bool aboveBounds =
            (footing == Footing::lower || footing == Footing::shelf || footing == Footing::upper) && center.y > b.maxY();
        for (int i = 0; i < call.invitations; ++i) {
            ++m;
            if (!aboveBounds && mind.frustrated(m)) {
                // Giving up: the pet turns away, and the call stays while it turns.
                call.misses = m;
                interrupt(4);
                holdForLure = false;
                pose.whirl = 0;
                turnAt = now();
                lookAt(aim, 0.35);
                pursuit = call;
                return;
            }
        }
        stop(5);
        wave = 0;
        love = 0;
        activity = Activity::rest;
        cooldown = 1.2;
        quietUntil = now() + 1;
        missedWindow = MissedWindow{call.window, call.relative, origScout.value_or(facing), call.invitedAt, m};
    };

    if (footing != Footing::dock && footing != Footing::lower && footing != Footing::upper) return miss();
    const double side = origScout.value_or(towardAim);
    double limit = 0;
    if (footing != Footing::dock) {
        limit = scoutLimit(*focus, side);
    } else if (!inspecting && call.misses <= 0) {
        limit = clamp(aim.x, b.minX(), b.maxX());
    } else {
        limit = std::fabs(aim.x - center.x) < 40 * s ? center.x : clamp(aim.x, b.minX(), b.maxX());
    }
    const double d = std::fabs(limit - center.x);
    if (inspecting && (d <= 0.5 || call.attempts <= 0)) return miss();
    call.scoutSide = side;
    focusPoint = aim;
    if (d > 0.5) {
        call.misses = 0;
        call.invitations = 1;
        walkToTakeoff(limit, call);
        pursuit = call;
        return;
    }
    pursuit = call;
    settle();
}

bool Pet::takeWindowStep(WindowCall& call, const Ledge& source, const Ledge& target, Point aim) {
    const double s = scale;
    if (footing != Footing::dock && source.id == target.id && !separated(target, aim.x)) {
        if (footing == Footing::shelf) {
            if (!(length(aim - center) < 95 * s)) return false;
            pursuit = call;
            settle();
            return true;
        }
        if (footing != Footing::lower && footing != Footing::upper) return false;
        // The aim lies along the pet's own surface: the call ends with a walk there.
        pursuit = std::nullopt;
        const std::optional<ClosedRange> own = stretchUnder(target, footing);
        const double x = own ? clamp(aim.x, own->lower, own->upper) : center.x;
        lure(x, std::nullopt, std::nullopt, call.continuing, std::max(0.0, call.walkBalance), false);
        return true;
    }

    const std::optional<RouteStep> step = route(target, aim, call.visited, footing == Footing::dock);
    if (!step) {
        // No way on from here: from a boardable bottom edge the pet may go down and board
        // again from the Dock.
        std::vector<std::uint32_t> visited = call.visited;
        if (source.id != target.id) visited.push_back(source.id);
        if (footing != Footing::lower || !terrain().boardable(source)) return false;
        const std::optional<ClosedRange> own = stretchUnder(source, Footing::lower);
        if (!own) return false;
        const std::optional<RouteStep> fromDock = route(target, aim, visited, true);
        const auto* board = fromDock ? std::get_if<RouteStep::Board>(&fromDock->step) : nullptr;
        if (!board) return false;
        const double x = clamp(board->x, own->lower, own->upper);
        call.misses = 0;
        call.invitations = 1;
        if (std::fabs(x - center.x) > 0.5) {
            walkToTakeoff(x, call);
        } else {
            call.visited = visited;
            dropToDock(0, 0, false, std::nullopt);
            fallTargets.clear();
        }
        pursuit = call;
        return true;
    }

    call.misses = 0;
    call.invitations = 1;
    const double takeoff = step->takeoff();
    if (std::fabs(takeoff - center.x) > kSpotTolerance) {
        walkToTakeoff(takeoff, call);
        pursuit = call;
        return true;
    }
    interrupt(3);
    if (const auto* board = std::get_if<RouteStep::Board>(&step->step)) {
        const Ledge w = board->window;
        if (w.id != source.id) applyWindow(w, std::nullopt);
        destination = Footing::lower;
        if (w.frame.minY() <= screen.minY() + 0.5) {
            footing = Footing::lower;
            pursuit = call;
            settle();
        } else {
            this->board(w, center.x);
            pursuit = call;
        }
        return true;
    }
    if (std::holds_alternative<RouteStep::Climb>(step->step)) {
        destination = Footing::upper;
        beginClimb(source, false);
        pursuit = call;
        return true;
    }
    const Crossing hop = std::get<RouteStep::Jump>(step->step).crossing;
    focusPoint = hop.end;
    if (hop.rise > 0) {
        // Up the window's side first; the climb launches the leap from there.
        wallLaunch = hop;
        holdOnWall(center.x - source.frame.minX());
    } else {
        call.visited.push_back(source.id);
        launch(LeapKind::crossing(hop.window, hop.edge), hop.end.x, hop.end.y, hop.arc);
    }
    pursuit = call;
    return true;
}

void Pet::walkToTakeoff(double x, WindowCall& call) {
    lure(x, std::nullopt, std::nullopt, call.continuing, std::max(0.0, call.walkBalance), false);
    const Ledge* found = findWindow(windows, call.window);
    const double aimX = (found ? found->frame.minX() : 0) + call.relative.x;
    call.approach = WindowCall::Approach{x, windows, aimX};
    call.walkBalance -= std::fabs(x - center.x);
    call.continuing = false;
}

}  // namespace quillbox
