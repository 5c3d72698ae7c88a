// Following the pet's own window as the window list changes: the pet moves with the window
// it stands on, is shaken off a window dragged hard to and fro, drops when its surface is
// no longer usable, and notices windows that appear, shrink, move or slide up beside it.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Takes each new window list, picks the ledge the pet should relate to and hands it to
// applyWindow, which compares it with focus and then carries the pet along, drops it or lets it
// react. On the way followMotion turns the ledge's shift into a smoothed velocity and a strain
// that can end in a fling. Only after that are the old and new lists compared for shrinking,
// approaching and newly opened windows, so those checks see focus already updated. The fields
// focus, windows and motion carry the state from one call to the next.
void Pet::observeWindows(const std::vector<Ledge>& list, std::optional<double> clock) {
    const std::vector<Ledge> old = windows;
    if (missedWindow && !findWindow(list, missedWindow->target)) missedWindow = std::nullopt;

    // The pet follows its own window while it stands on one, leaps without food out or
    // falls toward a catch window; otherwise its focus is the front-most window.
    const bool tracking = onWindowFooting() || (flight && !food) || (activity == Activity::fall && catchWindow);
    std::optional<Ledge> tracked;
    bool found = false;
    if (tracking) {
        if (focus) {
            if (const Ledge* own = findWindow(list, focus->id)) {
                tracked = *own;
                found = true;
                windows = list;
            }
        }
        // A vanished window: the drop below still sees the old list, so that it takes the
        // windows that were in front of it as its covers.
        if (!found && !list.empty()) tracked = list.front();
    } else {
        if (!list.empty()) tracked = list.front();
        windows = list;
    }
    applyWindow(tracked, clock);
    // Completes the vanished-window case, where windows still held the old list during
    // applyWindow.
    windows = list;
    const bool changed = list != old;
    const double t = now();

    // A walk of the pet's own along its edge keeps to the stretch it is on.
    if (activity == Activity::roam && !summoned && onWindowFooting() && focus && goal && changed) {
        const std::optional<ClosedRange> own = stretchUnder(*focus, footing, outing ? 36 * scale : 0);
        // With no stretch under the pet, the goal becomes its present x, which ends the walk on
        // the spot instead of leading it over an edge.
        const double x = own ? clamp(goal->x, own->lower, own->upper) : center.x;
        if (x != goal->x) {
            goal = Point{x, center.y};
            outing = std::nullopt;
        }
    }

    if (daily.ambientReady && changed && canPlayNow() && !isSoloOuting() &&
        focus) {
        bool neighbourFound = false;
        // The old frame is looked up by the id now in focus, so a mere change of front window is
        // not taken for one window shrinking.
        if (const Ledge* oldOwn = findWindow(old, focus->id)) {
            const bool shrank = oldOwn->frame.width() - focus->frame.width() > 0.5 ||
                                oldOwn->frame.height() - focus->frame.height() > 1;
            if (onWindowFooting() && shrank) {
                daily.curlUntil = t + 0.8;
                // The curl is renewed on every shrinking step, but the glance at the window is
                // held to one per 1.6 s, so a long resize does not restart it each time.
                if (t > daily.nextWindow) {
                    daily.nextWindow = t + 1.6;
                    lookAt(Point{focus->frame.midX(), focus->frame.midY()}, 0.7);
                }
            }
            neighbourFound = watchNeighbors(list, old, *oldOwn);
        }
        // A front window counts as new only if its id was absent from the old list. An empty old
        // list is excluded, or the first list received would look like a window opening.
        if (!neighbourFound && !list.empty() && !old.empty() && !findWindow(old, list.front().id) &&
            t > daily.nextWindow && t > 1.5) {
            const Ledge& front = list.front();
            daily.nextWindow = t + 2.6;
            const Point p{clamp(center.x, front.frame.minX(), front.frame.maxX()), front.frame.midY()};
            if (mind.chance(LifeCue::window, 0.41, t)) {
                scare();
            } else {
                daily.curlUntil = t + 0.62;
            }
            lookAt(p, 1.25);
        }
    }

    // Shelf controls are followed on the front-most window only.
    if (found && tracked && tracked->id != list.front().id && trackingControl()) updateControl(std::nullopt);
}

// Reports the first other window, in list order, that has just come closer to the pet's own, and
// records it in daily. It does nothing while a neighbour is already recorded or the 4 s pause
// after the last one runs. True tells the caller to skip its reaction to a new front window.
bool Pet::watchNeighbors(const std::vector<Ledge>& list, const std::vector<Ledge>& old, const Ledge& oldOwn) {
    const double t = now();
    const double s = scale;
    if (!onWindowFooting() || daily.neighbor || t < daily.nextNeighbor || list.empty() || !focus) return false;
    const Ledge own = *focus;
    for (const Ledge& w : list) {
        if (w.id == own.id) continue;
        const Ledge* before = findWindow(old, w.id);
        if (!before) continue;
        const std::optional<Point> spot = neighborPoint(w, own);
        if (!spot) continue;
        const bool right = spot->x > center.x;
        // Both gaps use the frames of their own moment, so it makes no difference which of the two
        // windows moved. With the own right edge at 500 and the neighbour's left edge going from
        // 560 to 540, the gap falls from 60 to 40, which passes both gap tests at scale 1.
        // Overlapping windows give a negative gap.
        const double gapOld =
            right ? before->frame.minX() - oldOwn.frame.maxX() : oldOwn.frame.minX() - before->frame.maxX();
        const double gapNew = right ? w.frame.minX() - own.frame.maxX() : own.frame.minX() - w.frame.maxX();
        if (!(gapNew < 92 * s && gapNew < gapOld - 0.3 && length(center - *spot) < 196 * s)) continue;
        daily.neighbor = w.id;
        daily.neighborGap = gapNew;
        daily.nextNeighbor = t + 4;
        const double side = right ? 1 : -1;
        daily.neighborSide = side;
        daily.reachUntil = t + 0.92;
        daily.tryCross = free && !holdForLure && mind.chance(LifeCue::window, 0.56, t);
        facing = side;
        lookAt(*spot, 1.15);
        return true;
    }
    return false;
}

void Pet::applyWindow(std::optional<Ledge> window, std::optional<double> clock) {
    // A take-off from the Dock on an excursion keeps its plan.
    if (flight && flight->from == Footing::dock && excursion &&
        (excursion->edge == Footing::dock || excursion->landing == Footing::dock))
        return;
    const std::optional<Ledge> old = focus;
    focus = window;
    if (!window && !old) return;
    const double t = clock.value_or(pose.t);
    // Two different windows have no common movement to measure, so the motion record and the state
    // tied to the old window start afresh. A pet on a window or leaping without food drops; one
    // resting on the Dock may merely react.
    if (!window || !old || old->id != window->id) {
        motion = WindowMotion{t, 0, 0, -10, 0, 0};
        localControl = std::nullopt;
        destination = Footing::lower;
        if (!(activity == Activity::fall && buffered && !buffered->id)) buffered = std::nullopt;
        if (onWindowFooting() || (flight && !food)) {
            dropToDock(0, 0, false, old ? std::optional(old->id) : std::nullopt);
        } else if (pose.t > 2 && free && footing == Footing::dock && !holdForLure && pose.t >= quietUntil &&
                   !excursion) {
            if (window) {
                consider(Stimulus::newWindow, window->point());
            } else {
                consider(Stimulus::windowGone, std::nullopt);
            }
        }
        arrival = Arrival::pause();
        return;
    }

    const Ledge& w = *window;
    const double s = scale;
    // Movement is read from the minimum corner, so a resize that shifts that corner also counts as
    // movement, while one at the opposite edges gives 0 here.
    const double dx = w.frame.minX() - old->frame.minX();
    const double dy = w.frame.minY() - old->frame.minY();
    // Runs before the footing is considered, so the velocity and strain are up to date even while
    // the pet is elsewhere.
    const std::optional<double> fling = followMotion(dx, t);
    const double dockStand = screen.minY() + 84 * s;
    const auto drop = [&](double vx) { dropToDock(vx, 0, false, std::nullopt); };

    if (flight) {
        if ((flight->kind.is<LeapKind::Crossing>() || flight->kind.is<LeapKind::ToDock>()) &&
            flight->prep > flight->elapsed && (dx != 0 || dy != 0)) {
            const Flight takeoff = *flight;
            cancelTakeoff(takeoff);
        } else if (const auto* bound = flight->kind.as<LeapKind::Bound>(); bound && bound->footing != Footing::dock) {
            if (fling) return drop(*fling);
            const auto walkable = span(w);
            // A leap bound for this window shifts with it: an origin at 300, a window shift of 10
            // and a leap of 80 land at 390. That point must still be walkable, or the leap turns
            // into a drop.
            const double x1 = flight->origin.x + dx + flight->dx;
            const double h = height(bound->footing, w);
            if (!walkable || !walkable->contains(x1) || !(h >= dockStand)) return drop(0);
            flight->origin = Point{flight->origin.x + dx, h};
            if (goal) goal = Point{clamp(goal->x + dx, walkable->lower, walkable->upper), h};
        }
    }

    if (!onWindowFooting()) {
        if (free && !holdForLure && footing == Footing::dock && activity == Activity::idle &&
            pose.t >= std::max(quietUntil, noticeWindowAfter) && std::hypot(dx, dy) > 14 * s) {
            noticeWindowAfter = pose.t + 3;
            consider(Stimulus::windowMoved, w.point());
        }
        return;
    }

    if (fling) return drop(*fling);
    if (dx != 0 || dy != 0) {
        // The sign is reversed, so the pet slides against the window's motion: at scale 1 a
        // velocity of 395 gives -0.5.
        slide = clamp(motion.velocity / (-790 * s), -1, 1);
        if (std::fabs(dx) > 6) earTime = pose.t;
    }
    const double x = center.x + dx;
    const auto walkable = span(w);
    // Tested before clamping, with a tiny tolerance for rounding; clamping first would hide that
    // the pet has lost its footing.
    if (!walkable || x < walkable->lower - 0.000001 || x > walkable->upper + 0.000001) {
        dropToDock(0.25 * motion.velocity, 0, false, std::nullopt);
        return;
    }
    if (footing == Footing::shelf && focus && localControl) {
        if (!validControl(localControl->offsetBy(w.frame.minX(), w.frame.minY()), w)) return drop(0);
    }
    // On a wall the pet can be at any height, so it is shifted by dy; on the other footings its
    // height is computed anew from the window.
    if (footing == Footing::wall) {
        center.x = clamp(x, walkable->lower, walkable->upper);
        center.y += dy;
        if (!climbTarget(w) || center.y < dockStand || center.y > screen.maxY() ||
            center.y > height(Footing::upper, w) + 1)
            drop(0);
        return;
    }
    center.x = clamp(x, walkable->lower, walkable->upper);
    const double h = height(footing, w);
    bool fails = h < dockStand - 0.5 || h > screen.maxY();
    if (footing == Footing::upper) fails = fails || w.frame.height() < 75 * s || w.frame.maxY() > screen.maxY() - 84 * s;
    const ClosedRange walk = range();
    fails = fails || !walk.contains(center.x);
    if (fails) {
        // Takes back the sideways shift, so that the fall starts where the pet stood before the
        // window moved.
        center.x -= dx;
        return drop(0);
    }
    // A height up to 0.5 under the Dock stand passes the test above and is lifted here: with a
    // stand of 84, 83.7 becomes 84.
    center.y = std::max(h, dockStand);
    if (goal) goal = Point{clamp(goal->x + dx, walk.lower, walk.upper), center.y};
}

// Returns the sideways speed for a fling once hard reversals have strained the pet beyond its
// grip, and nothing otherwise. It must see successive shifts of the same window, as it measures dt
// from its previous call.
std::optional<double> Pet::followMotion(double dx, double t) {
    const double s = scale;
    WindowMotion& m = motion;
    const double dt = t - m.time.value_or(t);
    m.time = t;
    // A first call, a repeated time or a pause of 0.28 s or more gives no usable speed, so the
    // whole run is forgotten, strain included.
    if (!(0 < dt && dt < 0.28)) {
        m.velocity = 0;
        m.lastRun = 0;
        m.travel = 0;
        m.strain = 0;
        return std::nullopt;
    }
    // The divisor is at least 1/120 s, so two calls in quick succession do not inflate the speed:
    // 10 points in 1 ms count as 1200 per second, not 10000.
    const double v = clamp(dx / std::max(dt, 1.0 / 120), -4000, 4000);
    m.velocity += (v - m.velocity) * (1 - std::exp(-34 * dt));
    m.strain = m.strain * std::exp(-2.1 * dt);
    if (t - m.lastFast > 0.22) {
        m.travel = 0;
        m.lastRun = 0;
    }
    if (!(std::fabs(dx) > 0.5 && std::fabs(v) > 150)) return std::nullopt;
    // With lastRun at 0 the product is 0, so the first run after a reset is not a reversal.
    const bool reversal = v * m.lastRun < 0;
    if (reversal && m.travel > 17 * s) {
        // Longer runs weigh more when reversed. At scale 1, a run of 64 points gives the full
        // weight of 1.2; turning from 900 to -1000 then makes d 1900 and adds 1.2 * 1150 / 1500 =
        // 0.92 strain, which fades with time.
        const double k = clamp(m.travel / (64 * s), 0, 1);
        const double k2 = k * k * (3 - 2 * k);
        const double d = std::fabs(m.lastRun - v);
        m.strain += (0.6 * k2 + 0.6) * std::max(0.0, d - 750) / 1500;
        if (d > 930 && m.strain > grip) {
            m.lastFast = t;
            // The pet flies on the way the window was going before it turned: a run of 900 gives
            // 324.
            return clamp(0.36 * m.lastRun, -620 * s, 620 * s);
        }
    }
    if (reversal) {
        m.travel = std::fabs(dx);
        m.lastRun = v;
    } else {
        m.travel += std::fabs(dx);
        // A faster step is taken over at once, a slower one only by 22 percent, so lastRun stays
        // near the run's peak: 1000 followed by 500 gives 890.
        if (std::fabs(m.lastRun) < std::fabs(v)) {
            m.lastRun = v;
        } else {
            m.lastRun += (v - m.lastRun) * 0.22;
        }
    }
    m.lastFast = t;
    return std::nullopt;
}

}  // namespace quillbox
