/*
 * Checks how a pet answers shake and wave gestures and how it counts strokes. Most tests start
 * from a pet woken at 50 s and call react or strokePointer directly; no frame step runs, so the
 * clock is moved by hand. Strokes build up in the pet from sample to sample, which makes the order
 * of the samples and the time between them part of the input. Positions are in points, while the
 * limits are mostly in pet units of 0.8 points.
 */
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

namespace {

Pet readyPet() {
    Pet pet = makePet();
    wakeUp(pet, 50);
    pet.daily.lastInput = 50;   // no "coming back after a pause"
    return pet;
}

// One pointer sample on the body every 1/60 s, moving by `step` points to the right.
void strokeAlong(Pet& pet, Point from, double step, int samples) {
    // The first sample has nothing to be measured from, so n samples give n - 1 counted moves.
    for (int i = 0; i < samples; ++i) {
        pet.strokePointer(from + Point{step * i, 0}, true, true, false);
        pet.pose.t += 1.0 / 60;
    }
}

}  // namespace

// The pet stops 60 units short of the gesture, walks at most 216 units, and walks only if at least
// 32 remain. So 93 gives 33 and a walk, 91 gives 31 and none, and 400 gives 340, cut to 216.
TEST(PetGesture, ShakeWalksOnlyWhenTheWalkIsLongEnough) {
    const double s = 0.8;
    struct Case { const char* why; double sideU; double startX; bool follows; double goalX; };
    const Case cases[] = {
        {"93 pet units to the side walks 33 units", 93, 700, true, 700 + 33 * s},
        {"91 units would walk 31: a wave instead", 91, 700, false, 0},
        {"far to the side the walk is at most 216 units", 400, 500, true, 500 + 216 * s},
        {"cut at the end of the floor and shorter than 32 s: a wave", 300, 1363.2 - 20 * s, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = readyPet();
        pet.center.x = c.startX;
        // The shake is 40 points above the pet's centre; only the sideways part decides the walk.
        const Point g{c.startX + c.sideU * s, pet.center.y + 40};
        pet.react(PointerGesture::shake(g));
        if (c.follows) {
            EXPECT_EQ(pet.activity, Activity::follow);
            ASSERT_TRUE(pet.goal);
            EXPECT_NEAR(pet.goal->x, c.goalX, 1e-9);
            // The place of the shake is kept apart from the goal, since the walk ends before it.
            EXPECT_EQ(pet.shakeAim, g);
        } else {
            EXPECT_EQ(pet.activity, Activity::idle);
            EXPECT_FALSE(pet.goal);
            // The radius is the larger of 168 and 150 points. The row at 91 units is about 83
            // points away and gets a wave; the row at the floor's end is 240 points away and gets
            // no answer.
            const bool nearEnough = std::hypot(g.x - pet.center.x, g.y - pet.center.y) < std::max(210 * s, 150.0);
            EXPECT_EQ(pet.greeting > 0, nearEnough) << "the fallback is the wave answer";
        }
    }
}

TEST(PetGesture, WaveNeedsNearnessAndRestsFourSeconds) {
    Pet pet = readyPet();
    pet.react(PointerGesture::wave(pet.center + Point{100, 60}));
    EXPECT_EQ(pet.greeting, 2.4);
    // The rest counts from the gesture at 50, not from the end of the 2.4 s greeting.
    EXPECT_EQ(pet.greetAfter, 54);
    Pet far = readyPet();
    far.react(PointerGesture::wave(far.center + Point{200, 0}));
    EXPECT_EQ(far.greeting, 0) << "168 points is the wave radius at this scale";
    Pet early = readyPet();
    // Set back after the wake-up, so that only the age of the pet stands in the way; the wave is
    // near enough.
    early.pose.t = 0.9;
    early.react(PointerGesture::wave(early.center + Point{100, 60}));
    EXPECT_EQ(early.greeting, 0) << "no answers in the first second";
}

TEST(PetStroke, FirstSampleOnlyRecordsThenStrokesCount) {
    Pet pet = readyPet();
    const Point p = pet.center + Point{0, 20};
    pet.strokePointer(p, true, true, false);
    EXPECT_EQ(pet.brushPoint, p);
    EXPECT_TRUE(pet.brushContact);
    EXPECT_EQ(pet.strokeLength, 0);
    EXPECT_TRUE(pet.near);

    pet.pose.t += 1.0 / 60;
    pet.strokePointer(p + Point{8, 0}, true, true, false);
    EXPECT_DOUBLE_EQ(pet.strokeLength, 10) << "8 points are 10 pet units at this scale";
    EXPECT_EQ(pet.lastStroke, pet.pose.t);
    EXPECT_TRUE(pet.nuzzleReady);
    EXPECT_NEAR(pet.touchUntil, pet.pose.t + 0.44, 1e-12);
    EXPECT_EQ(pet.quietUntil, pet.pose.t + 2);

    // Works on a copy, so the stroke of 10 units is the starting point for the jump.
    Pet jump = pet;
    jump.pose.t += 1.0 / 60;
    jump.strokePointer(p + Point{8 + 96, 0}, true, true, false);   // 120 pet units
    EXPECT_DOUBLE_EQ(jump.strokeLength, 10) << "a jump of 120 units neither moves nor counts";
    // The new point is still recorded, so the next sample is measured from there and not across
    // the jump.
    EXPECT_EQ(jump.brushPoint, (p + Point{8 + 96, 0}));
}

TEST(PetStroke, LongStrokeOnAWalkStopsThePet) {
    Pet pet = readyPet();
    pet.activity = Activity::roam;
    pet.goal = Point{200, pet.center.y};
    // 13 counted moves of 2.5 units make 32.5, enough to pass the 25 checked below.
    strokeAlong(pet, pet.center, 2, 14);   // 2.5 units a sample
    EXPECT_EQ(pet.activity, Activity::idle);
    EXPECT_FALSE(pet.goal);
    EXPECT_GE(pet.strokeLength, 25);
}

TEST(PetStroke, RubbingDuringAToyPlaySitsThePetAndEndsThePlay) {
    Pet pet = readyPet();
    pet.prepareToy(false);
    ASSERT_TRUE(pet.usingToy);
    strokeAlong(pet, pet.center, 4, 16);
    EXPECT_FALSE(pet.usingToy);
    EXPECT_EQ(pet.activity, Activity::sit);
    EXPECT_GT(pet.strokeLength, 0);
}

TEST(PetStroke, DisabledOrOffTheBodyForgetsTheStroke) {
    Pet pet = readyPet();
    strokeAlong(pet, pet.center, 2, 5);
    ASSERT_GT(pet.strokeLength, 0);
    // Both cases start from copies of the same running stroke.
    Pet disabled = pet;
    disabled.strokePointer(pet.center, true, false, false);
    EXPECT_EQ(disabled.strokeLength, 0);
    EXPECT_FALSE(disabled.brushPoint);
    EXPECT_FALSE(disabled.nuzzleReady);
    Pet off = pet;
    off.strokePointer(pet.center + Point{300, 0}, false, true, false);
    // Leaving the body ends the contact but keeps the last point; a disabled pointer forgets the
    // point as well.
    EXPECT_EQ(off.brushPoint, (pet.center + Point{300, 0}));
    EXPECT_FALSE(off.brushContact);
    EXPECT_FALSE(off.rubStart);
}

TEST(PetStroke, ComingBackAfterAPauseGreets) {
    Pet pet = makePet();
    wakeUp(pet, 100);
    pet.daily.lastInput = 50;
    // With an earlier point in place, the sample is not a first one and can count as movement.
    pet.brushPoint = pet.center + Point{100, 0};
    // Copied before the sample, so that it gives the same answer the pet will get.
    Personality oracle = pet.mind;
    const bool greets = oracle.chance(LifeCue::returning, 0.72, 100);
    pet.strokePointer(pet.center + Point{60, 0}, false, true, false);
    EXPECT_EQ(pet.daily.lastInput, 100);
    EXPECT_EQ(pet.daily.alertUntil, 140);
    EXPECT_EQ(pet.greeting > 0, greets);
    EXPECT_EQ(pet.lookUntil, 101.6) << "whatever the chance said, the pet looks up at the user";
    // Equal minds show that the chance was asked with the same effect as the single call above.
    EXPECT_EQ(pet.mind, oracle);
}
