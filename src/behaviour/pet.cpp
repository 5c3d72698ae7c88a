/*
 * Holds the pet's geometry, its status questions and the fall that other moves end in. Positions
 * derive from the screen, the scale and the focus window, with `center` kept 84 scaled units above
 * the edge stood on. The status questions only read state. `dropToDock` records which windows were
 * in front and which may be landed on, and `covers` later reads that record to decide what hides
 * the falling pet. `reset` and `callFromBehind` both rely on that drop.
 */
#include "behaviour/pet.h"

#include <algorithm>
#include <cmath>

#include "behaviour/random.h"
#include "model/math.h"

namespace quillbox {

Pet::Pet(Rect screen_, double scale_, std::uint64_t seed)
    : screen(screen_), scale(scale_), state(seed), mind(seed), expressions(seed) {
    // Runs in the body because `home` needs the screen and scale already in place.
    center = home();
}

// ---- Geometry ------------------------------------------------------------------------

Rect Pet::bounds() const { return petBounds(screen, scale); }

Point Pet::home() const {
    const Rect b = bounds();
    return {b.midX() + 0.18 * b.width(), screen.minY() + 84 * scale};
}

ClosedRange Pet::floorSpan() const {
    const Rect b = bounds();
    return {b.minX(), b.maxX()};
}

std::optional<ClosedRange> Pet::span(const std::optional<Ledge>& ledge) const {
    if (!ledge) return std::nullopt;
    return terrain().span(*ledge);
}

ClosedRange Pet::range() const {
    // On a shelf control the walk is inset by 14 scaled units at each end and cut to the floor
    // span. A control too narrow for both insets leaves lo above hi, and the window's own span is
    // used instead, then the floor.
    if (footing == Footing::shelf && focus && localControl) {
        const Rect c = *controlFrame();
        const ClosedRange floor = floorSpan();
        const double lo = std::max(floor.lower, c.minX() + 14 * scale);
        const double hi = std::min(c.maxX() - 14 * scale, floor.upper);
        if (lo <= hi) return {lo, hi};
    }
    if (onWindowFooting()) {
        if (const auto walkable = span(focus)) return *walkable;
    }
    return floorSpan();
}

// At scale 0.5 a bottom edge at y 300 gives a stand height of 342. A shelf without a known control
// falls back to the window's bottom edge.
double Pet::height(Footing on, const Ledge& ledge) const {
    if (on == Footing::upper) return ledge.frame.maxY() + 84 * scale;
    if (on == Footing::shelf && focus && localControl) return controlFrame()->maxY() + 84 * scale;
    return ledge.frame.minY() + 84 * scale;
}

// The control is stored relative to the window's origin, so it moves with the window without being
// updated.
std::optional<Rect> Pet::controlFrame() const {
    if (!localControl || !focus) return std::nullopt;
    return localControl->offsetBy(focus->frame.minX(), focus->frame.minY());
}

// `focus` can outlast the contact, so it counts as the pet's ledge only while the footing is on a
// window.
std::optional<Ledge> Pet::ledge() const {
    if (onWindowFooting()) return focus;
    return std::nullopt;
}

Point Pet::displayCenter() const {
    // `center` stays at the stand height during a hunt or play jump and only the drawn position
    // rises, up to the top of the bounds. With 30 of room, a height of 80 and the pose halfway, a
    // hunt shows min(30, 40) = 30, cut off at the top, while play shows 30 * 0.5 = 15, a lower but
    // complete arc.
    const double room = std::max(0.0, bounds().maxY() - center.y);
    if (hunt) return center + Point{0, std::min(room, hunt->rise * pose.huntAir)};
    if (play) return center + Point{0, std::min(play->height, room) * pose.pounce};
    return center;
}

bool Pet::lowCeiling() const {
    return (footing == Footing::lower || footing == Footing::shelf || footing == Footing::upper) &&
           center.y > bounds().maxY();
}

// The minimum of 260 points takes over below a scale of about 0.63, so small pets keep a usable
// gesture area.
double Pet::gestureRadius() const { return std::max(410 * scale, 260.0); }

// ---- Status --------------------------------------------------------------------------

bool Pet::onSurface() const {
    // The Dock counts here and a wall does not; `onWindowFooting` has it the other way round.
    return footing == Footing::dock || footing == Footing::lower || footing == Footing::shelf ||
           footing == Footing::upper;
}

bool Pet::onWindowFooting() const {
    return footing == Footing::lower || footing == Footing::shelf || footing == Footing::wall ||
           footing == Footing::upper;
}

bool Pet::resting() const {
    return activity == Activity::sit || activity == Activity::roll || activity == Activity::rest ||
           activity == Activity::sleep;
}

bool Pet::crossingWindows() const {
    return flight && (flight->kind.is<LeapKind::Crossing>() || flight->kind.is<LeapKind::ToDock>());
}

bool Pet::runningRim() const { return outing == Outing::runOut || outing == Outing::runBack; }

bool Pet::isSoloOuting() const { return outing || soloJump || peekingSince || excursion; }

bool Pet::isSoloDockTrip() const {
    return excursion && (excursion->edge == Footing::dock || excursion->landing == Footing::dock);
}

bool Pet::isSoloClimbing() const { return excursion && excursion->sameWindow(); }

bool Pet::isSoloCrossing() const {
    return excursion && excursion->edge != Footing::dock && excursion->landing != Footing::dock &&
           !excursion->sameWindow();
}

bool Pet::awakeTime() const {
    // Night blocks this unless something has kept the pet alert past the present moment.
    return activityLevel == ActivityLevel::active && daily.ambientReady && free && !daily.low &&
           !(daily.night && now() >= daily.alertUntil);
}

bool Pet::busy() const {
    const double t = now();
    const Pose& p = pose;
    // Joins modes, running timers and pose values that have not settled, so the pet stays busy
    // until a movement has visibly faded out. `seated` and `lie` count only between their ends,
    // which lets a pet that is fully sitting or lying be idle. Event times start at -10 so that a
    // new pet does not look as if it had just been stroked or tapped.
    return expressions.animating || usingToy || isSoloOuting() ||
           t - strokedAt < 2.65 || p.typing > 0.008 || p.dizzy > 0.008 || p.testPaw > 0.008 ||
           daily.curlUntil + 0.65 > t || std::fabs(p.balance) > 0.008 || daily.neighbor ||
           daily.typingUntil > t || daily.reachUntil > t || t - daily.spinAt < 1.6 || pursuit ||
           tease.started || turnAt || hunt || t - probeAt < 1.3 || p.fish > 0.001 || t - nuzzleAt < 1.4 ||
           play || p.crawl > 0.002 || activity == Activity::fall || p.fall > 0.005 || climbDelay > 0 ||
           touchUntil > t || p.purr > 0.005 || activity == Activity::eat || p.meal > 0.002 ||
           p.bite > 0.002 || greeting > 0 || p.hello > 0.002 || p.onPaws > 0.002 ||
           activity == Activity::roll || p.gait.finishing || (0.01 < p.seated && p.seated < 0.99) ||
           p.roll > 0.01 || pending || t - earTime < 0.62 || t - tapTime < 1 || lookUntil > t || goal ||
           flight || washing > 0 || p.paw > 0.01 || p.reaction > 0 || p.arch > 0.04 || p.walk > 0.01 ||
           activity == Activity::held || p.stretch > 0.01 || std::fabs(p.landing) > 0.005 ||
           (0.01 < p.lie && p.lie < 0.99) || p.wall > 0.01 || p.lift > 0.01 || std::fabs(p.swing) > 0.01;
}

// ---- Covers and the drop ---------------------------------------------------------------

std::vector<Ledge> Pet::covers() const {
    if (food || returnHome) return {};
    if (!flight) {
        if (!onWindowFooting() && activity != Activity::fall) return {};
    } else if (crossingWindows()) {
        return {};
    }
    const bool falling = activity == Activity::fall;
    const std::optional<std::uint32_t> reference =
        falling ? fallOrigin : (focus ? std::optional(focus->id) : std::nullopt);
    // A fling clears the fall's origin but keeps the windows that were in front of it, so
    // a pet thrown off its window stays behind them.
    if (!reference && !falling) return {};
    // The list runs front to back, so everything before the pet's window is in front of it: with
    // A, B, C and the pet on C, the result is A, B.
    if (const Ledge* found = reference ? findWindow(windows, *reference) : nullptr)
        return std::vector<Ledge>(windows.data(), found);
    std::vector<Ledge> run;
    for (const Ledge& w : windows) {
        // Stops at the first window that was not recorded, even if recorded ones follow. With A
        // and B recorded, the order A, X, B yields only A.
        if (!fallCovers.contains(w.id)) break;
        run.push_back(w);
    }
    return run;
}

bool Pet::hiddenByWindows() const {
    const std::vector<Ledge> front = covers();
    if (front.empty()) return false;
    const Point p = displayCenter();
    // Samples six points, 12 to 48 scaled units below the drawn center. Each may be covered by a
    // different window, but a single uncovered one makes the pet visible.
    for (const double dx : {-24.0, 0.0, 24.0}) {
        for (const double dy : {-48.0, -12.0}) {
            const Point q = p + Point{dx * scale, dy * scale};
            const bool covered =
                std::any_of(front.begin(), front.end(), [&](const Ledge& w) { return w.frame.contains(q); });
            if (!covered) return false;
        }
    }
    return true;
}

bool Pet::callFromBehind(std::optional<Point> point) {
    if (activity == Activity::held || food || returnHome) return false;
    // Without a point the pet must be fully hidden; with one it is enough that a window in front
    // overlaps its body.
    if (!point) {
        if (!hiddenByWindows()) return false;
    } else {
        const std::vector<Ledge> front = covers();
        const Point c = displayCenter();
        // The box is 84 scaled units wide and reaches from 76 below the center to 27 above it.
        const Rect body(c.x - 42 * scale, c.y - 76 * scale, 84 * scale, 103 * scale);
        if (front.empty() ||
            std::none_of(front.begin(), front.end(), [&](const Ledge& w) { return w.frame.intersects(body); }))
            return false;
    }
    if (activity != Activity::fall) dropToDock(0, 0, false, std::nullopt);
    // Must follow the drop, which fills both fields. Emptying them makes `covers` return nothing,
    // so the pet falls in front of the windows. A pet already falling keeps its speed and just
    // comes forward.
    fallOrigin = std::nullopt;
    fallCovers.clear();
    if (point) buffered = Cue{std::nullopt, *point, std::nullopt, 216 * scale};
    return true;
}

void Pet::dropToDock(double vx, double vy, bool catchEdges, std::optional<std::uint32_t> source) {
    // Read before the footing changes below. A held pet has no window of origin, so nothing covers
    // its fall and every listed window is a landing target.
    const bool wasHeld = footing == Footing::held;
    std::optional<std::uint32_t> origin;
    if (!wasHeld) origin = source ? source : (focus ? std::optional(focus->id) : std::nullopt);
    fallOrigin = origin;
    fallTargets.clear();
    fallCovers.clear();
    hiddenTime = 0;
    if (origin) {
        if (const Ledge* found = findWindow(windows, *origin)) {
            for (const Ledge* w = windows.data(); w != found; ++w) fallCovers.insert(w->id);
        }
    }
    for (const Ledge& w : windows) {
        // The window being left is no target unless its edges may be caught; otherwise the pet
        // could land straight back on it.
        if (catchEdges || !origin || w.id != *origin) fallTargets.insert(w.id);
    }
    // Comes after the targets and covers are worked out, so a sideways throw still leaves out the
    // old window and keeps its covers.
    if (vx != 0) fallOrigin = std::nullopt;
    // Makes the drawn position the real one, so a drop in the middle of a jump starts where the
    // pet is seen.
    center = displayCenter();
    interrupt(5);
    autoClimbAfter = now() + (wasHeld ? 8 : 30);
    footing = Footing::air;
    activity = Activity::fall;
    localControl = std::nullopt;
    // Only the sideways speed is limited; the vertical speed is taken as given.
    velocity = {clamp(vx, -620 * scale, 620 * scale), vy};
    catchWindow = catchEdges && focus ? std::optional(focus->id) : std::nullopt;
    // Reaches full tilt at 420 scaled units per second, so a throw at 210 gives 0.5.
    slide = clamp(vx / (420 * scale), -1, 1);
}

// ---- Creation and screen changes ---------------------------------------------------------

void Pet::reset(Rect newScreen, double newScale) {
    // The old scale is needed to find the edge under the pet: a center at 342 with scale 0.5
    // stands on 300, and at scale 1 it moves to 384.
    const double s0 = scale;
    const bool sameScreen = newScreen == screen;
    screen = newScreen;
    scale = newScale;
    const double s = scale;
    const ClosedRange floor = floorSpan();
    center.x = clamp(center.x, floor.lower, floor.upper);
    center.y = std::max(screen.minY() + 84 * s, center.y - 84 * s0 + 84 * s);
    // Windows known from another screen no longer apply. A change of scale alone keeps the list.
    if (!sameScreen) observeWindows({}, std::nullopt);
    if (footing == Footing::dock) {
        stop(3);
        center.y = screen.minY() + 84 * s;
        return;
    }
    // Keeps the pet on its window only if its x is still within the walkable span; on a top edge
    // the window must also be tall enough and leave headroom. Other footings, including a wall or
    // the air, end in the drop.
    if ((footing == Footing::lower || footing == Footing::shelf || footing == Footing::upper) && focus) {
        const auto walkable = span(focus);
        bool keep = walkable && walkable->contains(center.x);
        if (footing == Footing::upper)
            keep = keep && focus->frame.height() >= 75 * s && focus->frame.maxY() <= screen.maxY() - 84 * s;
        if (keep) {
            stop(3);
            center.y = height(footing, *focus);
            return;
        }
    }
    dropToDock(0, 0, false, std::nullopt);
}

// ---- Helpers -----------------------------------------------------------------------------

double Pet::draw() { return lcgDraw(state); }

void Pet::lookAt(Point point, double seconds) {
    const double t = now();
    // Discards a scheduled reaction so that it cannot interrupt the look. The quiet time is only
    // ever extended, so a short glance does not cut a longer rest.
    pending = std::nullopt;
    earTime = t;
    lookUntil = t + seconds;
    focusPoint = point;
    quietUntil = std::max(quietUntil, t + seconds);
}

void Pet::glanceUp(Point point) {
    tapTime = now();
    lookAt(point, 1.1);
}

}  // namespace quillbox
