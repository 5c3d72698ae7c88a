// Invitations: the user double-clicks a point and the pet comes. It chases the window
// under the point over other windows (a window call, carried out by pursueWindow), walks
// toward the point on the surface it knows (a lure, which may end in boarding, climbing
// or stepping onto a control used as a shelf), or remembers the invitation for later.
// Every invitation grants a walk credit; quick repetitions grant more.
#include <algorithm>
#include <cmath>
#include <limits>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

namespace {

// Turns an invited point into a pursuit record, a walking goal or a buffered cue. comeHere() may
// offer the point to chaseWindow(), falls back to lure() when the pet can walk, and otherwise
// stores a cue that replayCue() later feeds to lure(). Credit is a distance in points that limits
// how far one invitation carries the pet, and a further one can extend the walk under way. Aims
// and stored controls are relative to the window's origin, so they stay right when the window
// moves.
Point originOf(const Ledge& w) { return w.frame.origin; }

}  // namespace

double Pet::invitationCredit(Point p, std::optional<std::uint32_t> window, bool continuing) {
    const double t = now();
    const double side = center.x > p.x ? -1 : 1;
    int streak = 0;
    // The streak grows only for the same window and side within 0.68 seconds. At scale 1 the third
    // quick call earns 216 + 28 * 2 = 272, and the cap of 6 stops at 384. A streak of 0 earns
    // exactly 216, so more than that marks a repeat.
    if (continuing && lastInvitation && t - lastInvitation->time <= 0.68 && lastInvitation->window == window &&
        lastInvitation->side == side)
        streak = std::min(lastInvitation->streak + 1, 6);
    lastInvitation = Invitation{t, window, side, streak};
    return 216 * scale + 28 * scale * streak;
}

void Pet::comeHere(Point p, bool continuing, std::optional<Rect> control) {
    if (!screen.contains(p) || food || activity == Activity::held || activity == Activity::fall) return;
    engage();
    const double s = scale;
    if (!control && !play) {
        const auto under = std::find_if(windows.begin(), windows.end(), [&](const Ledge& w) { return w.frame.contains(p); });
        if (under != windows.end()) {
            const Ledge w = *under;
            bool chase = false;
            // Off the Dock only a separated spot calls for a chase. From the Dock another window,
            // or one that cannot be boarded, does too, as does a sill over 216 scaled units away
            // when several windows exist.
            if (footing != Footing::dock) {
                chase = separated(w, p.x);
            } else if (!focus || w.id != focus->id || !terrain().boardable(w)) {
                chase = true;
            } else {
                if (windows.size() >= 2) chase = std::fabs(nearestSill(w).value_or(p.x) - center.x) > 216 * s;
                if (!chase) chase = separated(w, p.x);
            }
            if (chase && chaseWindow(p, w, continuing)) return;
        }
    }
    const std::optional<Ledge> inWindow = focus && focus->frame.contains(p) ? focus : std::nullopt;
    std::optional<Rect> shelf;
    if (inWindow && control && validControl(*control, *inWindow) && control->insetBy(-1, -1).contains(p)) shelf = control;
    const std::optional<std::uint32_t> id = inWindow ? std::optional(inWindow->id) : std::nullopt;
    const double credit = invitationCredit(p, id, continuing);
    if (onSurface() && !play && pose.huntAir <= 0) {
        double x = p.x;
        if (shelf) x = std::min(std::max(x, shelf->minX() + 18 * s), shelf->maxX() - 18 * s);
        lure(x, inWindow, shelf, credit > 216 * s, credit, false);
        return;
    }
    // The pet cannot walk now: the invitation waits, added to one on the same side.
    if (play) play->again = std::nullopt;
    const Point origin = inWindow ? originOf(*inWindow) : Point{};
    double carried = 0;
    // Only a waiting cue for the same window and the same side of the pet adds its distance: 216
    // and 244 make 460, capped at the screen width. The old point is turned back to screen
    // coordinates to compare sides.
    if (buffered && buffered->id == id &&
        (p.x - center.x) * (buffered->point.x + origin.x - center.x) > 0)
        carried = buffered->distance;
    std::optional<Rect> local;
    if (shelf) local = shelf->offsetBy(-origin.x, -origin.y);
    buffered = Cue{id, p - origin, local, std::min(credit + carried, screen.width())};
}

// True means the invitation is taken, even when the pursuit stays as it was; false hands it back,
// and comeHere() goes on to the lure or the buffer.
bool Pet::chaseWindow(Point p, const Ledge& w, bool continuing) {
    if (!w.frame.contains(p) || !screen.contains(p) || std::find(windows.begin(), windows.end(), w) == windows.end() ||
        !focus || activity == Activity::held || activity == Activity::fall || manualSleep || hunt || food || returnHome)
        return false;
    engage();
    if (turnAt && pursuit && pursuit->window == w.id) return true;
    const double t = now();
    const double s = scale;
    // Asked before the pursuit changes, since it compares with the old aim. A probe breaks the
    // streak and so earns the plain 216 scaled units.
    const bool probe = repeatsProbe(p, w);
    const double credit = invitationCredit(p, w.id, continuing && !probe);
    const Point rel = p - originOf(w);

    if (pursuit && pursuit->window == w.id && !turnAt &&
        (probe || (pursuit->relative.x + w.frame.minX() - center.x) * (p.x - center.x) >= 0)) {
        WindowCall call = *pursuit;
        const double oldBalance = call.walkBalance;
        call.relative = rel;
        if (probe) {
            call.invitations = std::min(call.invitations + 1, 8);
            call.invitedAt = t;
        }
        call.continuing = true;
        call.walkBalance = std::min(credit + oldBalance, screen.width());
        if (goal) {
            const double deficit = std::max(0.0, -oldBalance);
            // The goal is lengthened only by the credit that covers a negative balance. At -300
            // with credit 216 it moves 216 further out, and the remaining -84 keeps holdForLure
            // set; at -100 it moves 100 and leaves a balance of 116.
            if (deficit > 0) {
                const double more = std::min(credit, deficit);
                goal->x += goal->x < center.x ? -more : more;
                holdForLure = call.walkBalance < -0.01;
            }
            briskUntil = t + 1.45;
            wantsBound = std::fabs(goal->x - center.x) > 200 * s;
        }
        pursuit = call;
        focusPoint = p;
        return true;
    }

    std::optional<double> scoutSide;
    int misses = 0;
    // A repeated probe inherits the side and count of the last miss. A paused scout hands on its
    // side only while held, between the same two windows and with an aim under 16 points away.
    if (probe && missedWindow) {
        scoutSide = missedWindow->side;
        misses = missedWindow->count;
    } else if (pausedScout && holdForLure && pausedScout->source == focus->id && pausedScout->target == w.id &&
               length(rel - pausedScout->aim) < 16) {
        scoutSide = pausedScout->side;
    }
    if (onSurface() && !play) {
        interrupt(3);
    } else if (wallLaunch) {
        wallLaunch = std::nullopt;
    } else if (flight && (flight->kind.is<LeapKind::Crossing>() || flight->kind.is<LeapKind::ToDock>()) &&
               flight->from == Footing::wall && flight->prep > flight->elapsed) {
        const Flight takeoff = *flight;
        cancelTakeoff(takeoff);
    }
    holdForLure = false;
    buffered = std::nullopt;
    pose.whirl = 0;
    pose.whirlWeight = 0;
    WindowCall call;
    call.window = w.id;
    call.relative = rel;
    call.ready = t + 0.3;
    call.walkBalance = credit;
    call.continuing = credit > 216 * s;
    call.attempts = 16;
    call.scoutSide = scoutSide;
    call.invitedAt = t;
    call.misses = misses;
    call.invitations = 1;
    pursuit = call;
    earTime = t;
    lookUntil = t + 0.8;
    focusPoint = p;
    return true;
}

bool Pet::continuesRoute(Point p, const Ledge& w) const {
    const Point rel = p - originOf(w);
    if (pursuit && pursuit->window == w.id) return length(rel - pursuit->relative) < 16;
    // A held pet has no pursuit to compare with, so its paused scout stands in, until quietUntil.
    if (holdForLure && quietUntil >= now() && pausedScout && focus && pausedScout->source == focus->id &&
        pausedScout->target == w.id)
        return length(rel - pausedScout->aim) < 16;
    return false;
}

bool Pet::repeatsProbe(Point p, const Ledge& w) const {
    const Point rel = p - originOf(w);
    // A pursuit that meets these conditions decides alone; otherwise a miss less than 4 seconds
    // old is consulted.
    if (pursuit && pursuit->window == w.id && !goal && (pursuit->inspectingSince || pursuit->misses > 0 || turnAt))
        return length(rel - pursuit->relative) < 40;
    if (missedWindow && missedWindow->target == w.id && now() - missedWindow->last < 4)
        return length(rel - missedWindow->aim) < 40;
    return false;
}

// Walks toward x as far as the credit allows and records in arrival and destination what follows.
// From a shelf, or from the upper footing toward one, it may begin a climb at once and return
// without setting a goal.
void Pet::lure(double x, std::optional<Ledge> window, std::optional<Rect> control, bool continuing,
               std::optional<double> credit, bool toTop) {
    const double s = scale;
    const double t = now();
    const Terrain land = terrain();
    const std::optional<ClosedRange> walkable = span(window);
    ClosedRange stretch = range();
    if (window && walkable) {
        if (footing != Footing::dock || land.boardable(*window)) stretch = *walkable;
    }
    if (!control && (footing == Footing::upper || lowCeiling()) && onWindowFooting() && focus) {
        // With no stretch the range shrinks to the pet's own x, so the target is where it stands.
        stretch = stretchUnder(*focus, footing).value_or(ClosedRange{center.x, center.x});
    }
    const double target = clamp(x, stretch.lower, stretch.upper);
    const double delta = target - center.x;
    plannedPounce = std::nullopt;
    const double base = credit.value_or(216 * s);
    // A summoned walk in the same direction is lengthened, not restarted: with 120 points left and
    // credit 216 it may run 336 from here. Any other case interrupts and has the credit alone.
    const bool extend = goal && activity == Activity::roam && summoned &&
                        (delta * (goal->x - center.x) > 0 || std::fabs(delta) < 1);
    const double allowance = extend ? base + std::fabs(goal->x - center.x) : base;
    const double step = clamp(delta, -allowance, allowance);
    if (extend) {
        arrival = Arrival::pause();
    } else {
        interrupt(3);
        approachTravel = 0;
    }
    // Set when the credit ends short of the target; the control is then not taken as destination
    // below.
    holdForLure = std::fabs(delta) > allowance + 0.1;
    const double goalX = center.x + step;
    summoned = true;
    if (continuing || extend) {
        briskUntil = t + 1.45;
        wantsBound = std::fabs(goalX - center.x) > 200 * s;
    }
    earTime = t;
    lookUntil = t + 0.9;
    focusPoint = Point{x, control ? control->maxY() : window ? window->frame.midY() : screen.minY() + 84 * s};
    // Compared before localControl is overwritten below, which would make a new control look like
    // the one underfoot.
    const bool sameControl = control && footing == Footing::shelf && focus && localControl &&
                             localControl->offsetBy(focus->frame.minX(), focus->frame.minY()) == *control;
    destination = toTop ? Footing::upper : Footing::lower;
    bool keepControl = false;
    if (window) {
        const Ledge& w = *window;
        if (walkable && walkable->contains(goalX) && control && !sameControl && !holdForLure) {
            destination = Footing::shelf;
            localControl = control->offsetBy(-w.frame.minX(), -w.frame.minY());
        }
        switch (footing) {
            case Footing::dock:
                if (land.boardable(w)) arrival = Arrival::board(w.id);
                break;
            case Footing::shelf:
                if (!sameControl) {
                    if (destination != Footing::shelf) localControl = std::nullopt;
                    beginClimb(w, false);
                    return;
                }
                break;
            case Footing::upper:
                if (destination == Footing::shelf) {
                    if (!lowCeiling()) {
                        beginClimb(w, false);
                        return;
                    }
                    // Under a low ceiling no climb starts here; the pet walks on, and the control
                    // must survive the clearing after the switch.
                    keepControl = true;
                }
                break;
            case Footing::lower:
                if (destination == Footing::upper || destination == Footing::shelf) arrival = Arrival::climb(w.id);
                break;
            default:
                break;
        }
    }
    if (!keepControl && footing != Footing::shelf && destination != Footing::shelf) localControl = std::nullopt;
    if (lowCeiling()) {
        squeezeSince = std::numeric_limits<double>::infinity();
        if (std::fabs(goalX - center.x) < s) {
            glanceUp(Point{x, center.y});
            settle();
            return;
        }
    }
    activity = Activity::roam;
    const ClosedRange walk = range();
    goal = Point{sameControl ? clamp(goalX, walk.lower, walk.upper) : goalX, center.y};
}

void Pet::replayCue() {
    if (!buffered || !onSurface()) return;
    const Cue cue = *buffered;
    // Cleared before the checks below can return, so a cue is used once at most and is lost if the
    // focused window has changed.
    buffered = std::nullopt;
    const bool continuing = cue.distance > 216 * scale;
    if (!cue.id) {
        lure(cue.point.x, std::nullopt, std::nullopt, continuing, cue.distance, false);
        return;
    }
    if (!focus || focus->id != *cue.id) return;
    const Ledge w = *focus;
    std::optional<Rect> control;
    if (cue.control) {
        const Rect global = cue.control->offsetBy(w.frame.minX(), w.frame.minY());
        // A control that no longer qualifies is dropped, but the walk to the point still goes
        // ahead.
        if (validControl(global, w)) control = global;
    }
    lure(cue.point.x + w.frame.minX(), w, control, continuing, cue.distance, false);
}

void Pet::climb(std::optional<Ledge> window) {
    if (!onSurface() || !window || !focus || focus->id != window->id) return;
    const auto walkable = span(window);
    if (!walkable) return;
    // The target is the pet's own x, moved only if it lies outside the span, so from the lower
    // footing this is mostly a climb in place. The last argument makes the upper footing the
    // destination.
    lure(clamp(center.x, walkable->lower, walkable->upper), window, std::nullopt, false, std::nullopt, true);
}

}  // namespace quillbox
