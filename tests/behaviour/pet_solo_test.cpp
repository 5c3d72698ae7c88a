// Solo play and quiet gestures, and the pet as a value: copies replay the same life.
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include "draws.h"
#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

// The question has effects of its own: a yes spends two draws, sets the time of the next toy and
// adds exertion, so it must not be asked just to look.
TEST(PetSoloToy, NeedsRoomOnOneSideAndTwoDraws) {
    Pet pet = makePet();
    wakeUp(pet);
    const std::uint64_t before = pet.state;
    EXPECT_TRUE(pet.readyForSoloToy());
    EXPECT_EQ(lcgDraws(before, pet.state), 2);
    // The next toy comes 40 to 63 s after the present time of 100.
    EXPECT_GE(pet.daily.nextToy, 140);
    EXPECT_LT(pet.daily.nextToy, 163);
    EXPECT_EQ(pet.daily.exertion, 1.25);

    const double s = 0.8;
    // A floor of 298 units with the pet in the middle leaves 149 on either side.
    Pet cramped = makePet(7, Rect(0, 0, 2 * 149 * s + 192 * s, 875));
    wakeUp(cramped);
    cramped.center.x = cramped.bounds().midX();
    const std::uint64_t start = cramped.state;
    EXPECT_FALSE(cramped.readyForSoloToy()) << "149 s on either side is not enough";
    // The room is checked before anything is drawn, so a refusal for lack of room leaves the
    // stream alone. It only puts the next try off by 5 s.
    EXPECT_EQ(cramped.state, start);
    EXPECT_EQ(cramped.daily.nextToy, 105);

    Pet quiet = makePet();
    wakeUp(quiet);
    quiet.activityLevel = ActivityLevel::quiet;
    EXPECT_FALSE(quiet.readyForSoloToy());
    Pet justPlayed = makePet();
    wakeUp(justPlayed);
    // The user was busy with the pet 10 s ago, which is too recent for solo play.
    justPlayed.daily.lastEngagement = 90;
    EXPECT_FALSE(justPlayed.readyForSoloToy());
}

TEST(PetSolo, NightAfterTheAlertTimeIsForSleeping) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.daily.night = true;
    // The alert time ended 50 s ago, so nothing keeps the pet up.
    pet.daily.alertUntil = 50;
    const std::uint64_t before = pet.state;
    EXPECT_FALSE(pet.playOnOwn());
    // Refusing at night draws nothing, so a night does not shift the random choices that follow.
    EXPECT_EQ(pet.state, before);

    const Ledge w{7, Rect(300, 200, 600, 400)};
    standOn(pet, {w}, w, Footing::upper, 500);
    pet.daily.lastEngagement = 75;
    pet.playUnderCover();
    EXPECT_NE(pet.activity, Activity::sleep) << "only 25 s since the last engagement";
    // 26.1 s have passed now instead of 25, which puts the limit for falling asleep between the
    // two.
    pet.daily.lastEngagement = 73.9;
    pet.playUnderCover();
    EXPECT_EQ(pet.activity, Activity::sleep);
    // Sleep the pet chose itself is kept apart from sleep marked as manual.
    EXPECT_FALSE(pet.manualSleep);
}

TEST(PetSolo, ATiredPetNaps) {
    Pet pet = makePet();
    wakeUp(pet);
    // The tiredness limit depends on the temperament, so the value is built from the pet's own
    // energy and not fixed.
    pet.daily.exertion = 2 * pet.mind.energy + 6.5;
    // Read ahead of the call; playOnOwn has to draw this same number for the nap's length.
    const double u = nextUnit(pet);
    EXPECT_TRUE(pet.playOnOwn());
    EXPECT_EQ(pet.activity, Activity::sleep);
    EXPECT_DOUBLE_EQ(pet.remaining, 7 + 6 * u);
    EXPECT_EQ(pet.daily.exertion, 0);
    // The nap lasts 7 to 13 s, and a toy is due 6 s after it ends. With u = 0.5 the nap takes 10 s
    // and the next toy comes at 116.
    EXPECT_DOUBLE_EQ(pet.daily.nextToy, 100 + pet.remaining + 6);
}

TEST(PetSolo, APlayfulChoiceWalksOrJumps) {
    // Draw q first: under 0.2 * energy a jump, above 0.89 a roll, between them a walk.
    struct Case { double q; Activity activity; bool soloJump; };
    // The first row needs 0.1 < 0.2 * energy, so it holds only for a pet whose energy is above
    // 0.5.
    const Case cases[] = {{0.1, Activity::idle, true}, {0.5, Activity::roam, false}, {0.95, Activity::roll, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        Pet pet = makePet();
        wakeUp(pet);
        // Forced after the wake-up and right before the call, so that q is the first number
        // playOnOwn draws.
        forceNextUnit(pet, c.q);
        EXPECT_TRUE(pet.playOnOwn());
        EXPECT_EQ(pet.activity, c.activity);
        EXPECT_EQ(pet.soloJump, c.soloJump);
        if (c.soloJump) {
            EXPECT_TRUE(pet.play);
        }
        if (c.activity == Activity::roam) {
            ASSERT_TRUE(pet.goal);
            EXPECT_TRUE(pet.outing);
            EXPECT_EQ(pet.lastOuting, pet.outing);
            EXPECT_TRUE(pet.floorSpan().contains(pet.goal->x));
        }
        // Lower limits only, because the three choices may add different amounts.
        EXPECT_GE(pet.daily.exertion, 0.88);
        EXPECT_GE(pet.daily.nextExplore, 108.5);
    }
}

// Trying 30 seeds with each of the 4 last gestures gives 120 choices, so a repeat left to chance
// would almost surely show up.
TEST(PetQuiet, GesturesNeverRepeatWhileAnotherIsOpen) {
    const QuietGesture gestures[] = {QuietGesture::sit, QuietGesture::wash, QuietGesture::stretch, QuietGesture::pat};
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        for (const QuietGesture last : gestures) {
            Pet pet = makePet(seed);
            wakeUp(pet);
            pet.activityLevel = ActivityLevel::quiet;
            // With the clock at 100, a nap and a move both due at 1000 leave quietStep nothing but
            // a gesture to choose.
            pet.quietNapAt = 1000;
            pet.quietMoveAt = 1000;
            pet.lastQuietGesture = last;
            pet.quietStep();
            ASSERT_TRUE(pet.lastQuietGesture);
            EXPECT_NE(*pet.lastQuietGesture, last) << "seed " << seed;
        }
    }
    // Standing on the top edge puts the centre at 830 + 67.2 = 897.2, above the bounds' top of
    // 799.8, so there is no headroom at all.
    const Ledge high{7, Rect(300, 400, 600, 430)};
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        Pet pet = makePet(seed);
        wakeUp(pet);
        standOn(pet, {high}, high, Footing::upper, 500);
        pet.activityLevel = ActivityLevel::quiet;
        pet.quietNapAt = 1000;
        pet.quietMoveAt = 1000;
        pet.lastQuietGesture = QuietGesture::pat;
        pet.quietStep();
        // With one gesture open, the rule against repeating gives way.
        EXPECT_EQ(pet.lastQuietGesture, QuietGesture::pat) << "under a low ceiling the only gesture is a pat";
        EXPECT_EQ(pet.tapTime, 100.32);
    }
}

TEST(PetQuiet, WalksStopShortOfTheEnd) {
    const double s = 0.8;
    const Rect screen(0, 0, 150 * s + 192 * s, 875);   // a floor 150 pet units wide
    {
        SCOPED_TRACE("toward the far end, 18 units short");
        Pet pet = makePet(7, screen);
        wakeUp(pet);
        pet.activityLevel = ActivityLevel::quiet;
        pet.quietNapAt = 1000;
        // 50 units from the left end leaves 100 to the right one, so the far end is the right, and
        // the walk covers 82 units.
        pet.center.x = pet.floorSpan().lower + 50 * s;
        forceNextUnit(pet, 0.99);   // no hop
        EXPECT_TRUE(pet.quietMove(false));
        ASSERT_TRUE(pet.goal);
        EXPECT_NEAR(pet.goal->x, pet.floorSpan().upper - 18 * s, 1e-9);
        EXPECT_EQ(pet.activity, Activity::roam);
    }
    {
        SCOPED_TRACE("settling in before a nap, 24 units short of the near end");
        Pet pet = makePet(7, Rect(0, 0, 400 * s + 192 * s, 875));
        wakeUp(pet);
        // The nap is 10 s away, which turns the move into settling in. The near end is then chosen
        // without a draw, and the walk covers 100 - 24 = 76 units.
        pet.quietNapAt = 110;
        pet.center.x = pet.floorSpan().lower + 100 * s;
        const std::uint64_t before = pet.state;
        EXPECT_TRUE(pet.quietMove(false));
        EXPECT_EQ(pet.state, before);
        EXPECT_EQ(pet.outing, Outing::settleIn);
        EXPECT_NEAR(pet.goal->x, pet.floorSpan().lower + 24 * s, 1e-9);
    }
    {
        SCOPED_TRACE("72 units on either side is no room");
        Pet pet = makePet(7, Rect(0, 0, 144 * s + 192 * s, 875));
        wakeUp(pet);
        pet.center.x = pet.bounds().midX();
        EXPECT_FALSE(pet.quietMove(false));
    }
}

namespace {

// Drives a pet through a scripted stretch of its life without the frame step: the
// clock advances by hand, and between decisions its transient modes are ended.
void liveAlone(Pet& pet, double from, double to) {
    // The end is left out, so 10 to 300 followed by 300 to 600 visits the same moments as a single
    // run. Steps of 0.5 are exact in binary and do not drift.
    for (double t = from; t < to; t += 0.5) {
        pet.pose.t = t;
        // Ends whatever mode is running once the clock is more than 3 s past quietUntil, since no
        // frame step would end it.
        if (pet.pose.t - pet.quietUntil > 3) pet.stop(0);
        if (pet.activityLevel == ActivityLevel::active) {
            // The toy is asked about first, and the pet plays on its own only after a no. A yes
            // changes the timers and the stream, but no toy is brought out.
            if (!pet.readyForSoloToy()) pet.playOnOwn();
        } else {
            pet.quietStep();
        }
        // Every 37th half second, at 18.5, 37, 55.5 and so on, the activity level switches, so
        // both branches above get their turn.
        if (static_cast<int>(t * 2) % 37 == 0) pet.activityLevel =
            pet.activityLevel == ActivityLevel::active ? ActivityLevel::quiet : ActivityLevel::active;
    }
}

void interact(Pet& pet, int round) {
    // Carries on after the last moment of liveAlone, 599.5, so time does not run backwards.
    const double t = 600 + round;
    pet.pose.t = t;
    pet.daily.ambientReady = true;
    // Points are taken from the pet's own centre, so two pets that drift apart also get different
    // input, and the difference grows.
    const Point near = pet.center + Point{20.0 * (round % 5), 15};
    pet.strokePointer(near, round % 3 != 0, true, round % 7 == 0);
    pet.sampleTyping(round % 4 == 0 ? std::nullopt : std::optional(0.01), 5000 + round * 0.3);
    // 60 rounds reach every case at least six times, and the different remainders mix the cases
    // with changing stroke and typing input.
    switch (round % 9) {
        case 0: pet.react(PointerGesture::shake(pet.center + Point{200, 30})); break;
        case 1: pet.playAbove(pet.center + Point{5, 120}); break;
        case 2: pet.feed(); break;
        case 3: pet.prepareToy(round % 2 == 0); break;
        case 4: pet.chaseBall(pet.center.x + 150, 1, 2); break;
        case 5: pet.consider(Stimulus::near, pet.center); break;
        case 6: pet.playAbove(pet.center + Point{0, 260}); break;
        case 7: pet.pet(); break;
        case 8: pet.finishToy(); break;
    }
}

}  // namespace

TEST(PetValue, ACopyAdvancedWithTheSameInputsStaysEqual) {
    Pet pet = makePet(41);
    wakeUp(pet, 0);
    liveAlone(pet, 10, 300);
    // Copied in mid-life, with timers, stream and moods already in use, so that any state left out
    // of the copy can show in the second half.
    Pet copy = pet;
    liveAlone(pet, 300, 600);
    liveAlone(copy, 300, 600);
    EXPECT_TRUE(pet == copy);
    for (int round = 0; round < 60; ++round) {
        interact(pet, round);
        interact(copy, round);
        // Checked after each round, so that a failure names the first round in which the two part.
        ASSERT_TRUE(pet == copy) << "round " << round;
    }
    EXPECT_NE(pet.state, 41u) << "the script drew from the stream";

    Pet other = makePet(42);
    wakeUp(other, 0);
    liveAlone(other, 10, 600);
    Pet same = makePet(41);
    wakeUp(same, 0);
    liveAlone(same, 10, 600);
    // It is enough that either the daily state or the stream differs; one of them could agree by
    // chance.
    EXPECT_FALSE(other.daily == same.daily && other.state == same.state) << "another seed lives another life";
}
