// The pet off its feet and on its own: leaps and their landings, falls that catch window
// edges, climbs with grip jumps; pose shaping; idle staging, the squeeze escape and the
// run back; hunting; the hour, the battery and scrolling.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "pet_fixture.h"

namespace quillbox {
namespace {

using testing::kScale;
using testing::makePet;
using testing::standOn;
using testing::wakeUp;

constexpr double kFrame = 1.0 / 60;
// Where the pointer rests when a test is not about it. HuntsEndInTime also uses it as a prey that
// is gone.
const Point kAway{20, 850};

// Runs whole frames and rounds up: 0.3 seconds is 18 frames, 0.13 seconds is 8. The small margin
// keeps the rounding error of the summed time from adding one frame more, which matters to the
// tests that stop just short of a limit.
void run(Pet& pet, double seconds, Point mouse = kAway, bool interactive = false) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) pet.tick(kFrame, mouse, interactive);
}

// A pet that does nothing on its own meanwhile.
Pet calmPet() {
    Pet pet = makePet();
    wakeUp(pet);
    // This is a moment on the pet's clock, while remaining below is a length of time. It is taken
    // after wakeUp so that it counts from the clock the awake pet has.
    pet.quietUntil = pet.pose.t + 1000;
    pet.remaining = 1000;
    return pet;
}

// ---- Leaps, falls and climbs -------------------------------------------------------------

TEST(PetLeaps, SnackLeapLandsOnTheDockLine) {
    Pet pet = calmPet();
    pet.food = pet.center + Point{-80, 0};
    pet.launch(LeapKind::snack(), pet.center.x - 60, pet.dockY(), 30 * pet.scale);
    ASSERT_TRUE(pet.flight);
    // Starts positive so that the check after the loop fails if no contact was ever announced.
    double previous = 1;
    bool sawLeadIn = false;
    for (int i = 0; i < 200 && pet.flight; ++i) {
        // Copied before the tick, because landing clears the flight. The time left is worked out
        // from the copy plus the frame about to run, and the contact must count up from that
        // negative value towards 0.
        const Flight before = *pet.flight;
        pet.tick(kFrame, kAway, false);
        if (pet.flight && pet.pose.contact) {
            const double left = before.prep + before.duration - (before.elapsed + kFrame);
            EXPECT_LT(pet.pose.contact->time, 0);
            EXPECT_NEAR(pet.pose.contact->time, -left, 0.02);
            sawLeadIn = true;
            previous = pet.pose.contact->time;
        }
    }
    EXPECT_TRUE(sawLeadIn);
    EXPECT_LT(previous, 0);
    EXPECT_FALSE(pet.flight);
    EXPECT_EQ(pet.footing, Footing::dock);
    // Compared exactly: a landing puts the pet on the line itself, not somewhere near it.
    EXPECT_EQ(pet.center.y, pet.dockY());
    EXPECT_EQ(pet.activity, Activity::feed) << "it goes for the food";
}

TEST(PetLeaps, BoundLandsAtItsTakeOffHeightAndRunsOn) {
    Pet pet = calmPet();
    const double s = pet.scale;
    pet.facing = 1;
    pet.launch(LeapKind::bound(Footing::dock), pet.center.x + 70 * s, pet.center.y, 15 * s);
    // The flight is gone after landing, so its length and origin are kept here. The two extra
    // frames in the run absorb the rounding of prep and duration to whole frames.
    const Flight leap = *pet.flight;
    run(pet, leap.prep + leap.duration + 2 * kFrame);
    EXPECT_FALSE(pet.flight);
    EXPECT_EQ(pet.activity, Activity::roam);
    EXPECT_EQ(pet.center.y, leap.origin.y);
    EXPECT_LE(pet.speed, 180 * s);
}

// A pet falling straight down from well above two window edges.
Pet faller(const std::vector<Ledge>& windows) {
    Pet pet = calmPet();
    pet.windows = windows;
    for (const Ledge& w : windows) pet.fallTargets.insert(w.id);
    // Windows outside fallTargets can block an edge but cannot catch the pet. Id 99 is the
    // covering window in the test below; for the other callers the erase does nothing.
    pet.fallTargets.erase(99);
    pet.activity = Activity::fall;
    pet.footing = Footing::air;
    pet.center = {600, 700};
    pet.velocity = {0, -400};
    return pet;
}

TEST(PetLeaps, FallCatchesTheHigherEdge) {
    const double s = kScale;
    const Ledge low{1, Rect(400, 100, 500, 200), 0.5};    // top edge at 300, in front
    const Ledge high{2, Rect(450, 50, 400, 280), 0.5};    // top edge at 330, behind
    Pet pet = faller({low, high});
    pet.center.y = 450;
    // One frame at this speed is a drop of 200 units, from 450 to about 250, so the catch has to
    // be found along the way and not at the end point. The higher edge wins although the other
    // window comes first in the list.
    pet.velocity = {0, -12000};   // both edges pass within one frame
    pet.tick(kFrame, kAway, false);
    EXPECT_EQ(pet.footing, Footing::upper);
    ASSERT_TRUE(pet.focus);
    EXPECT_EQ(pet.focus->id, 2u);
    EXPECT_DOUBLE_EQ(pet.center.y, 330 + 84 * s);

    // A window in front of the spot blocks both top edges; the fall goes on to the
    // highest bottom edge below them.
    const Ledge cover{99, Rect(500, 320, 300, 100), 0.5};
    Pet blocked = faller({cover, low, high});
    run(blocked, 2);
    EXPECT_EQ(blocked.footing, Footing::lower);
    ASSERT_TRUE(blocked.focus);
    // The bottom edges lie at 100 for window 1 and at 50 for window 2, so a pet coming from above
    // meets window 1 first.
    EXPECT_EQ(blocked.focus->id, 1u);
}

TEST(PetLeaps, FallBouncesOffTheSide) {
    Pet pet = faller({});
    const double edge = pet.floorSpan().upper;
    pet.center.x = edge - 1;
    // From 1 unit inside the edge, one frame moves the pet 5 units and so 4 past it. It must be
    // put back exactly on the edge, with 23 percent of its speed turned around: 300 becomes -69.
    pet.velocity = {300, 0};
    pet.tick(kFrame, kAway, false);
    EXPECT_DOUBLE_EQ(pet.velocity.x, -0.23 * 300);
    EXPECT_EQ(pet.center.x, edge);
}

TEST(PetLeaps, GripJumpUpAWall) {
    Pet pet = calmPet();
    const double s = pet.scale;
    const Ledge tall{1, Rect(400, 0, 500, 640), 0.5};
    // The pet is first stood on the bottom edge so that window and focus agree, then switched to
    // the wall by hand. With the clock and the travelled distance set below, the next tick starts
    // a grip jump.
    standOn(pet, {tall}, tall, Footing::lower, 600);
    pet.footing = Footing::wall;
    pet.activity = Activity::climb;
    pet.destination = Footing::upper;
    pet.gripX = 200;
    pet.climbClock = 1;
    pet.gripTravel = 60 * s;
    pet.tick(kFrame, kAway, false);
    ASSERT_TRUE(pet.gripJump);
    const GripJump jump = *pet.gripJump;
    EXPECT_DOUBLE_EQ(jump.distance, 112 * s);
    // A negative elapsed time is the crouch before the jump. The run of 0.15 seconds below brings
    // it to -0.005, the last moment at which the height must still be unchanged.
    EXPECT_DOUBLE_EQ(jump.elapsed, -0.155);
    const double y0 = pet.center.y;
    run(pet, 0.15);
    EXPECT_EQ(pet.center.y, y0) << "crouching";
    EXPECT_GT(pet.pose.crouch, 0);
    while (pet.gripJump) pet.tick(kFrame, kAway, false);
    EXPECT_NEAR(pet.center.y - y0, 112 * s, 1e-9);
    EXPECT_DOUBLE_EQ(pet.catchTime, 0.135);
    const double caught = pet.center.y;
    // Eight frames are 0.133 seconds, just inside the catch of 0.135, so the pet must not have
    // moved yet.
    run(pet, 0.13);
    EXPECT_EQ(pet.center.y, caught) << "held by the catch";
    run(pet, 1);
    EXPECT_GT(pet.center.y, caught) << "climbing on";
}

TEST(PetLeaps, BoardTargetLostCancelsOrDrops) {
    // The same lost target has two outcomes. During the crouch the leap is called off and the pet
    // stays on the dock; once it is in the air there is nothing to stand on, so it falls.
    for (const bool airborne : {false, true}) {
        Pet pet = calmPet();
        const Ledge low{1, Rect(400, 50, 500, 300), 0.5};
        pet.windows = {low};
        pet.focus = low;
        pet.center.x = 600;
        pet.board(low, 600);
        ASSERT_TRUE(pet.flight);
        // Runs just past the crouch, so the pet has left the ground when the window moves.
        if (airborne) run(pet, pet.flight->prep + 0.02);
        ASSERT_TRUE(pet.flight);
        // The window keeps its id and rises by 120 units. Focus is replaced along with the window
        // list, so both describe the moved window.
        const Ledge raised{1, Rect(400, 170, 500, 300), 0.5};   // the apex no longer reaches its edge
        pet.windows = {raised};
        pet.focus = raised;
        pet.tick(kFrame, kAway, false);
        EXPECT_FALSE(pet.flight);
        EXPECT_EQ(pet.activity, airborne ? Activity::fall : Activity::idle);
        EXPECT_EQ(pet.footing, airborne ? Footing::air : Footing::dock);
    }
}

TEST(PetLeaps, CrossingLandingTakesTheWindowAndLooksBack) {
    Pet pet = calmPet();
    const double s = pet.scale;
    const Ledge target{7, Rect(500, 40, 500, 300), 0.5};
    pet.windows = {target};
    pet.center.x = 560;
    Excursion trip;
    trip.edge = Footing::dock;
    trip.target = target;
    trip.landing = Footing::lower;
    trip.start = pet.center.x;
    // The height comes from the pet, which knows how far its centre sits from an edge of this
    // kind. The landing is compared with this point exactly.
    trip.end = {700, pet.height(Footing::lower, target)};
    trip.arc = 30 * s;
    pet.excursion = trip;
    pet.launch(LeapKind::crossing(target, Footing::lower), trip.end.x, trip.end.y, trip.arc);
    ASSERT_TRUE(pet.flight);
    pet.flight->elapsed = pet.flight->prep;   // airborne: the take-off gates are behind it
    // Kept because the flight is cleared on landing, while the look back is checked against it
    // afterwards.
    const Point origin = pet.flight->origin;
    for (int i = 0; i < 200 && pet.flight; ++i) pet.tick(kFrame, kAway, false);
    EXPECT_FALSE(pet.flight);
    EXPECT_EQ(pet.footing, Footing::lower);
    ASSERT_TRUE(pet.focus);
    EXPECT_EQ(pet.focus->id, 7u);
    EXPECT_EQ(pet.center, trip.end);
    // The loop stops in the very frame that ends the flight, so the clock has not moved on since
    // the landing.
    EXPECT_DOUBLE_EQ(pet.landedAt, pet.pose.t);
    EXPECT_FALSE(pet.excursion);
    ASSERT_TRUE(pet.focusPoint);
    EXPECT_EQ(*pet.focusPoint, origin) << "it looks back at where it leapt from";
}

TEST(PetLeaps, WallLaunchFromARaisedWindowStaysPlanned) {
    // The take-off rim is the bottom edge of a window standing well above the screen's
    // bottom; the launch is still valid there, and the pet leaps once it reaches it.
    Pet pet = calmPet();
    const double s = pet.scale;
    const Ledge wall{1, Rect(400, 150, 400, 500), 0.5};
    const Ledge next{2, Rect(900, 300, 400, 300), 0.5};
    standOn(pet, {wall, next}, wall, Footing::lower, 700);
    // The centre height on the window's bottom rim, read before the footing changes to the wall.
    // The hop measures its rise of 60 units from here and not from the bottom of the screen.
    const double base = pet.center.y;
    pet.footing = Footing::wall;
    pet.activity = Activity::climb;
    pet.gripX = 300;
    pet.climbClock = 1;
    Crossing hop;
    hop.window = next;
    hop.edge = Footing::lower;
    hop.start = 700;
    hop.base = base;
    hop.rise = 60 * s;
    hop.end = {1000, pet.height(Footing::lower, next)};
    hop.arc = 20 * s;
    pet.wallLaunch = hop;
    WindowCall call;
    call.window = 2;
    pet.pursuit = call;   // a window call planned this leap
    pet.tick(kFrame, kAway, false);
    EXPECT_TRUE(pet.wallLaunch) << "valid from the window's own bottom rim";
    // The limit of 300 frames, 5 seconds, ends the loop if the leap never comes, and the checks
    // below then fail.
    for (int i = 0; i < 300 && pet.activity == Activity::climb; ++i) pet.tick(kFrame, kAway, false);
    EXPECT_EQ(pet.activity, Activity::leap);
    ASSERT_TRUE(pet.flight);
    EXPECT_TRUE(pet.flight->kind.is<LeapKind::Crossing>());
    ASSERT_TRUE(pet.pursuit);
    EXPECT_TRUE(pet.pursuit->visited.empty()) << "a leap from the wall leaves the call's visited windows alone";
}

// ---- Pose shaping ------------------------------------------------------------------------

TEST(PetPose, GatheredStanceHoldsAfterAStepWhenIdle) {
    // Idle and sit start alike, with the stance fully gathered. After 0.3 seconds the idle pet
    // must still hold it, and 0.1 seconds later, past the 0.325, it must have begun to let go. The
    // sitting pet gets no such grace and has already eased by the first check.
    for (const Activity activity : {Activity::idle, Activity::sit}) {
        Pet pet = calmPet();
        pet.activity = activity;
        pet.gather = Spring{1, 0};
        pet.afterStep = 0.325;
        run(pet, 0.3);
        if (activity == Activity::idle) {
            EXPECT_EQ(pet.pose.onPaws, 1) << "the grace of 0.325 s";
            run(pet, 0.1);
        }
        EXPECT_LT(pet.pose.onPaws, 1) << name(activity);
    }
}

TEST(PetPose, BlinkWindowWithAFixedSource) {
    Pet pet = calmPet();
    pet.blinkStream = 99;
    pet.nextBlink = 0.1;
    double peak = 0;
    double peakAt = 0;
    // nextBlink counts down through 0 and on below it for as long as the blink lasts. The lids are
    // still open down to 0.025 and are furthest closed near -0.09.
    while (pet.nextBlink > -0.2) {
        pet.tick(kFrame, kAway, false);
        if (pet.nextBlink > 0.025) {
            EXPECT_LT(pet.pose.closed, 0.01);
        }
        if (pet.pose.closed > peak) {
            peak = pet.pose.closed;
            peakAt = pet.nextBlink;
        }
    }
    EXPECT_GT(peak, 0.95);
    EXPECT_NEAR(peakAt, -0.09, kFrame);
    // By now the blink is over and a new interval has been drawn. The lower limit allows for the
    // up to three frames, 0.05 seconds, that may have been counted off it already.
    run(pet, 0.05);
    EXPECT_GE(pet.nextBlink, 2.4 - 0.05);
    EXPECT_LE(pet.nextBlink, 5.8);

    // The same stream gives the same intervals.
    Pet twin = calmPet();
    twin.blinkStream = 99;
    twin.nextBlink = 0.1;
    // In 0.45 seconds the countdown passes from 0.1 through the whole blink, so the values
    // compared below contain a newly drawn interval and not just the starting value.
    run(twin, 0.45);
    Pet again = calmPet();
    again.blinkStream = 99;
    again.nextBlink = 0.1;
    run(again, 0.45);
    EXPECT_EQ(twin.nextBlink, again.nextBlink);

    Pet sleeper = calmPet();
    sleeper.blinkStream = 99;
    sleeper.activity = Activity::sleep;
    sleeper.nextBlink = 0.1;
    for (int i = 0; i < 30; ++i) {
        sleeper.tick(kFrame, kAway, false);
        EXPECT_LT(sleeper.pose.closed, 0.01) << "a sleeper does not blink";
    }
}

TEST(PetPose, MealBitesAndFoodLeft) {
    Pet pet = calmPet();
    pet.activity = Activity::eat;
    pet.remaining = 3.15;
    double biteAt[3] = {0, 0, 0};
    double bites[3] = {0, 0, 0};
    double time = 0;
    while (pet.activity == Activity::eat) {
        pet.tick(kFrame, kAway, false);
        time += kFrame;
        // The limits lie about halfway between the expected bites at 0.83, 1.43 and 2.15, so a
        // peak is credited to the right bite even if it comes a little early or late.
        const int which = time < 1.13 ? 0 : time < 1.8 ? 1 : 2;
        // Being strictly greater, this keeps the first frame in which the highest value is
        // reached.
        if (pet.pose.bite > bites[which]) {
            bites[which] = pet.pose.bite;
            biteAt[which] = time;
        }
        if (pet.activity == Activity::eat && pet.remaining < 0.05) {
            EXPECT_NEAR(pet.foodLeft, 0, 1e-9);
            EXPECT_LT(pet.pose.meal, 0.01);
        }
    }
    const double expected[3] = {0.83, 1.43, 2.15};
    for (int i = 0; i < 3; ++i) {
        // A peak held for 0.11 seconds may first be seen anywhere within it, hence the middle of
        // the hold, 0.055 after the start, with a tolerance of 0.06.
        EXPECT_NEAR(bites[i], 1, 1e-9);
        EXPECT_NEAR(biteAt[i], expected[i] + 0.055, 0.06) << "a bite holds its peak for 0.11 s";
    }
}

TEST(PetPose, SqueezedUnderTheTopWhileClinging) {
    Pet pet = calmPet();
    pet.footing = Footing::air;
    pet.activity = Activity::leap;   // a leap without its flight is dropped this frame
    pet.center.y = pet.bounds().maxY() + 90 * pet.scale;
    pet.climbing = Spring{1, 0};
    pet.spreading = Spring{1, 0};
    // The pose starts out fully airborne and both springs fully out, so a single frame shows that
    // being squeezed overrides them at once instead of easing.
    pet.pose.air = 1;
    pet.tick(kFrame, kAway, false);
    EXPECT_EQ(pet.pose.lie, 1);
    EXPECT_EQ(pet.pose.wall, 0);
    EXPECT_EQ(pet.pose.air, 0);
    EXPECT_EQ(pet.pose.fall, 0);
}

// ---- On its own ------------------------------------------------------------------------

// An awake pet at night that may not roam, idle for the given seconds.
Pet idleAtNight(double idleFor, int stage) {
    Pet pet = makePet();
    wakeUp(pet, 200);
    pet.daily.night = true;
    // Counted from the same 200 that wakeUp was given: 31 idle seconds put the last engagement at
    // 169.
    pet.daily.lastEngagement = 200 - idleFor;
    pet.daily.idleStage = stage;
    pet.daily.nextExplore = 1000;   // no solo play
    pet.remaining = 1000;
    return pet;
}

TEST(PetOnItsOwn, IdleStagingTowardSleep) {
    {
        Pet pet = idleAtNight(31, 0);
        pet.tick(kFrame, kAway, false);
        EXPECT_EQ(pet.daily.idleStage, 1);
        EXPECT_EQ(pet.activity, Activity::stretch);
        EXPECT_TRUE(pet.sleepAfter);
        run(pet, 2.2);
        EXPECT_EQ(pet.activity, Activity::sleep) << "the stretch ends in sleep";
    }
    {
        Pet pet = idleAtNight(67, 1);
        // The seed moves on with a draw, so finding it unchanged shows that the sleep was not left
        // to chance.
        const std::uint64_t cue = pet.mind.cueSeed;
        pet.tick(kFrame, kAway, false);
        EXPECT_EQ(pet.daily.idleStage, 2);
        EXPECT_EQ(pet.activity, Activity::sleep);
        EXPECT_EQ(pet.mind.cueSeed, cue) << "a tired pet sleeps without a chance draw";
    }
    {
        Pet pet = idleAtNight(116, 2);
        pet.tick(kFrame, kAway, false);
        EXPECT_EQ(pet.daily.idleStage, 3);
        EXPECT_EQ(pet.activity, Activity::sleep);
    }
    {
        Pet pet = idleAtNight(31, 0);
        pet.activityLevel = ActivityLevel::quiet;
        pet.tick(kFrame, kAway, false);
        EXPECT_EQ(pet.daily.idleStage, 0) << "no staging at the quiet level";
    }
}

TEST(PetOnItsOwn, SqueezeEscapeWalksOrLooks) {
    const double s = kScale;
    for (const double rim : {100.0, 60.0}) {
        Pet pet = makePet();
        wakeUp(pet);
        const double top = pet.screen.maxY() - 100 * s;
        // The width decides how far the pet can walk. For 100 it is 172 units, so the pet in the
        // middle has 86 on either side, and the 36 that stay free at the end leave a walk of 50.
        // For 60 the same sum leaves 30, and the pet looks that way instead of walking.
        const Ledge high{1, Rect(500, top - 200, rim * s + 72 * s, 200), 0.5};
        standOn(pet, {high}, high, Footing::upper, high.frame.midX());
        pet.squeezeSince = pet.pose.t - 1.4;
        pet.remaining = 1000;
        const double x = pet.center.x;
        pet.tick(kFrame, kAway, false);
        // Infinity stands for not being squeezed, so the escape is set off once and not again on
        // the next frame.
        EXPECT_EQ(pet.squeezeSince, std::numeric_limits<double>::infinity());
        if (rim == 100) {
            ASSERT_TRUE(pet.goal);
            EXPECT_DOUBLE_EQ(pet.goal->x, x + 50 * s) << "to the right end";
            EXPECT_EQ(pet.outing, Outing::stroll);
        } else {
            EXPECT_FALSE(pet.goal);
            ASSERT_TRUE(pet.focusPoint);
            EXPECT_GT(pet.focusPoint->x, x) << "looks to the right";
            EXPECT_DOUBLE_EQ(pet.lookUntil, pet.pose.t + 1.1);
        }
    }
}

TEST(PetOnItsOwn, RunBackNeedsRoom) {
    for (const double room : {70.0, 400.0}) {
        Pet pet = makePet();
        wakeUp(pet);
        const double s = pet.scale;
        pet.facing = 1;
        // The pet faces right, so the way back leads left and the room is measured to the lower
        // end of the floor.
        pet.center.x = pet.floorSpan().lower + room * s;
        pet.outing = Outing::runOut;
        // Just in the past, so the next tick has to decide about turning back.
        pet.turnBackAt = pet.pose.t - 0.01;
        pet.tick(kFrame, kAway, false);
        if (room < 74) {
            EXPECT_FALSE(pet.goal);
            EXPECT_FALSE(pet.outing);
        } else {
            EXPECT_EQ(pet.outing, Outing::runBack);
            ASSERT_TRUE(pet.goal);
            EXPECT_LT(pet.goal->x, pet.center.x);
        }
    }
}

TEST(PetOnItsOwn, ExcursionTakesOffOnlyFromItsSpot) {
    // Half a unit off still counts as the spot and 0.6 does not. 600.5 is exact in binary, so the
    // limit itself can be tested without a margin.
    for (const double off : {0.5, 0.6}) {
        Pet pet = makePet();
        wakeUp(pet);
        const double s = pet.scale;
        const Ledge target{7, Rect(500, 40, 500, 300), 0.5};
        pet.windows = {target};
        pet.center.x = 600 + off;
        Excursion trip;
        trip.edge = Footing::dock;
        trip.target = target;
        trip.landing = Footing::lower;
        trip.start = 600;
        trip.end = {700, pet.height(Footing::lower, target)};
        trip.arc = 30 * s;
        trip.ready = pet.pose.t;
        pet.excursion = trip;
        pet.tick(kFrame, kAway, false);
        if (off == 0.5) {
            ASSERT_TRUE(pet.flight) << "launches with x snapped to the spot";
            EXPECT_EQ(pet.flight->origin.x, 600);
            EXPECT_TRUE(pet.flight->kind.is<LeapKind::Crossing>());
        } else {
            EXPECT_FALSE(pet.flight) << "the spot was missed";
            EXPECT_FALSE(pet.excursion);
        }
    }
}

TEST(PetOnItsOwn, LowBatteryAbandonsAPlannedExcursion) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.excursion = Excursion{};
    pet.daily.low = true;
    pet.tick(kFrame, kAway, false);
    EXPECT_FALSE(pet.excursion);
    // The pause counts from the clock after the tick, so the next excursion cannot be planned
    // straight away.
    EXPECT_GE(pet.nextExcursion, pet.pose.t + 4.2);
}

// ---- Hunting ---------------------------------------------------------------------------

// A pet about to pounce on prey rel pet units ahead at its own height.
Pet aiming(double rel, double room = 1000) {
    Pet pet = calmPet();
    pet.facing = 1;
    // A room below 1000 puts the pet that many units before the right end of its range. The
    // default means plenty of space, and the pet starts left of the middle of the screen.
    pet.center.x = room < 1000 ? pet.range().upper - room * pet.scale : pet.screen.midX() - 200;
    const Point prey = pet.center + Point{rel * pet.scale, 0};
    // The pounce begins at 1.12 seconds. Half a frame before it, the next tick crosses that moment
    // whatever the rounding, and the pounce is fitted in that tick.
    pet.hunt = Hunt{prey, 1.12 - kFrame / 2, 0, 0, std::nullopt, std::nullopt, false};
    return pet;
}

TEST(PetHunt, PounceFitsThePrey) {
    const double s = kScale;
    // Advance is in pet units while the rise is already multiplied by the scale. The first and
    // last rows have the same prey: the pounce would carry the pet 40 units forward, but with 12
    // units of room it goes 12.
    const struct {
        double rel, room, advance, rise, spotX;
    } cases[] = {
        {100, 1000, 40, 27 * s, 74.4},
        {50, 1000, 14, 27 * s, 51},
        {100, 12, 12, 27 * s, 75},
    };
    for (const auto& c : cases) {
        Pet pet = aiming(c.rel, c.room);
        const Point prey = pet.hunt->aim;
        pet.tick(kFrame, prey, true);
        ASSERT_TRUE(pet.hunt) << c.rel;
        EXPECT_NEAR(pet.hunt->advance, c.advance, 1e-9) << c.rel;
        EXPECT_NEAR(pet.hunt->rise, c.rise, 1e-9) << c.rel;
        EXPECT_NEAR(pet.pose.huntSpot.x, c.spotX, 1e-9) << c.rel;
        EXPECT_NEAR(pet.pose.huntSpot.y, 127, 1e-9) << c.rel;
    }
    Pet cornered = aiming(100, 9);
    cornered.tick(kFrame, cornered.hunt->aim, true);
    ASSERT_TRUE(cornered.hunt);
    EXPECT_TRUE(cornered.hunt->abort) << "less than 10 s of room: the prey is lost";
}

TEST(PetHunt, DriftFromTheAimAbortsOnlyAStalk) {
    for (const bool quick : {false, true}) {
        Pet pet = aiming(100);
        // Back to the start of the hunt, since aiming leaves it at the pounce, where drift no
        // longer matters in the same way.
        pet.hunt->time = 0;
        pet.hunt->quick = quick;
        const Point mouse = pet.hunt->aim + Point{0, 64 * pet.scale};
        pet.tick(kFrame, mouse, true);
        ASSERT_TRUE(pet.hunt);
        EXPECT_EQ(pet.hunt->abort.has_value(), !quick);
    }
}

TEST(PetHunt, HuntsEndInTime) {
    const struct {
        bool quick;
        bool lose;
        double length;
    } cases[] = {{false, false, 2.46}, {true, false, 1.64}, {false, true, 0.27 + kFrame}};   // lost in the first frame
    for (const auto& c : cases) {
        Pet pet = aiming(100);
        pet.hunt->time = 0;
        pet.hunt->quick = c.quick;
        const Point prey = pet.hunt->aim;
        double time = 0;
        // The 4 seconds are longer than any of the hunts, so a hunt that never ends fails the
        // length check instead of hanging the test.
        while (pet.hunt && time < 4) {
            pet.tick(kFrame, c.lose ? kAway : prey, true);
            time += kFrame;
        }
        EXPECT_NEAR(time, c.length, kFrame + 1e-9) << c.quick << c.lose;
    }
}

TEST(PetHunt, MissLooksAtTheGround) {
    Pet pet = aiming(100);
    pet.hunt->time = 0;
    const Point prey = pet.hunt->aim;
    bool searched = false;
    while (pet.hunt) {
        // The prey slips away once the pounce starts, so the paws miss.
        const bool pouncing = pet.hunt->time >= 1.12;
        pet.tick(kFrame, pouncing ? prey + Point{40 * pet.scale, 60 * pet.scale} : prey, true);
        // The look downwards is checked well inside its span, from 1.53 to 1.93 seconds, leaving
        // out the frames at either end where it begins and finishes. The pet faces right, so ahead
        // is plus 54 units.
        if (pet.hunt && pet.hunt->caught == false && pet.hunt->time > 1.12 + 0.36 + 0.05 &&
            pet.hunt->time < 1.12 + 0.36 + 0.45) {
            const double s = pet.scale;
            EXPECT_EQ(*pet.focusPoint, (Point{pet.center.x + 54 * s, pet.center.y - 78 * s}));
            searched = searched || pet.pose.search > 0.5;
        }
    }
    EXPECT_TRUE(searched);
}

// A summoned run with the pointer at its goal, 100 pet units ahead; the next draw says pounce.
Pet summonedRun(double room = 1000) {
    Pet pet = calmPet();
    pet.activity = Activity::roam;
    pet.summoned = true;
    pet.facing = 1;
    // Equal to facing, which means the pet has finished turning. Together with the open hunt time
    // and the distant goal this meets the conditions for a pounce, and the gated cases below undo
    // them.
    pet.pose.turn = 1;
    pet.nextHunt = 0;
    pet.center.x = room < 1000 ? pet.range().upper - room * pet.scale : pet.screen.midX() - 200;
    pet.goal = pet.center + Point{100 * pet.scale, 0};
    // Set last, so that nothing in the preparation can use up the forced draw.
    testing::forceNextUnit(pet, 0.0);
    return pet;
}

TEST(PetHunt, PounceIsPlannedOnlyWhileWatchingThePointer) {
    {
        Pet pet = summonedRun();
        const Point goal = *pet.goal;
        pet.tick(kFrame, goal, true);
        EXPECT_EQ(pet.plannedPounce, true);
        ASSERT_TRUE(pet.goal);
        // The goal was 100 units ahead, so 30 units of running are left and the pounce covers the
        // rest.
        EXPECT_DOUBLE_EQ(pet.goal->x, goal.x - 70 * pet.scale) << "the run stops short for the pounce";
    }
    {
        Pet pet = summonedRun(60);
        const Point goal = *pet.goal;
        pet.tick(kFrame, goal, true);
        EXPECT_EQ(pet.plannedPounce, false) << "no room to pounce";
        EXPECT_EQ(pet.goal, goal);
    }
    // Still pivoting, still turning, or the pointer on another screen: nothing is planned.
    const struct {
        const char* what;
        std::function<void(Pet&)> setup;
    } gated[] = {
        {"pivoting", [](Pet& p) { p.pose.pivot = 0.5; }},
        {"turning", [](Pet& p) { p.pose.turn = 0.9; }},
        {"pointer off the screen",
         [](Pet& p) {
             // Facing away from a goal just past the right edge, with room ahead.
             p.facing = p.pose.turn = -1;
             // At the right end of its range but facing left, the pet has the whole range ahead of
             // it, so lack of room cannot be what prevents the plan.
             p.center.x = p.range().upper;
             p.goal = Point{p.screen.maxX() + 4 * p.scale, p.center.y};
         }},
    };
    for (const auto& c : gated) {
        Pet pet = summonedRun();
        c.setup(pet);
        const Point goal = *pet.goal;
        // Makes sure that a case has not moved the goal too close, so a missing plan is down to
        // the condition under test and not to the distance.
        ASSERT_GE(std::fabs(goal.x - pet.center.x) / pet.scale, 94) << c.what;
        pet.tick(kFrame, goal, true);
        EXPECT_FALSE(pet.plannedPounce) << c.what;
        EXPECT_EQ(pet.goal, goal) << c.what;
    }
}

// ---- The hour, the battery and scrolling -------------------------------------------------

TEST(PetAmbient, BatteryLevelsAndHysteresis) {
    // NaN is listed by itself because it compares false with everything, so a check for too small
    // or too large would let it through.
    for (const double bad : {1.2, -0.1, std::nan("")}) {
        Pet pet = makePet();
        pet.ambient(14, bad, false);
        EXPECT_FALSE(pet.daily.low) << bad;
        EXPECT_EQ(pet.mind.lowBattery, 0) << bad;
    }
    Pet pet = makePet();
    pet.ambient(14, 0.22, false);
    EXPECT_FALSE(pet.daily.low);
    pet.ambient(14, 0.1, false);
    EXPECT_TRUE(pet.daily.low);
    // The same 0.22 that left a fresh pet alone must not end the low state. The gap between the
    // two limits keeps a level that hovers around one of them from switching the pet back and
    // forth.
    pet.ambient(14, 0.22, false);
    EXPECT_TRUE(pet.daily.low) << "stays low below 0.24";
    pet.ambient(14, 0.25, false);
    EXPECT_FALSE(pet.daily.low);
    pet.ambient(14, 0.1, false);
    pet.ambient(14, 0.1, true);
    EXPECT_FALSE(pet.daily.low) << "charging";
}

TEST(PetAmbient, FirstSampleOnlySetsFlags) {
    Pet pet = makePet();
    pet.activity = Activity::sleep;
    // Night and charging both arrive with this sample, yet there is nothing to compare them with,
    // so they must not count as a change and the pet sleeps on.
    pet.ambient(23, 0.5, true);
    EXPECT_TRUE(pet.daily.ambientReady);
    EXPECT_TRUE(pet.daily.night);
    EXPECT_EQ(pet.daily.plugged, true);
    EXPECT_EQ(pet.activity, Activity::sleep);
}

TEST(PetAmbient, PlugInWakesASleeper) {
    for (const bool manual : {false, true}) {
        Pet pet = makePet();
        // Sets the unplugged state first. Without it the sample after the sleep would be the first
        // one and would not count as plugging in.
        pet.ambient(14, 0.5, false);
        pet.sleep(manual);
        pet.ambient(14, 0.5, true);
        EXPECT_EQ(pet.activity == Activity::sleep, manual) << manual;
    }
}

TEST(PetAmbient, NightfallStretchesOrRests) {
    // Chance picks between stretching and resting, so several seeds are tried and either result is
    // accepted with its own details.
    for (std::uint64_t seed = 1; seed < 12; ++seed) {
        Pet pet = makePet(seed);
        wakeUp(pet);
        // The first sample is the baseline and the second repeats it. Night starts between 21 and
        // 22, so the next one is the change.
        pet.ambient(21, std::nullopt, std::nullopt);
        pet.ambient(21, std::nullopt, std::nullopt);
        ASSERT_EQ(pet.activity, Activity::idle) << "the same state twice: nothing";
        pet.ambient(22, std::nullopt, std::nullopt);
        if (pet.activity == Activity::stretch) {
            EXPECT_TRUE(pet.sleepAfter);
        } else {
            EXPECT_EQ(pet.activity, Activity::rest);
            EXPECT_EQ(pet.remaining, 5);
        }
        EXPECT_DOUBLE_EQ(pet.daily.curlUntil, pet.pose.t + 2.2);
        const Pet after = pet;
        // Another hour of the same night is no new nightfall, so the pet keeps doing what it was
        // doing.
        pet.ambient(23, std::nullopt, std::nullopt);
        EXPECT_EQ(pet.activity, after.activity);
    }
}

TEST(PetAmbient, ScrollIsBoundedAndFollowsTheSide) {
    Pet ignored = makePet();
    wakeUp(ignored);
    const double input = ignored.daily.lastInput;
    // Too small a movement, and below a pointer outside the pet's screen: neither may count as
    // input, or the pet would believe someone is there.
    ignored.scroll(0.05, ignored.center);
    ignored.scroll(30, Point{5000, 100});   // another screen
    EXPECT_EQ(ignored.daily.lastInput, input);

    for (const double side : {-1.0, 1.0}) {
        Pet pet = makePet();
        wakeUp(pet);
        const Point pointer = pet.center + Point{side * 200, 100};
        // Twenty large scrolls go far beyond the limit and must stop at 22. The sign is the scroll
        // direction times the side the pointer is on, so the same scroll tilts the pet the other
        // way when the pointer is to its left.
        for (int i = 0; i < 20; ++i) pet.scroll(500, pointer);
        EXPECT_EQ(pet.daily.scrollSpeed, 22 * side);
        // The alert is set anew from the current time and does not add up over the twenty calls.
        EXPECT_DOUBLE_EQ(pet.daily.alertUntil, pet.pose.t + 40);
        // Starting from one limit, the same number of opposite scrolls must carry the speed all
        // the way to the other.
        for (int i = 0; i < 20; ++i) pet.scroll(-500, pointer);
        EXPECT_EQ(pet.daily.scrollSpeed, -22 * side);
    }
}

}  // namespace
}  // namespace quillbox
