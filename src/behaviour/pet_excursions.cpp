// What the pet does on its own each frame: it takes off on a planned excursion once it
// stands on the take-off spot, runs back after a run along a rim, walks out from under
// the top of the screen, jumps across to a neighbouring window it has been eyeing, and
// otherwise hands itself to solo play or, when it may not roam, to idle staging toward
// sleep.
#include <algorithm>
#include <cmath>
#include <limits>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Runs one branch per call, in order of priority: a planned excursion shuts out everything else,
// and a pending run back shuts out the rest. In the last branch the order matters too. soloGate
// refuses to act while daily.neighbor is set, so when crossToNeighbor clears it, solo play can
// resume in the same call.
void Pet::autonomy() {
    if (excursion) {
        launchExcursion();
    } else if (turnBackAt) {
        runBack();
    } else {
        escapeSqueeze();
        crossToNeighbor();
        soloGate();
    }
}

void Pet::launchExcursion() {
    const double t = now();
    // Past the preparation the pet is in the air and the trip can no longer be called off. Until
    // then the checks below run again on each call, even during the wind-up.
    if (flight && flight->elapsed >= flight->prep) return;
    const bool gate = daily.ambientReady && free && !daily.low && !(daily.night && t >= daily.alertUntil);
    if (!gate || !stillReachable(*excursion)) {
        // A failed trip pushes the next one at least 4.2 seconds away but never shortens a longer
        // wait. How it is undone depends on where the pet is: winding up, hanging on the wall or
        // standing.
        nextExcursion = std::max(nextExcursion, t + 4.2);
        if (flight) {
            const Flight takeoff = *flight;
            cancelTakeoff(takeoff);
        } else if (footing == Footing::wall) {
            retreatOnWall();
        } else {
            settle();
        }
        return;
    }
    // Works on a copy, so the trip stays unchanged whatever the calls below do to excursion.
    const Excursion trip = *excursion;
    if (!onSurface() || goal || t < trip.ready) return;
    // The walk has ended, as goal is empty. Stopping more than half a point off the mark means the
    // pet did not get there, so the trip is dropped; a smaller error is removed by snapping to
    // start.
    if (std::fabs(center.x - trip.start) >= 0.51) {
        settle();
        return;
    }
    center.x = trip.start;
    focusPoint = trip.end;
    // There are three ways to leave. A grip entry hangs on the target's side and makes that window
    // the current one first; a nonzero gripOffset hangs on the source's own side, to climb up or
    // down before the leap; otherwise the leap starts at once.
    if (trip.gripEntry && trip.target) {
        const Ledge& target = *trip.target;
        if (!(focus && *focus == target)) applyWindow(target, std::nullopt);
        destination = Footing::lower;
        entering = true;
        holdOnWall(center.x - target.frame.minX());
    } else if (trip.gripOffset != 0 && trip.source) {
        destination = Footing::lower;
        holdOnWall(center.x - trip.source->frame.minX());
    } else {
        const LeapKind kind = trip.target ? LeapKind::crossing(*trip.target, trip.landing) : LeapKind::toDock();
        launch(kind, trip.end.x, trip.end.y, trip.arc);
    }
}

void Pet::runBack() {
    const double s = scale;
    if (now() < *turnBackAt) return;
    const auto solo = soloSpan();
    if (awakeTime() && (outing == Outing::runOut || outing == Outing::runBack) && solo) {
        // The pet still faces the way it ran out, so the way back leads to the opposite end of the
        // span. It covers 175 to 420 scaled units, less if the end is near, and is skipped if 66
        // or less remain.
        const double aim = facing > 0 ? solo->lower : solo->upper;
        const double room = std::fabs(aim - center.x) - 8 * s;
        const double length = std::min((175 + 245 * draw()) * s, room);
        if (length > 66 * s) {
            interrupt(5.0);
            activity = Activity::roam;
            goal = Point{center.x - facing * length, center.y};
            outing = Outing::runBack;
            return;
        }
    }
    settle();
}

void Pet::escapeSqueeze() {
    const double s = scale;
    const double t = now();
    const bool edge = footing == Footing::lower || footing == Footing::shelf || footing == Footing::upper;
    if (!edge || !(center.y > bounds().maxY())) {
        squeezeSince = std::nullopt;
        return;
    }
    if (footing != Footing::upper || !(screen.maxY() - center.y < 52 * s)) return;
    if (!squeezeSince) squeezeSince = t;
    if (!(t - *squeezeSince > 1.35 && free && canRespond() && !holdForLure && !daily.neighbor && t >= daily.reachUntil &&
          t > touchUntil && t > quietUntil && onWindowFooting() && focus))
        return;
    // Infinity marks the attempt as spent: t minus infinity never exceeds 1.35, so nothing more
    // happens until the pet is back below the top bound and the timer is reset above.
    squeezeSince = std::numeric_limits<double>::infinity();
    const std::optional<ClosedRange> rim = stretchUnder(*focus, Footing::upper);
    if (!rim) return;
    const double left = center.x - rim->lower;
    const double right = rim->upper - center.x;
    const double room = left > right ? left : right;
    const double d = left > right ? -1 : 1;
    if (room >= 36 * s) {
        const double distance = room >= 145 * s ? 145 * s : room;
        interrupt(5.0);
        activity = Activity::roam;
        goal = Point{center.x + d * distance, center.y};
        outing = Outing::stroll;
        earTime = t;
    } else {
        tapTime = t;
        lookAt(center + Point{45 * d, -35} * s, 1.1);
    }
}

void Pet::crossToNeighbor() {
    const double s = scale;
    const double t = now();
    if (!daily.neighbor) return;
    const std::uint32_t id = *daily.neighbor;
    const Ledge* neighbor = findWindow(windows, id);
    std::optional<Point> spot;
    if (canPlayNow() && focus && neighbor) spot = neighborPoint(*neighbor, *focus);
    if (!spot) {
        daily.neighbor = std::nullopt;
        daily.reachUntil = t;
        return;
    }
    const Ledge other = *neighbor;
    const Ledge own = *focus;
    const double gap = daily.neighborSide > 0 ? other.frame.minX() - own.frame.maxX() : own.frame.minX() - other.frame.maxX();
    // neighborGap keeps the smallest gap seen so far. If it was 20 and the gap is now 33 at scale
    // 1, the window has moved away by more than 12 and the pet gives up with a last look.
    daily.neighborGap = std::min(daily.neighborGap, gap);
    if (gap > daily.neighborGap + 12 * s) {
        daily.neighbor = std::nullopt;
        daily.reachUntil = t;
        lookAt(*spot, 0.7);
        return;
    }
    focusPoint = spot;
    if (t < daily.reachUntil) return;
    // Cleared before the attempt, so the pet gets one chance to jump across whether or not an
    // option is found.
    daily.neighbor = std::nullopt;
    const auto solo = soloSpan();
    if (daily.tryCross && awakeTime() && gap < 48 * s && !holdForLure &&
        std::fabs(spot->x - center.x) < std::min(170 * s, 190.0) && t >= nextExcursion && solo) {
        const std::vector<JumpOption> options = nearbyJumps(Rim{own, footing, *solo, center.y}, center.x, id);
        if (const auto hop = chooseJump(options)) {
            startExcursion(Excursion{own, footing, hop->window, hop->edge, hop->start, hop->end, hop->arc, hop->rise,
                                     false, 0});
        }
    }
}

void Pet::soloGate() {
    const double t = now();
    if (!(daily.ambientReady && canRespond() && !isSoloOuting() &&
          t > quietUntil && t > touchUntil && !daily.neighbor))
        return;
    const double idleFor = t - daily.lastEngagement;
    if (holdForLure && idleFor > 11) {
        holdForLure = false;
        pausedScout = std::nullopt;
    }
    if (activityLevel == ActivityLevel::quiet) {
        quietStep();
        return;
    }
    if (lowCeiling()) {
        playUnderCover();
        return;
    }
    if (playOnOwn()) return;
    if (awakeTime()) return;

    // Idle staging toward sleep.
    const bool tired = daily.night || daily.low;
    // Each call advances at most one stage, and the stage is raised before the action, so an
    // action that finds the pet off a surface is skipped, not retried. After 120 idle seconds at
    // stage 0, three calls in a row pass through stages 1, 2 and 3. A tired pet sleeps from 66
    // seconds on, the others by 115 at the latest.
    if (daily.idleStage == 0 && idleFor > 30) {
        daily.idleStage = 1;
        if (tired || mind.energy < 0.47) {
            if (onSurface() && !lowCeiling()) stretch(true);
        } else if (mind.chance(LifeCue::idle, 0.52, t)) {
            if (onSurface()) washFace();
        } else if (onSurface() && !lowCeiling()) {
            stretch(false);
        }
    } else if (daily.idleStage == 1 && idleFor > 66) {
        daily.idleStage = 2;
        if (tired || mind.chance(LifeCue::idle, 0.61, t)) {
            sleep(false);
        } else if (onSurface()) {
            rest();
        }
    } else if (daily.idleStage == 2 && idleFor > 115) {
        daily.idleStage = 3;
        sleep(false);
    }
}

}  // namespace quillbox
