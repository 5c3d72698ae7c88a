// Food and toys on the pet's side: serving food, a toy play starting and ending, and the
// steering calls through which a running toy play moves the pet.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "behaviour/random.h"
#include "model/math.h"

namespace quillbox {

// Gates toy play behind usingToy and turns steering calls into an activity and a goal, which the
// frame update then walks toward. prepareToy() must succeed first, since the steering calls do
// nothing without the flag. Feeding is separate: it places food on the floor, then starts a walk
// or a leap, or just drops a pet that was in the air.
bool Pet::canPlaceToy() const {
    const bool groundedLeap = !flight || flight->kind.is<LeapKind::Board>() || flight->kind.is<LeapKind::Bound>() ||
                              flight->kind.is<LeapKind::Snack>();
    return onSurface() && !play && !hunt && groundedLeap && pose.air < 0.1 && pose.wall < 0.1;
}

void Pet::prepareToy(bool solo) {
    if (!canPlaceToy()) return;
    interrupt(solo ? 4 : 14);
    toySeed = lcgStep(state);
    usingToy = true;
    holdForLure = false;
    activity = Activity::sit;
    sitClock = 0.45;
    if (!solo) engage();
    daily.neighbor = std::nullopt;
}

void Pet::finishToy() {
    if (!usingToy) return;
    interrupt(2.5);
    if (!lowCeiling()) {
        activity = Activity::sit;
        sitClock = 0.52;
    }
}

void Pet::followToy(double x) {
    if (!usingToy || !onSurface()) return;
    const ClosedRange r = range();
    const double to = clamp(x, r.lower, r.upper);
    // Within 5 scaled units nothing is changed, so a toy hovering nearby does not keep setting new
    // goals.
    if (std::fabs(to - center.x) > 5 * scale) {
        activity = Activity::roam;
        goal = Point{to, center.y};
    }
}

void Pet::chaseBall(double x, double toward, double pace) {
    if (!usingToy || !onSurface()) return;
    const bool hadGoal = goal.has_value();
    chasePace = pace;
    activity = Activity::roam;
    const ClosedRange r = range();
    const double to = clamp(x, r.lower, r.upper);
    if (facing * toward < 0) speed = 0;
    // Starting needs 6 scaled units, going on only 0.6, so the pet does not stutter near the ball:
    // at scale 1, 3 points ahead keeps a running chase but starts none. A ball already passed
    // gives a negative product, which stops the pet.
    const double threshold = (hadGoal ? 0.6 : 6) * scale;
    if ((to - center.x) * toward < threshold) {
        goal = std::nullopt;
        speed = 0;
        facing = toward;
    } else {
        goal = Point{to, center.y};
    }
}

void Pet::brakeForToy() {
    if (!usingToy || !(chasePace > 0) || !onSurface() || !goal) return;
    const double ahead = goal->x - center.x;
    if (speed > 0 && ahead * facing > 0) {
        // The stopping distance grows with the square of speed, about 31.6 points at speed 316 and
        // scale 1, and never exceeds what was left.
        goal = Point{center.x + facing * std::min(speed * speed / (3160 * scale), std::fabs(ahead)), center.y};
    } else {
        goal = std::nullopt;
        speed = 0;
    }
}

void Pet::feed() {
    if (activity == Activity::held) return;
    engage();
    const double s = scale;
    bool dropped = false;
    bool onDock = false;
    if (activity == Activity::leap || activity == Activity::fall || pose.pounce > 0 || pose.huntAir > 0) {
        dropToDock(0, 0, false, std::nullopt);
        dropped = true;
    } else {
        interrupt(4);
        onDock = footing == Footing::dock;
    }
    localControl = std::nullopt;

    // A spot on the floor, away from the pet when the draws allow it.
    const Rect b = bounds();
    const double lo = b.minX() + 60 * s;
    const double hi = b.maxX() - 60 * s;
    double x = lo + draw() * (hi - lo);
    // Up to eight redraws seek a distance of 126 scaled units. If the last is still within 75, the
    // end of the floor across the middle from the pet is taken.
    for (int again = 0; again < 8 && std::fabs(x - center.x) < 126 * s; ++again) x = lo + draw() * (hi - lo);
    if (std::fabs(x - center.x) < 75 * s) x = b.midX() < center.x ? lo : hi;
    food = Point{x, screen.minY() + 19 * s};
    foodLeft = 1;

    if (onDock) {
        approachFood();
    } else if (!dropped) {
        // Off the Dock: a leap down toward the food.
        const double dx = x - center.x;
        const double sign = dx < 0 ? -1 : (dx > 0 ? 1 : 0);
        // The leap aims 60 units short of the food and covers at most 88 sideways: at scale 1,
        // food 100 points away gives 40, and food straight below gives 0.
        const double jumpX = center.x + sign * std::min(88 * s, std::max(0.0, std::fabs(dx) - 60 * s));
        launch(LeapKind::snack(), jumpX, screen.minY() + 84 * s, 26 * s);
    }
}

void Pet::approachFood() {
    if (!food) return;
    facing = center.x > food->x ? -1 : 1;
    const ClosedRange floor = floorSpan();
    // Facing is set first because the 60 unit gap lies on the pet's side: at scale 1, from 300
    // with food at 500, the goal is 440.
    goal = Point{clamp(food->x - 60 * scale * facing, floor.lower, floor.upper), screen.minY() + 84 * scale};
    activity = Activity::feed;
}

void Pet::stroll() {
    if (!onSurface()) return;
    const ClosedRange r = range();
    const double dir = center.x > (r.lower + r.upper) / 2 ? -330 : 330;
    const double x = clamp(center.x + dir * scale, r.lower, r.upper);
    interrupt(5);
    activity = Activity::roam;
    goal = Point{x, center.y};
}

}  // namespace quillbox
