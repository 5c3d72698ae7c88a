/*
 * Checks the pet's moves among windows one method at a time: a test puts a pet into a hand-made
 * state, makes a call and compares the fields it leaves, without running frames. The visible
 * stretches of a window's edge come first, because walking, boarding and crossing depend on them;
 * leaps, climbs, calls, excursions and the loss of a window follow. Lengths marked s are
 * multiplied by the pet's scale, 0.8 here, so 36 s is 28.8 points. After wakeUp the clock reads
 * 100, so an expected 102.7 means 2.7 s from now. Window lists run from front to back, and y grows
 * upwards.
 */
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "draws.h"
#include "model/math.h"
#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

namespace {

// Compares two lists of ranges in order, with a tolerance for the rounding that scaled lengths
// bring. The size check has to be an ASSERT: it leaves this helper before the loop could index
// past the shorter list. It does not leave the calling test, which goes on with its next case.
void expectRanges(const std::vector<ClosedRange>& got, const std::vector<ClosedRange>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].lower, expected[i].lower, 1e-9) << "range " << i;
        EXPECT_NEAR(got[i].upper, expected[i].upper, 1e-9) << "range " << i;
    }
}

// Spans x 300 to 900, with its bottom edge at y 200 and its top edge at 600. Uncovered, an edge
// offers the pet's center 328.8 to 871.2, which is the width less 36 s at either end.
const Ledge kWindow{7, Rect(300, 200, 600, 400)};

}  // namespace

// Tabulates which parts of an edge the pet's center may occupy. A window nearer the front removes
// its own width plus 36 s on both sides, but only if it reaches into a band around the edge; an
// edge without enough room gives an empty list.
TEST(PetVisibleRims, WindowsInFrontCutTheEdge) {
    struct Case {
        const char* why;
        std::vector<Ledge> windows;
        Ledge of;
        Footing edge;
        // Both widen the band in which a front window counts as covering: rise extends it upwards
        // from the usual 56 s above the edge, below extends it downwards from the edge itself.
        double rise, below;
        std::vector<ClosedRange> rims;
    };
    // Its bottom at 640 lies under 600 + 44.8 = 644.8, so it covers the top edge of kWindow. The
    // cut runs from 500 - 28.8 = 471.2 to 600 + 28.8 = 628.8.
    const Ledge front{2, Rect(500, 640, 100, 100)};
    // The rows sit close to the limits. With a rise of 28.8 the band ends at 673.6, so a window
    // starting at 650 cuts the edge although it would clear 644.8. With 10 allowed below, the band
    // starts at 590 and catches a window whose top is at 595. In the last row 250 to 950 grows to
    // 221.2 to 978.8, which swallows the whole stretch.
    const std::vector<Case> cases = {
        {"a window over the top edge cuts its width plus 36 s", {front, kWindow}, kWindow, Footing::upper, 0, 0,
         {{328.8, 471.2}, {628.8, 871.2}}},
        {"the bottom edge is not covered by it", {front, kWindow}, kWindow, Footing::lower, 0, 0, {{328.8, 871.2}}},
        {"a window reaching down to exactly edge y + 56 s covers nothing",
         {Ledge{2, Rect(500, 644.8, 100, 100)}, kWindow}, kWindow, Footing::upper, 0, 0, {{328.8, 871.2}}},
        {"a hundredth lower it covers",
         {Ledge{2, Rect(500, 644.79, 100, 100)}, kWindow}, kWindow, Footing::upper, 0, 0,
         {{328.8, 471.2}, {628.8, 871.2}}},
        {"a rise widens the band above the edge",
         {Ledge{2, Rect(500, 650, 100, 100)}, kWindow}, kWindow, Footing::upper, 36 * 0.8, 0,
         {{328.8, 471.2}, {628.8, 871.2}}},
        {"a window ending below the edge covers only with an allowance below",
         {Ledge{2, Rect(500, 500, 100, 95)}, kWindow}, kWindow, Footing::upper, 0, 10,
         {{328.8, 471.2}, {628.8, 871.2}}},
        {"the same without the allowance", {Ledge{2, Rect(500, 500, 100, 95)}, kWindow}, kWindow, Footing::upper, 0,
         0, {{328.8, 871.2}}},
        {"a window behind does not cut", {kWindow, front}, kWindow, Footing::upper, 0, 0, {{328.8, 871.2}}},
        {"a ledge that is not in the list has no rims", {front}, kWindow, Footing::upper, 0, 0, {}},
        {"39 points tall is too low", {Ledge{7, Rect(300, 200, 600, 39)}}, Ledge{7, Rect(300, 200, 600, 39)},
         Footing::lower, 0, 0, {}},
        {"a top edge needs 75 s of height", {Ledge{7, Rect(300, 200, 600, 59.9)}}, Ledge{7, Rect(300, 200, 600, 59.9)},
         Footing::upper, 0, 0, {}},
        {"a top edge within 84 s of the screen top", {Ledge{7, Rect(300, 200, 600, 608)}},
         Ledge{7, Rect(300, 200, 600, 608)}, Footing::upper, 0, 0, {}},
        {"a bottom edge below the screen bottom", {Ledge{7, Rect(300, -1, 600, 400)}}, Ledge{7, Rect(300, -1, 600, 400)},
         Footing::lower, 0, 0, {}},
        {"the cut may take the whole edge", {Ledge{2, Rect(250, 620, 700, 50)}, kWindow}, kWindow, Footing::upper, 0,
         0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = makePet();
        pet.windows = c.windows;
        expectRanges(pet.visibleRims(c.of, c.edge, c.rise, c.below), c.rims);
    }
}

// The span for walking alone is the floor's on the Dock and, on a window edge, the one visible
// stretch that holds the pet's center. Where there is no such stretch the result is empty.
TEST(PetSoloSpan, ByFooting) {
    // Starts at 650, above the plain band's end at 644.8, so it cuts the edge only because
    // soloSpan asks for extra rise: 644.8 + 28.8 = 673.6.
    const Ledge front{2, Rect(500, 650, 100, 100)};
    Pet pet = makePet();
    EXPECT_EQ(pet.soloSpan(), pet.floorSpan());
    standOn(pet, {front, kWindow}, kWindow, Footing::upper, 700);
    ASSERT_TRUE(pet.soloSpan());
    EXPECT_NEAR(pet.soloSpan()->lower, 628.8, 1e-9) << "keeps 36 s of free room above the pet";
    // 500 falls inside the cut from 471.2 to 628.8, so no stretch contains the pet.
    pet.center.x = 500;
    EXPECT_FALSE(pet.soloSpan()) << "the pet stands under the front window";
    for (const Footing f : {Footing::shelf, Footing::wall, Footing::air, Footing::held}) {
        pet.footing = f;
        EXPECT_FALSE(pet.soloSpan()) << f;
    }
}

// A leap is a ballistic arc: its apex is the higher of take-off and landing plus the clearance,
// the velocity is what reaches that apex, and the duration adds the rise to the fall. The crouch
// is kept apart in prep and is not part of the duration.
TEST(PetLaunch, ArcOfTheLeap) {
    Pet pet = makePet();
    pet.center = {500, 67.2};
    // The apex is 167.2 + 18.4 = 185.6, a rise of 118.4. With a gravity of 1184 the velocity is
    // the root of 2 * 1184 * 118.4, about 529.5; rising takes 0.4472 s and falling the 18.4 back
    // takes 0.1763 s, together 0.6235 s.
    pet.launch(LeapKind::board(7), 560, 167.2, 18.4);
    ASSERT_TRUE(pet.flight);
    EXPECT_NEAR(pet.flight->velocity, 529.5009, 1e-4);
    EXPECT_NEAR(pet.flight->duration, 0.623512, 1e-6);
    EXPECT_NEAR(pet.flight->dx, 60, 1e-12);
    EXPECT_EQ(pet.flight->prep, 0.26);
    EXPECT_EQ(pet.flight->origin, (Point{500, 67.2}));
    EXPECT_EQ(pet.flight->from, Footing::dock);
    EXPECT_EQ(pet.footing, Footing::air);
    EXPECT_EQ(pet.activity, Activity::leap);
    EXPECT_EQ(pet.facing, 1);

    struct Case { const char* why; LeapKind kind; double x, y, clearance, lie; double velocity, duration, dx, prep; };
    // Gravity scales with the pet, 1480 * 0.8 = 1184 points per second squared, so the expected
    // times below have to use the scaled value.
    const double s = 0.8, g = 1480 * s;
    // An arc without any height would last no time, so the duration has a floor of 0.05 s. The
    // snack row asks for 400 points and gets 92 * 0.8 = 73.6. In the last row 700 + 500 would put
    // the apex at 1200; held to 799.8, it leaves a rise of 732.6 and a fall of 99.8, about 1.523 s
    // in all.
    const std::vector<Case> cases = {
        {"to the same height with no clearance", LeapKind::snack(), 560, 67.2, 0, 0, 0, 0.05, 60, 0.26},
        {"down with no clearance: the apex is the take-off", LeapKind::toDock(), 560, 17.2, 0, 0, 0,
         std::sqrt(2 * 50 / g), 60, 0.26},
        {"a snack leap lands at most 92 s away", LeapKind::snack(), 900, 67.2, 0, 0, 0, 0.05, 92 * s, 0.26},
        {"a crossing is not limited", LeapKind::crossing(kWindow, Footing::upper), 900, 67.2, 0, 0, 0, 0.05, 400, 0.26},
        {"a bound crouches briefly", LeapKind::bound(Footing::dock), 520, 67.2, 0, 0, 0, 0.05, 20, 0.08},
        {"a lying pet needs longer to rise", LeapKind::snack(), 520, 67.2, 0, 0.2, 0, 0.05, 20, 0.42},
        {"the apex is flattened to the top of the bounds", LeapKind::crossing(kWindow, Footing::upper), 560, 700,
         500, 0, std::sqrt(2 * g * (799.8 - 67.2)), std::sqrt(2 * (799.8 - 67.2) / g) + std::sqrt(2 * 99.8 / g), 60,
         0.26},
    };
    // Limiting the apex to the bounds must not put it below the take-off, or the rise would be
    // negative and its square root undefined. Here the arc is a pure fall of 150 points, about
    // 0.503 s.
    Pet above = makePet();
    above.center = {500, 850};   // above the top of the bounds at 799.8
    above.launch(LeapKind::crossing(kWindow, Footing::upper), 560, 700, 50);
    EXPECT_EQ(above.flight->velocity, 0) << "launched from above the bounds the apex stays at the higher end";
    EXPECT_NEAR(above.flight->duration, std::sqrt(2 * 150 / g), 1e-12);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet p = makePet();
        p.center = {500, 67.2};
        // Given to each pet so that the last check can tell a launch that clears the goal from one
        // that keeps it.
        p.goal = Point{1, 1};
        p.pose.lie = c.lie;
        p.launch(c.kind, c.x, c.y, c.clearance);
        ASSERT_TRUE(p.flight);
        EXPECT_NEAR(p.flight->velocity, c.velocity, 1e-9);
        EXPECT_NEAR(p.flight->duration, c.duration, 1e-9);
        EXPECT_NEAR(p.flight->dx, c.dx, 1e-9);
        EXPECT_EQ(p.flight->prep, c.prep);
        EXPECT_EQ(p.goal.has_value(), c.kind.is<LeapKind::Bound>()) << "only a bound keeps its walking goal";
    }
}

// While an excursion is under way, launch refuses a landing too far above the pet and abandons the
// trip. What follows depends on where the pet is: on a wall it goes on climbing, now towards the
// bottom edge, and on the Dock it settles.
TEST(PetLaunch, TooHighForAnExcursion) {
    Pet pet = makePet();
    wakeUp(pet);
    standOn(pet, {kWindow}, kWindow, Footing::wall, 500);
    pet.activity = Activity::climb;
    pet.excursion = Excursion{};
    pet.wallLaunch = Crossing{};
    pet.destination = Footing::upper;
    // The landing is 160 points up, well past the limit of 110 s = 88.
    pet.launch(LeapKind::crossing(kWindow, Footing::upper), 600, pet.center.y + 200 * 0.8, 10);
    EXPECT_FALSE(pet.flight);
    EXPECT_FALSE(pet.excursion || pet.wallLaunch);
    EXPECT_EQ(pet.destination, Footing::lower);
    EXPECT_EQ(pet.footing, Footing::wall) << "the pet keeps climbing";
    EXPECT_EQ(pet.activity, Activity::climb);

    Pet dock = makePet();
    wakeUp(dock);
    dock.excursion = Excursion{};
    // A thousandth of a point over the limit of 88 is refused; the second launch below, at exactly
    // 88, is accepted, so the limit itself is included.
    dock.launch(LeapKind::crossing(kWindow, Footing::upper), 600, dock.center.y + 110 * 0.8 + 0.001, 10);
    EXPECT_FALSE(dock.flight);
    EXPECT_FALSE(dock.excursion);
    EXPECT_EQ(dock.quietUntil, 102.7) << "settled";
    // The refusal cleared the excursion, and the height limit is tested here for a pet on an
    // excursion, so it has to be set again.
    dock.excursion = Excursion{};
    dock.launch(LeapKind::crossing(kWindow, Footing::upper), 600, dock.center.y + 110 * 0.8, 10);
    EXPECT_TRUE(dock.flight) << "110 s is still within reach";
}

// The height of the window's bottom edge decides how the pet boards: up to 110 s it leaps, above
// that it climbs, and beyond the climbing reach it settles where it is. An edge just under the
// screen bottom or an x off the visible stretch also makes it settle.
TEST(PetBoard, LeapsClimbsOrSettles) {
    const double s = 0.8;
    struct Case { const char* why; double bottom; double x; Activity activity; Footing footing; };
    // In points the first three bottoms are 88, 88.8 and 144.8. In the last row the height is
    // fine, but 310 lies left of 300 + 28.8 = 328.8, where the edge's usable stretch begins.
    const Case cases[] = {
        {"a bottom 110 s up is leapt onto", 110 * s, 500, Activity::leap, Footing::air},
        {"111 s up is climbed", 111 * s, 500, Activity::climb, Footing::wall},
        {"181 s up is out of reach", 181 * s, 500, Activity::idle, Footing::dock},
        {"0.6 below the screen bottom", -0.6, 500, Activity::idle, Footing::dock},
        {"0.4 below the screen bottom is still boarded", -0.4, 500, Activity::leap, Footing::air},
        {"x outside the window's span", 50, 310, Activity::idle, Footing::dock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ledge w{9, Rect(300, c.bottom, 600, 300)};
        Pet pet = makePet();
        wakeUp(pet);
        pet.windows = {w};
        pet.focus = w;
        pet.center.x = c.x;
        pet.board(w, c.x);
        EXPECT_EQ(pet.activity, c.activity);
        EXPECT_EQ(pet.footing, c.footing);
        if (c.activity == Activity::leap) {
            EXPECT_EQ(pet.flight->kind, LeapKind::board(9));
        }
        if (c.activity == Activity::climb) {
            EXPECT_TRUE(pet.entering);
            // The grip is kept relative to the window's left edge, 500 - 300 = 200 here, not as a
            // screen position.
            EXPECT_EQ(pet.gripX, c.x - 300);
            EXPECT_EQ(pet.remaining, 4);
        }
        if (c.activity == Activity::idle) {
            EXPECT_EQ(pet.quietUntil, 102.7);
        }
    }
}

TEST(PetClimb, TargetsAndTheNearTargetSettles) {
    const double s = 0.8;
    Pet pet = makePet();
    wakeUp(pet);
    standOn(pet, {kWindow}, kWindow, Footing::lower, 500);
    EXPECT_EQ(pet.climbTarget(kWindow), (Point{500, pet.center.y})) << "a bottom edge at the pet's own height";
    pet.destination = Footing::upper;
    EXPECT_EQ(pet.climbTarget(kWindow), (Point{500, 600 + 84 * s}));
    // A wall launch takes precedence over the destination, which is still the upper edge. The rise
    // counts from the window's bottom edge: 200 + 67.2 + 40 = 307.2.
    pet.wallLaunch = Crossing{};
    pet.wallLaunch->rise = 40;
    EXPECT_EQ(pet.climbTarget(kWindow), (Point{500, 200 + 84 * s + 40})) << "a wall launch climbs to its rise";
    pet.wallLaunch = std::nullopt;

    pet.destination = Footing::shelf;
    // The control's rectangle is relative to the window's origin, so it spans 400 to 600 on screen
    // with its top at 350 + 20 = 370, and the target height is 437.2.
    pet.localControl = Rect(100, 150, 200, 20);   // (400, 350) on screen
    EXPECT_EQ(pet.climbTarget(kWindow), (Point{500, 370 + 84 * s}));
    pet.center.x = 320;
    EXPECT_EQ(pet.climbTarget(kWindow), (Point{500, 370 + 84 * s})) << "outside the landing range: the control's middle";
    // 48 s is 38.4 points, so a width of 38 falls just short and there is no target at all.
    pet.localControl = Rect(100, 150, 38, 20);
    EXPECT_FALSE(pet.climbTarget(kWindow)) << "a control narrower than 48 s is no shelf";

    pet.localControl = std::nullopt;
    pet.destination = Footing::lower;
    // The bottom edge's target is 267.2. The pet starts 0.4 above it and settles; moved up by 0.2
    // it is 0.6 away, which is enough to climb.
    pet.center = {500, 200 + 84 * s + 0.4};
    pet.beginClimb(kWindow, false);
    EXPECT_EQ(pet.activity, Activity::idle) << "a target 0.4 points away settles";
    EXPECT_EQ(pet.quietUntil, 102.7);
    pet.center.y += 0.2;
    pet.beginClimb(kWindow, false);
    EXPECT_EQ(pet.activity, Activity::climb);
    EXPECT_EQ(pet.footing, Footing::wall);
}

// The pace is the product of three parts: a start that stays at 0 until 0.25 and is full by 0.6, a
// stride that swings from 92 to 150 with the phase, and a slowdown to 40 % as the remaining
// distance runs out.
TEST(PetClimb, Pace) {
    EXPECT_EQ(Pet::climbPace(0.25, 1, 100), 0);
    EXPECT_EQ(Pet::climbPace(0.1, 1, 100), 0);
    EXPECT_DOUBLE_EQ(Pet::climbPace(0.6, 0, 100), 92);
    EXPECT_DOUBLE_EQ(Pet::climbPace(0.6, M_PI / 2, 100), 150);
    EXPECT_DOUBLE_EQ(Pet::climbPace(0.6, 0, 0), 0.4 * 92) << "slows to 40 % at the end";
    EXPECT_DOUBLE_EQ(Pet::climbPace(0.375, 0, 100), 0.5 * 92) << "half strength half way up the start";
}

// settle does not simply drop a call to a window: while the call has walking credit left it is put
// back with a new ready time, and the walking goal is cleared. Once the credit is gone the call
// ends, and a scouting call leaves a note of where it stopped.
TEST(PetSettle, PutsAWindowCallBack) {
    Pet pet = makePet();
    wakeUp(pet);
    WindowCall call;
    call.window = 9;
    // Already past at 100, so the expected 100.28 shows that settle sets the time anew from the
    // clock.
    call.ready = 90;
    call.walkBalance = 10;
    pet.pursuit = call;
    pet.goal = Point{1, 1};
    pet.settle();
    ASSERT_TRUE(pet.pursuit);
    EXPECT_EQ(pet.pursuit->ready, 100.28);
    EXPECT_FALSE(pet.goal);
    EXPECT_EQ(pet.remaining, 0.36);
    EXPECT_EQ(pet.cooldown, 1.1);

    // With a side to scout, the pet turns that way and inspects first, so the call is ready after
    // 0.88 s instead of 0.28 s. The facing is set to the opposite side below to make the turn
    // visible.
    call.scoutSide = 1;
    pet.pursuit = call;
    pet.facing = -1;
    pet.settle();
    ASSERT_TRUE(pet.pursuit);
    EXPECT_EQ(pet.pursuit->inspectingSince, 100);
    EXPECT_EQ(pet.pursuit->ready, 100.88);
    EXPECT_EQ(pet.facing, 1);
    EXPECT_EQ(pet.lookUntil, 101.08);

    // Just below zero ends the call. The paused scout then holds the window the pet is on, 7, the
    // window called to, 9, and the side, 1.
    call.walkBalance = -0.02;
    pet.pursuit = call;
    pet.focus = kWindow;
    pet.settle();
    EXPECT_FALSE(pet.pursuit) << "a spent credit ends the call";
    EXPECT_EQ(pet.pausedScout, (PausedScout{7, 9, Point{}, 1}));
}

// Picks one jump at random, with less effort weighing more. The generator's state is compared
// because an unneeded draw would shift the later random choices of a seeded pet.
TEST(PetJumps, ChooseJumpDrawsOnlyToPickAmongSeveral) {
    Pet pet = makePet();
    wakeUp(pet);
    JumpOption a, b;
    a.hop.window = Ledge{1, Rect()};
    a.effort = 100;
    b.hop.window = Ledge{2, Rect()};
    b.effort = 100;
    const std::uint64_t before = pet.state;
    EXPECT_FALSE(pet.chooseJump({}));
    EXPECT_EQ(pet.chooseJump({a}), a.hop);
    EXPECT_EQ(pet.state, before) << "a single option is taken without a draw";

    pet.previousWindow = 1;
    // The clock is at 100, so until 101 the pet may not go straight back to window 1. Set to 99
    // further down, the ban has run out and both options count again.
    pet.reverseAfter = 101;
    EXPECT_EQ(pet.chooseJump({a, b}), b.hop);
    EXPECT_EQ(pet.state, before) << "the window just left is not offered, so one option remains";

    pet.reverseAfter = 99;
    forceNextUnit(pet, 0.49);
    EXPECT_EQ(pet.chooseJump({a, b}), a.hop);
    forceNextUnit(pet, 0.51);
    EXPECT_EQ(pet.chooseJump({a, b}), b.hop) << "equal efforts split evenly";
    // A weight falls by e for each 125 s = 100 points of extra effort, so 100 * ln 3, about 109.9
    // more, leaves a third. The shares are 3/4 and 1/4, and draws of 0.74 and 0.76 fall on either
    // side of the boundary.
    b.effort = 100 + 125 * 0.8 * std::log(3.0);   // a third of a's weight
    forceNextUnit(pet, 0.74);
    EXPECT_EQ(pet.chooseJump({a, b}), a.hop);
    forceNextUnit(pet, 0.76);
    EXPECT_EQ(pet.chooseJump({a, b}), b.hop);
}

// startExcursion either waits at the take-off or walks there first, and books the waits before
// further trips. landedOnExcursion sets the waits that follow a landing, which differ by the kind
// of trip.
TEST(PetExcursion, StartAndLanding) {
    Pet pet = makePet();
    wakeUp(pet);
    Excursion trip;
    trip.target = kWindow;
    trip.edge = Footing::dock;
    trip.landing = Footing::lower;
    // Half a thousandth of a point off counts as being there; the 0.002 used for the second pet is
    // already enough to make it walk.
    trip.start = pet.center.x + 0.0005;
    trip.end = {pet.center.x - 100, 267.2};
    pet.startExcursion(trip);
    ASSERT_TRUE(pet.excursion);
    EXPECT_EQ(pet.excursion->ready, 100.52);
    EXPECT_EQ(pet.activity, Activity::idle) << "already at the take-off";
    EXPECT_EQ(pet.remaining, 1);
    EXPECT_EQ(pet.facing, -1);
    EXPECT_EQ(pet.daily.exertion, 1.2);
    EXPECT_EQ(pet.nextExcursion, 105);
    EXPECT_EQ(pet.daily.nextExplore, 106);
    EXPECT_EQ(pet.focusPoint, trip.end);

    trip.start = pet.center.x + 0.002;
    Pet walking = makePet();
    wakeUp(walking);
    walking.activityLevel = ActivityLevel::quiet;
    walking.startExcursion(trip);
    EXPECT_EQ(walking.activity, Activity::roam);
    EXPECT_EQ(walking.goal, (Point{trip.start, walking.center.y}));
    EXPECT_EQ(walking.excursion->ready, 100.52) << "from the Dock too";
    EXPECT_EQ(walking.daily.exertion, 0) << "only the active level counts the effort";

    // The number of random draws is part of what is checked: a trip from the Dock takes one more
    // than a trip between edges, and the quiet level adds two to that.
    struct Case { const char* why; ActivityLevel level; bool dock, same; int draws; };
    const Case cases[] = {
        {"a Dock trip at the active level", ActivityLevel::active, true, false, 3},
        {"a Dock trip at the quiet level", ActivityLevel::quiet, true, false, 5},
        {"two edges of one window", ActivityLevel::active, false, true, 2},
        {"between two windows", ActivityLevel::active, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet landed = makePet();
        wakeUp(landed);
        landed.activityLevel = c.level;
        Excursion x;
        x.source = kWindow;
        x.edge = c.dock ? Footing::dock : Footing::lower;
        x.target = c.same ? kWindow : Ledge{8, Rect(1000, 100, 200, 300)};
        x.landing = Footing::upper;
        // A trip from the Dock has no window of origin, so afterwards there is no previous window
        // to keep the pet from returning to.
        if (c.dock) x.source = std::nullopt;
        const std::uint64_t before = landed.state;
        landed.landedOnExcursion(x, Point{10, 20});
        EXPECT_EQ(lcgDraws(before, landed.state), c.draws);
        EXPECT_EQ(landed.focusPoint, (Point{10, 20}));
        EXPECT_EQ(landed.lookUntil, 100.95);
        EXPECT_GE(landed.daily.nextToy, 104.5);
        // Moving between two edges of one window leaves no window behind, so it delays the next
        // wall play; a real change of window, or a trip from the Dock, delays the way back
        // instead.
        if (c.same) {
            EXPECT_FALSE(landed.previousWindow);
            EXPECT_GE(landed.wallPlayAfter, 121);
        } else {
            EXPECT_EQ(landed.previousWindow, c.dock ? std::nullopt : std::optional<std::uint32_t>(7));
            EXPECT_GE(landed.reverseAfter, 120);
        }
        if (c.level == ActivityLevel::quiet) {
            EXPECT_GE(landed.quietTripAfter, 146);
        }
    }
}

TEST(PetReach, SideFollowsThePoint) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.facing = 1;
    pet.startReach(pet.center + Point{-2 * 0.8, 100});
    EXPECT_EQ(pet.pose.side, 1) << "2 s to the left keeps the facing";
    EXPECT_EQ(pet.tease.started, 100);
    EXPECT_EQ(pet.lookUntil, 101.21);
    pet.startReach(pet.center + Point{-4 * 0.8, 100});
    EXPECT_EQ(pet.pose.side, -1);
}

// Starts from a pet that passes both checks and spoils one condition at a time on a copy, so a
// failure points to a single gate. The two ASSERTs matter: if the starting pet were not ready, the
// rows would prove nothing.
TEST(PetReadiness, EveryGateOfSoloAction) {
    Pet pet = makePet();
    wakeUp(pet);
    ASSERT_TRUE(pet.readyForSoloAction());
    ASSERT_TRUE(pet.readyToExplore());
    struct Case { const char* why; std::function<void(Pet&)> change; };
    // Several times equal the clock exactly: quietUntil, touchUntil and curlUntil at 100 still
    // block, so the clock has to be past them. The rows with a time since an event lie just inside
    // the wait they test.
    const std::vector<Case> cases = {
        {"no ambient sample yet", [](Pet& p) { p.daily.ambientReady = false; }},
        {"not free", [](Pet& p) { p.free = false; }},
        {"holding for a lure", [](Pet& p) { p.holdForLure = true; }},
        {"a toy", [](Pet& p) { p.usingToy = true; }},
        {"on a wall", [](Pet& p) { p.footing = Footing::wall; }},
        {"asked to sleep", [](Pet& p) { p.manualSleep = true; }},
        {"food", [](Pet& p) { p.food = Point{}; }},
        {"a goal", [](Pet& p) { p.goal = Point{}; }},
        {"a window call", [](Pet& p) { p.pursuit = WindowCall{}; }},
        {"a buffered cue", [](Pet& p) { p.buffered = Cue{}; }},
        {"a peek", [](Pet& p) { p.peekingSince = 99; }},
        {"walking home", [](Pet& p) { p.returnHome = true; }},
        {"a solo jump", [](Pet& p) { p.soloJump = true; }},
        {"washing", [](Pet& p) { p.washing = 0.1; }},
        {"a climb delay", [](Pet& p) { p.climbDelay = 0.1; }},
        {"walking", [](Pet& p) { p.activity = Activity::roam; }},
        {"still quiet", [](Pet& p) { p.quietUntil = 100; }},
        {"touched", [](Pet& p) { p.touchUntil = 100; }},
        {"a neighbour", [](Pet& p) { p.daily.neighbor = 3; }},
        {"reaching", [](Pet& p) { p.daily.reachUntil = 100.1; }},
        {"fishing", [](Pet& p) { p.fishingUntil = 100.1; }},
        {"probed 1.1 s ago", [](Pet& p) { p.probeAt = 98.9; }},
        {"nuzzled 1.3 s ago", [](Pet& p) { p.nuzzleAt = 98.7; }},
        {"stroked 2.6 s ago", [](Pet& p) { p.strokedAt = 97.4; }},
        {"spun 1.6 s ago", [](Pet& p) { p.daily.spinAt = 98.4; }},
        {"curled up", [](Pet& p) { p.daily.curlUntil = 100; }},
        {"napping pose", [](Pet& p) { p.pose.nap = 0.02; }},
        {"still walking in the pose", [](Pet& p) { p.pose.walk = 0.04; }},
        {"still stretching in the pose", [](Pet& p) { p.pose.stretch = 0.04; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet changed = pet;
        c.change(changed);
        EXPECT_FALSE(changed.readyForSoloAction());
        EXPECT_FALSE(changed.readyToExplore());
    }
    Pet low = pet;
    low.daily.low = true;
    EXPECT_TRUE(low.readyForSoloAction());
    EXPECT_FALSE(low.readyToExplore()) << "a low battery keeps the pet from exploring";
    // The top edge is at 400 + 430 = 830, already higher than the bounds' top at 799.8. The pet
    // may still act on its own there, but not set out to explore.
    const Ledge high{7, Rect(300, 400, 600, 430)};
    standOn(pet, {high}, high, Footing::upper, 500);
    EXPECT_TRUE(pet.readyForSoloAction());
    EXPECT_FALSE(pet.readyToExplore()) << "standing above the top of the bounds";
}

// An empty or shortened list has to clear what the pet remembers of the missing windows. On the
// Dock that is only the focus and the missed window; a pet standing on the lost window must also
// start to fall.
TEST(PetWindowsless, EmptyWindowListsLetGoOfTheWindow) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.windows = {kWindow};
    pet.focus = kWindow;   // on the Dock the focus is the front-most window
    pet.missedWindow = MissedWindow{7, Point{}, 1, 0, 1};
    const std::uint64_t mind = pet.mind.seed;
    pet.observeWindows({}, 1000);
    EXPECT_TRUE(pet.windows.empty());
    EXPECT_FALSE(pet.focus);
    EXPECT_FALSE(pet.missedWindow);
    EXPECT_EQ(pet.motion.time, 1000);
    EXPECT_NE(pet.mind.seed, mind) << "a vanished front window is a stimulus for an idle pet on the Dock";

    Pet onWindow = makePet();
    wakeUp(onWindow);
    // Window 1 fills the screen in front of the pet's window, so it covers the place where the
    // fall begins. It is recorded as a cover and, as the only window left, becomes the focus.
    standOn(onWindow, {Ledge{1, Rect(0, 0, 1440, 875)}, kWindow}, kWindow, Footing::lower, 500);
    onWindow.observeWindows({Ledge{1, Rect(0, 0, 1440, 875)}}, std::nullopt);
    EXPECT_EQ(onWindow.footing, Footing::air) << "its window is gone: the pet falls";
    EXPECT_EQ(onWindow.fallOrigin, 7u);
    EXPECT_EQ(onWindow.fallCovers, (std::set<std::uint32_t>{1})) << "covers come from the list it fell from";
    EXPECT_EQ(onWindow.focus, (Ledge{1, Rect(0, 0, 1440, 875)}));
    EXPECT_EQ(onWindow.arrival, Arrival::pause());
}

// nearestSill gives the x on a visible stretch of the bottom edge closest to the pet, and the
// pet's own x if it is on one. separated tells whether a point lies on a different stretch from
// the pet's, which it cannot reach by walking along the edge.
TEST(PetNavigation, SillsAndSeparatedStretches) {
    // A window in front cuts the bottom edge of kWindow into 328.8...471.2 and 628.8...871.2.
    const Ledge front{2, Rect(500, 150, 100, 100)};
    Pet pet = makePet();
    standOn(pet, {front, kWindow}, kWindow, Footing::lower, 400);
    EXPECT_EQ(pet.nearestSill(kWindow), 400);
    EXPECT_TRUE(pet.separated(kWindow, 700)) << "another stretch of the own bottom edge";
    EXPECT_FALSE(pet.separated(kWindow, 450)) << "the pet's own stretch";
    EXPECT_FALSE(pet.separated(kWindow, 550)) << "inside the cut, on no stretch";
    // From 560 the ends are 88.8 to the left and 68.8 to the right; from 540, below, the distances
    // are swapped.
    pet.center.x = 560;
    EXPECT_NEAR(*pet.nearestSill(kWindow), 628.8, 1e-9) << "the nearer end, right";
    pet.center.x = 540;
    EXPECT_NEAR(*pet.nearestSill(kWindow), 471.2, 1e-9) << "the nearer end, left";
    pet.footing = Footing::upper;
    EXPECT_FALSE(pet.separated(kWindow, 700)) << "only on a bottom edge";
    pet.windows = {kWindow};
    pet.footing = Footing::lower;
    EXPECT_FALSE(pet.separated(kWindow, 700)) << "one stretch only";
    pet.windows = {};
    EXPECT_FALSE(pet.nearestSill(kWindow));
}
