// Stimuli turned into scheduled reactions, the decision to hunt, the answer to typing, and
// the UI control inside the pet's window used as a shelf.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox {

// Decides whether what happens around the pet gets an answer, and keeps that answer as state for
// later frames. A stimulus becomes at most one pending reaction, typing opens a listening spell
// bounded by its own clocks, and a shelf is stored relative to its window. That stored frame must
// follow the control while the pet stands on it or climbs to it; once it cannot, the pet is sent
// down.
void Pet::consider(Stimulus stimulus, std::optional<Point> point) {
    const bool calm = activity == Activity::idle || activity == Activity::sit || activity == Activity::roam ||
                      activity == Activity::rest || activity == Activity::sleep;
    // A pending reaction blocks the next one, so the first stimulus holds until it is cleared.
    // Sleep counts as calm here and is passed on to the choice.
    if (usingToy || isSoloOuting() || !onSurface() || play || hunt || summoned || greeting != 0 || pending ||
        activity == Activity::roll || manualSleep || love != 0 || wave != 0 || washing != 0 || !calm)
        return;
    const double t = now();
    const Response r = mind.choose(stimulus, activity == Activity::sleep, t);
    if (r == Response::ignore) {
        if (stimulus == Stimulus::near || stimulus == Stimulus::pointer) ignoreUntil = t + 1.35;
        return;
    }
    pending = Reaction{r, t + mind.reactionDelay, mind.attentionSpan, stimulus, point};
}

bool Pet::chooseHunt() {
    if (now() < nextHunt) return false;
    const double x = 0.45 * mind.energy + 0.3 * mind.curiosity + 0.25 * mind.patience;
    const double u = draw();
    // The chance runs from 0.3016 at x = 0 to 0.6032 at x = 1; x = 0.5 gives 0.4524. Before
    // nextHunt no draw is spent.
    const double p = x > 0 ? 0.52 * 0.58 * (1 + std::min(1.0, x)) : 0.3016;
    return p > u;
}

void Pet::sampleTyping(std::optional<double> age, double uptime) {
    if (!age || activity == Activity::sleep) {
        resetTypingListener();
        return;
    }
    // The recogniser runs on the shell's clock; everything the pet keeps is on its own.
    const auto change = daily.typing.sample(*age, uptime);
    if (!change) return;
    const double t = now();
    const double s = scale;
    if (*change == TypingRhythm::Change::ended) {
        daily.typingUntil = t;
        // Only typing that began over 1.2 seconds ago, and ends during the spell or within 1.2
        // seconds after it, earns a look up.
        if (t < daily.listenUntil + 1.2 && canRespond() && !isSoloOuting() && t - daily.typingStart > 1.2) {
            lookAt(center + Point{50 * facing, 90} * s, 0.9);
            if (mind.chance(LifeCue::typing, 0.42, t)) tapTime = t;
        }
        return;
    }
    // Recorded before the check below, so typing keeps the pet alert even while it cannot respond.
    daily.lastInput = t;
    daily.alertUntil = t + 40;
    if (!canRespond() || isSoloOuting()) return;
    const auto accent = [&] {
        daily.accented = true;
        daily.typingGain = mind.chance(LifeCue::typing, 0.74, t) ? 1 : 0.76;
        earTime = t;
        daily.typingUntil = std::min(daily.listenUntil, t + 0.48);
    };
    // A keen spell listens 5.2 seconds and then rests 9; a lesser one listens 4.2 and rests 15.
    // During the rest neither branch runs.
    if (t >= daily.nextListen) {
        daily.typingStart = t;
        daily.phase = 0;
        daily.accented = false;
        const bool keen = mind.chance(LifeCue::typing, 0.62, t);
        daily.typingGain = keen ? 0.88 : 0.38;
        daily.listenUntil = t + (keen ? 5.2 : 4.2);
        daily.nextListen = daily.listenUntil + (keen ? 9 : 15);
        lookAt(center + Point{44 * facing, -125} * s, 1.08);
        if (daily.typing.speed > 0.48) {
            accent();
        } else {
            daily.typingUntil = std::min(t + 0.48, daily.listenUntil);
        }
    } else if (t < daily.listenUntil) {
        // The flag allows one accent per spell; later samples merely extend typingUntil, which
        // never passes listenUntil.
        if (daily.typing.speed > 0.48 && !daily.accented) {
            accent();
        } else {
            daily.typingUntil = std::min(t + 0.48, daily.listenUntil);
        }
    }
}

bool Pet::trackingControl() const {
    return focus && localControl && (footing == Footing::shelf || destination == Footing::shelf);
}

bool Pet::validControl(const Rect& c, const Ledge& in) const {
    const double s = scale;
    const auto walkable = span(in);
    if (!walkable) return false;
    const Rect& f = in.frame;
    // The pet's center stands 84 scaled units above the control's top edge, so that height must
    // fit on the screen. Less 16 units at each side, a control 48 wide leaves a strip of 16, which
    // must meet the walkable span.
    return c.width() >= 48 * s && c.height() >= 8 && f.contains(c) && c.maxY() > f.minY() + 10 * s &&
           c.maxY() < f.maxY() - 6 * s && c.maxY() + 84 * s <= screen.maxY() &&
           std::max(walkable->lower, c.minX() + 16 * s) <= std::min(c.maxX() - 16 * s, walkable->upper);
}

void Pet::updateControl(std::optional<Rect> control) {
    if (!focus || !localControl) return;
    const double s = scale;
    const Ledge window = *focus;
    const Rect old = *controlFrame();
    const bool standing = footing == Footing::shelf;
    const bool climbingTo = footing == Footing::wall && destination == Footing::shelf;
    // Shifts are measured from the last accepted frame, so a slow drift can be followed a long
    // way, while a single jump of over 20 scaled units ends the hold.
    bool keep = control && validControl(*control, window) && std::fabs(control->minX() - old.minX()) <= 20 * s &&
                std::fabs(control->maxY() - old.maxY()) <= 20 * s;
    const double dx = control ? control->minX() - old.minX() : 0;
    const double x = center.x + dx;
    if (keep && standing) {
        const auto walkable = span(window);
        keep = x >= control->minX() + 14 * s && x <= control->maxX() - 14 * s && walkable && walkable->contains(x);
    }
    if (keep) {
        localControl = control->offsetBy(-window.frame.minX(), -window.frame.minY());
        if (standing) {
            center = Point{x, control->maxY() + 84 * s};
            if (goal) {
                const ClosedRange r = range();
                goal = Point{clamp(goal->x + dx, r.lower, r.upper), center.y};
            }
        } else if (climbingTo) {
            gripX += dx;
        }
        return;
    }
    localControl = std::nullopt;
    buffered = std::nullopt;
    if (standing || climbingTo) {
        dropToDock(0, 0, true, std::nullopt);
    } else if (destination == Footing::shelf) {
        // A pet merely heading for the lost shelf stays on its surface, and a planned climb
        // becomes a pause.
        destination = Footing::lower;
        climbDelay = 0;
        if (arrival.kind == Arrival::Kind::climb) arrival = Arrival::pause();
    }
}

}  // namespace quillbox
