// Clicks above the head, food and toys.
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "draws.h"
#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

// The limits sit on both sides of each boundary. At a scale of 0.8 the side limit is 68 * 0.8 =
// 54.4 points, and the height limits are measured upward from the pet's centre.
TEST(PetOverhead, WhereAClickCounts) {
    const double s = 0.8;
    using A = Pet::OverheadAction;
    // dx is already in points, while dyU is in pet units and is multiplied by s when the click is
    // built, so 245 becomes 196 points.
    struct Case { const char* why; double dx, dyU, lie; std::optional<A> action; };
    const Case cases[] = {
        {"exactly 68 s to the side still counts", 68 * s, 100, 0, A::swat},
        {"a little farther does not", 68 * s + 0.0001, 100, 0, std::nullopt},
        {"a standing pet takes clicks from 58 s up", 0, 58, 0, A::swat},
        {"not lower", 0, 57.9, 0, std::nullopt},
        {"a lying pet from 10 s up", 0, 10, 1, A::swat},
        {"but not from 9.9 s", 0, 9.9, 1, std::nullopt},
        {"up to 245 s a swat", 0, 245, 0, A::swat},
        {"beyond it a reach", 0, 245.1, 0, A::reach},
        {"beyond 360 s the click is ignored", 0, 360.1, 0, A::ignore},
        {"off the pet's screen", 0, 1100, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh pet for each row keeps a lying pose from leaking into the next one.
        Pet pet = makePet();
        pet.pose.lie = c.lie;
        // nullopt and ignore are different answers: nullopt means the click is not an overhead
        // click at all, ignore means it is one that gets no reaction. The last row reaches 67.2 +
        // 880 = 947.2, above the 875 points of the screen, and so gives nullopt rather than
        // ignore.
        EXPECT_EQ(pet.overheadAction(pet.center + Point{c.dx, c.dyU * s}), c.action);
    }
}

// The return value says whether the click was taken, not whether anything happened. 300 points are
// 375 pet units, past the 360 limit, so the click is taken and dropped.
TEST(PetOverhead, IgnoredClicksAreTakenWithoutEffect) {
    Pet pet = makePet();
    wakeUp(pet);
    // The whole pet is compared, so an ignored click may not touch the random stream, the timers
    // or the teasing count either.
    const Pet before = pet;
    EXPECT_TRUE(pet.playAbove(pet.center + Point{0, 300}));
    EXPECT_TRUE(pet == before);
    EXPECT_FALSE(pet.playAbove(pet.center + Point{100, 100})) << "not above the pet";
    // The same kind of click, 125 units up, would be a swat if no food were out.
    pet.food = Point{};
    EXPECT_FALSE(pet.playAbove(pet.center + Point{0, 100})) << "food is out";
}

// The height is 0.36 of the click's height in pet units, held between 22 and 46. A click at 60
// gives 21.6 and is raised to 22, one at 100 gives 36, and one at 240 gives 86.4 and is cut to 46.
TEST(PetOverhead, SwatJumpHeightAndQueue) {
    const double s = 0.8;
    struct Case { const char* why; double dyU; double height; };
    const Case cases[] = {
        {"a low click still jumps 22 s", 60, 22 * s},
        {"0.36 of the click's height", 100, 36 * s},
        {"at most 46 s", 240, 46 * s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = makePet();
        wakeUp(pet);
        ASSERT_TRUE(pet.playAbove(pet.center + Point{10, c.dyU * s}));
        ASSERT_TRUE(pet.play);
        EXPECT_NEAR(pet.play->height, c.height, 1e-9);
        // Time up and down under a constant pull of 1480 s. Both height and pull carry the scale,
        // so it cancels out: 36 units take 2 * sqrt(72 / 1480), about 0.44 s, at any pet size.
        EXPECT_NEAR(pet.play->duration, 2 * std::sqrt(2 * c.height / (1480 * s)), 1e-12);
        EXPECT_EQ(pet.play->prep, 0.24);
        // The click lies 10 points to the right, which turns the pose to side 1.
        EXPECT_EQ(pet.pose.side, 1);
    }
    Pet pet = makePet();
    wakeUp(pet);
    pet.playAbove(pet.center + Point{10, 60});
    // Copied before the second click, because playAbove works on pet.play in place.
    const PlayJump jump = *pet.play;
    // 0.2 s is shorter than the jump with its 0.24 s of preparation, so the jump is still under
    // way. Only the clock moves; no frame step runs.
    pet.pose.t += 0.2;
    // An empty cue is planted here so that the last check can see the click clear it.
    pet.buffered = Cue{};
    EXPECT_TRUE(pet.playAbove(pet.center + Point{-5, 80}));
    EXPECT_EQ(pet.play->height, jump.height) << "a click in the air does not start another jump";
    // The queued click is kept as a screen point, not as an offset from the pet.
    EXPECT_EQ(pet.play->again, (pet.center + Point{-5, 80}));
    EXPECT_FALSE(pet.buffered);
}

TEST(PetOverhead, NoRoomToJumpOnlyLooksUp) {
    const Ledge w{7, Rect(300, 200, 600, 520)};   // top edge stand height 787.2, 12.6 below the bounds' top
    Pet pet = makePet();
    wakeUp(pet);
    standOn(pet, {w}, w, Footing::upper, 500);
    // Must follow standOn, which places the pet. Six points of headroom remain, while a click 70
    // points up would ask for a jump of 25.2.
    pet.center.y = pet.bounds().maxY() - 6;
    // The click is at 793.8 + 70 = 863.8, still on the screen, so it counts as a swat and is taken
    // even though no jump follows.
    EXPECT_TRUE(pet.playAbove(pet.center + Point{0, 70}));
    EXPECT_FALSE(pet.play);
    EXPECT_EQ(pet.tapTime, 100);
    EXPECT_EQ(pet.focusPoint, (pet.center + Point{0, 70}));
}

// A click 300 units up falls between the swat limit of 245 and the ignore limit of 360, so it is a
// reach.
TEST(PetOverhead, ReachingAndTeasing) {
    const double s = 0.8;
    Pet pet = makePet();
    wakeUp(pet);
    // Set before the click, because the teasing remembers the activity to go back to.
    pet.activity = Activity::sit;
    const Point high = pet.center + Point{0, 300 * s};
    // The copy is taken before the first click and then asked once per click with the same miss
    // count, so it predicts the answers of the pet's own mind.
    Personality oracle = pet.mind;
    ASSERT_TRUE(pet.playAbove(high));
    EXPECT_EQ(pet.tease.started, 100);
    EXPECT_EQ(pet.tease.resume, Activity::sit);
    EXPECT_EQ(pet.tease.misses, 1);
    EXPECT_FALSE(oracle.frustrated(1));

    // Further clicks within 4 s are misses; the temperament decides when the pet is upset.
    int clicks = 1;
    // The bound of 40 clicks keeps a very patient temperament from looping forever; the assertion
    // after the loop then reports it.
    while (!pet.tease.upset && clicks < 40) {
        pet.pose.t += 0.5;
        // playAbove raises the count before it asks, hence the + 1. The copy must be asked before
        // the click, while misses still holds the old count.
        const bool upset = oracle.frustrated(pet.tease.misses + 1);
        pet.playAbove(high);
        ++clicks;
        EXPECT_EQ(pet.tease.misses, clicks);
        EXPECT_EQ(pet.tease.upset, upset);
        EXPECT_EQ(pet.tease.queued, high) << "the reach under way queues the click";
    }
    ASSERT_TRUE(pet.tease.upset);
    const Teasing upset = pet.tease;
    pet.pose.t += 0.5;
    pet.playAbove(high);
    EXPECT_EQ(pet.tease, upset) << "an upset pet ignores reach clicks";
}

// Food is drawn between 60 s from either end of the floor, and a draw too near the pet is
// repeated. When the draws run out, an end of that stretch is used.
TEST(PetFood, FoodLandsAwayFromThePet) {
    const double s = 0.8;
    // The bounds take 96 s off each side, which leaves a floor of 200 pet units, from 76.8 to
    // 236.8.
    const Rect narrow(0, 0, 200 * s + 192 * s, 600);
    Pet pet = makePet(7, narrow);
    wakeUp(pet);
    // From the middle, 156.8, food can lie at most 32 points away, so no draw can succeed.
    pet.center.x = pet.bounds().midX();
    const std::uint64_t before = pet.state;
    pet.feed();
    EXPECT_EQ(lcgDraws(before, pet.state), 9) << "every draw falls too near on this floor";
    ASSERT_TRUE(pet.food);
    EXPECT_NEAR(pet.food->x, pet.bounds().maxX() - 60 * s, 1e-9) << "the far end of the floor";
    EXPECT_NEAR(pet.food->y, 19 * s, 1e-12);
    EXPECT_EQ(pet.foodLeft, 1);
    EXPECT_EQ(pet.activity, Activity::feed);
    ASSERT_TRUE(pet.goal);
    // Food at 188.8 gives a goal of 140.8, so the pet first has to step back from the middle.
    EXPECT_NEAR(pet.goal->x, pet.food->x - 60 * s, 1e-9) << "the eating spot beside the food";

    Pet wide = makePet();
    wakeUp(wide);
    wide.center.x = 200;
    forceNextUnit(wide, 0.5);
    // Read after forceNextUnit, which itself changes the stream; otherwise the distance in draws
    // would be wrong.
    const std::uint64_t start = wide.state;
    wide.feed();
    EXPECT_EQ(lcgDraws(start, wide.state), 1);
    EXPECT_NEAR(wide.food->x, 124.8 + 0.5 * (1315.2 - 124.8), 1e-9);
}

TEST(PetFood, OnAWindowThePetLeapsDown) {
    const double s = 0.8;
    const Ledge w{7, Rect(300, 200, 600, 400)};
    Pet pet = makePet();
    wakeUp(pet);
    standOn(pet, {w}, w, Footing::upper, 500);
    // 0.9 puts the food at about x = 1196, far to the right of the pet at 500.
    forceNextUnit(pet, 0.9);
    pet.feed();
    ASSERT_TRUE(pet.flight);
    EXPECT_EQ(pet.flight->kind, LeapKind::snack());
    // The leap covers 70.4 points toward the food, not the whole way of nearly 700.
    EXPECT_NEAR(pet.flight->dx, 88 * s, 1e-9);
    EXPECT_EQ(pet.activity, Activity::leap);
    EXPECT_TRUE(pet.food);

    Pet falling = makePet();
    wakeUp(falling);
    falling.grab();
    falling.release();
    falling.feed();
    EXPECT_EQ(falling.activity, Activity::fall) << "a falling pet keeps falling, the food waits on the floor";
    EXPECT_TRUE(falling.food);
}

// One step of the pet's stream gives the toy its seed, so a replayed pet hands over the same seed
// again.
TEST(PetToys, PrepareHandsOverASeed) {
    for (const bool solo : {false, true}) {
        SCOPED_TRACE(solo ? "solo" : "from the palette");
        Pet pet = makePet();
        wakeUp(pet, 30);
        std::uint64_t expected = pet.state;
        lcgStep(expected);
        pet.prepareToy(solo);
        EXPECT_TRUE(pet.usingToy);
        EXPECT_EQ(pet.toySeed, expected);
        EXPECT_EQ(pet.state, expected);
        EXPECT_EQ(pet.remaining, solo ? 4 : 14);
        // Both times count from the wake-up at 30: 30 + 4 for solo play, 30 + 14 for a toy from
        // the palette.
        EXPECT_EQ(pet.quietUntil, solo ? 34 : 44);
        EXPECT_EQ(pet.activity, Activity::sit);
        EXPECT_EQ(pet.sitClock, 0.45);
        // Solo play is not the user's attention, so it leaves the last engagement alone.
        EXPECT_EQ(pet.daily.lastEngagement, solo ? 0 : 30);
        EXPECT_TRUE(pet.busy());
        pet.finishToy();
        EXPECT_FALSE(pet.usingToy);
        EXPECT_EQ(pet.sitClock, 0.52);
    }
    // A pet partly on a wall or on its way to the Dock refuses a toy, but a bound along the Dock
    // does not stand in the way.
    Pet walling = makePet();
    walling.pose.wall = 0.2;
    EXPECT_FALSE(walling.canPlaceToy());
    Pet crossing = makePet();
    crossing.flight = flightOf(LeapKind::toDock());
    EXPECT_FALSE(crossing.canPlaceToy());
    crossing.flight = flightOf(LeapKind::bound(Footing::dock));
    EXPECT_TRUE(crossing.canPlaceToy());
}

// One pet goes through all the steps, and each step relies on the goal, speed and facing left by
// the one before.
TEST(PetToys, SteeringTheChase) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.prepareToy(true);
    pet.facing = 1;
    pet.speed = 100;
    pet.chaseBall(pet.center.x + 200, -1, 2);
    EXPECT_FALSE(pet.goal) << "behind the new direction: the pet only turns";
    EXPECT_EQ(pet.speed, 0);
    EXPECT_EQ(pet.facing, -1);
    EXPECT_EQ(pet.activity, Activity::roam);

    // The two thresholds differ so that the goal does not flicker: 4 points are under 6 s = 4.8
    // but above 0.6 s = 0.48. The same distance therefore starts no chase but keeps a running one
    // going.
    pet.chaseBall(pet.center.x - 4, -1, 2);
    EXPECT_FALSE(pet.goal) << "4 points ahead is under the 6 s threshold without a goal";
    pet.chaseBall(pet.center.x - 300, -1, 2);
    ASSERT_TRUE(pet.goal);
    pet.chaseBall(pet.center.x - 4, -1, 2);
    EXPECT_TRUE(pet.goal) << "with a goal the threshold is 0.6 s";
    EXPECT_EQ(pet.goal->x, pet.center.x - 4);

    pet.speed = 0;
    pet.brakeForToy();
    EXPECT_FALSE(pet.goal) << "no speed: braking clears the goal";
    pet.goal = Point{pet.center.x - 300, pet.center.y};
    pet.speed = 200;
    pet.brakeForToy();
    ASSERT_TRUE(pet.goal);
    // 40000 / 2528 is about 15.8 points, so the goal moves in from 300 points away to where the
    // pet can come to rest.
    EXPECT_NEAR(pet.goal->x, pet.center.x - 200.0 * 200 / (3160 * 0.8), 1e-9) << "the stopping distance";

    // A ball beyond the floor must not pull the pet off it, so the goal is clamped to the range.
    pet.followToy(5000);
    EXPECT_EQ(pet.goal->x, pet.range().upper);
}
