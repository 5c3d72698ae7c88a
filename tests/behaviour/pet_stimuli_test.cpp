// Stimuli, typing and shelf controls.
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include "draws.h"
#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

namespace {

// A seed whose first answer to the stimulus is (or is not) `ignore`.
std::uint64_t seedWhere(Stimulus stimulus, bool ignored) {
    // Seeds start at 1 so that 0 can mean that none was found; callers assert on it before they
    // build a pet.
    for (std::uint64_t seed = 1; seed < 1000; ++seed) {
        // A fresh mind for each seed makes the answer its first one. Reusing one mind would test a
        // later answer, which a new pet with that seed would not give first.
        Personality mind(seed);
        if ((mind.choose(stimulus, false, 100) == Response::ignore) == ignored) return seed;
    }
    return 0;
}

}  // namespace

TEST(PetConsider, SchedulesTheTemperamentsAnswer) {
    const std::uint64_t seed = seedWhere(Stimulus::windowMoved, false);
    ASSERT_NE(seed, 0u);
    Pet pet = makePet(seed);
    wakeUp(pet);
    // The copy is taken before consider() runs, so it makes the same choice from the same state.
    // The arguments must match those consider() uses, or the expected reaction and the real one
    // drift apart.
    Personality oracle = pet.mind;
    const Response r = oracle.choose(Stimulus::windowMoved, false, 100);
    pet.consider(Stimulus::windowMoved, Point{3, 4});
    ASSERT_TRUE(pet.pending);
    EXPECT_EQ(*pet.pending, (Reaction{r, 100 + oracle.reactionDelay, oracle.attentionSpan, Stimulus::windowMoved,
                                      Point{3, 4}}));
    // Comparing the whole mind shows that the blocked stimulus did not even draw a random number,
    // which a check of the pending reaction alone would miss.
    const Personality mind = pet.mind;
    pet.consider(Stimulus::near, std::nullopt);
    EXPECT_EQ(pet.mind, mind) << "a pending reaction blocks every new stimulus";
}

TEST(PetConsider, IgnoreHoldsOffOnlyPointerStimuli) {
    // Each stimulus gets its own seed, because a seed that ignores one of them need not ignore the
    // other.
    const std::uint64_t windowSeed = seedWhere(Stimulus::windowMoved, true);
    const std::uint64_t nearSeed = seedWhere(Stimulus::near, true);
    ASSERT_NE(windowSeed, 0u);
    ASSERT_NE(nearSeed, 0u);
    Pet window = makePet(windowSeed);
    wakeUp(window);
    window.consider(Stimulus::windowMoved, std::nullopt);
    EXPECT_FALSE(window.pending);
    EXPECT_EQ(window.ignoreUntil, 0);
    Pet near = makePet(nearSeed);
    wakeUp(near);
    near.consider(Stimulus::near, std::nullopt);
    EXPECT_FALSE(near.pending);
    // The hold-off lasts 1.35 from the pet's clock at 100. The moved window above left this field
    // at 0.
    EXPECT_EQ(near.ignoreUntil, 101.35);
}

TEST(PetConsider, HuntDecisionDrawsOnlyAfterItsTime) {
    Pet pet = makePet();
    wakeUp(pet);
    // The clock stands at 100 after waking, so 101 is still ahead and the decision must return
    // without touching the random state.
    pet.nextHunt = 101;
    const std::uint64_t before = pet.state;
    EXPECT_FALSE(pet.chooseHunt());
    EXPECT_EQ(pet.state, before);
    pet.nextHunt = 0;
    // traits at their start: x = 0.45 * 0.84 + 0.3 * 0.5 + 0.25 * 0.82, p = 0.3016 * (1 + 0.733)
    forceNextUnit(pet, 0.52);
    // Read after the forcing, so that the draw count covers chooseHunt() alone. With x = 0.733 the
    // chance is 0.3016 * 1.733, about 0.523: a unit of 0.52 falls under it and 0.53 over it.
    const std::uint64_t forced = pet.state;
    EXPECT_TRUE(pet.chooseHunt());
    EXPECT_EQ(lcgDraws(forced, pet.state), 1);
    forceNextUnit(pet, 0.53);
    EXPECT_FALSE(pet.chooseHunt());
}

TEST(PetTyping, ListeningWindowAndAccent) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.sampleTyping(0.01, 1000);   // the first key: the recogniser reports a burst began
    EXPECT_EQ(pet.daily.typingStart, 100);
    EXPECT_EQ(pet.daily.lastInput, 100);
    EXPECT_EQ(pet.daily.alertUntil, 140);
    EXPECT_EQ(pet.focusPoint, (pet.center + Point{44 * -1, -125} * 0.8)) << "looks at the keyboard";
    EXPECT_FALSE(pet.daily.accented) << "slow keys get no accent";
    EXPECT_EQ(pet.daily.typingUntil, 100.48);
    EXPECT_GT(pet.daily.listenUntil, 104);

    // Fast keys: the speed passes 0.48 and the accent comes once.
    double uptime = 1000;
    // Six keys 0.08 apart are the most the accent may take. If it never comes, the loop still ends
    // and the expectation after it fails.
    for (int i = 0; i < 6 && !pet.daily.accented; ++i) {
        uptime += 0.08;
        // The listener reads two clocks, the uptime passed in and the pose time, so both advance
        // by the same step.
        pet.pose.t += 0.08;
        pet.sampleTyping(0.01, uptime);
    }
    EXPECT_TRUE(pet.daily.accented);
    EXPECT_GT(pet.daily.typing.speed, 0.48);
    // The loop stops at the sample that set the accent, so the pose time is still the moment the
    // ears moved.
    EXPECT_EQ(pet.earTime, pet.pose.t);
}

TEST(PetTyping, SleepingOrPausedResetsTheListener) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.sampleTyping(0.01, 1000);
    ASSERT_TRUE(pet.daily.typing.active);
    pet.sleep(true);
    // A gain other than 0 is planted so that the reset can be seen.
    pet.daily.typingGain = 0.5;
    pet.sampleTyping(0.01, 1000.05);
    EXPECT_FALSE(pet.daily.typing.active);
    EXPECT_EQ(pet.daily.typingGain, 0);
    EXPECT_EQ(pet.daily.listenUntil, -10);
    // Planted again once the listener is already inactive: clearing the gain must not depend on a
    // burst having just ended.
    pet.daily.typingGain = 0.5;
    pet.sampleTyping(0.01, 1000.1);
    EXPECT_EQ(pet.daily.typingGain, 0) << "every sample while asleep";

    Pet paused = makePet();
    wakeUp(paused);
    paused.sampleTyping(0.01, 1000);
    // An empty first argument stands for paused listening and returns the rhythm to its default
    // state, though the pet is awake.
    paused.sampleTyping(std::nullopt, 1000.05);
    EXPECT_EQ(paused.daily.typing, TypingRhythm());
}

namespace {

const Ledge kShelfWindow{7, Rect(300, 200, 600, 400)};
const Rect kControl(400, 350, 200, 20);   // on screen

Pet onShelf() {
    Pet pet = makePet();
    wakeUp(pet);
    standOn(pet, {kShelfWindow}, kShelfWindow, Footing::shelf, 500);
    // The control is stored relative to the window's origin, here (100, 150), so it follows the
    // window without an update.
    pet.localControl = kControl.offsetBy(-300, -200);
    // A pet on a shelf has its centre 84 s above the control's top: 370 + 67.2 = 437.2.
    pet.center = {500, kControl.maxY() + 84 * 0.8};
    return pet;
}

}  // namespace

TEST(PetShelf, ValidControls) {
    const Pet pet = onShelf();
    const double s = 0.8;
    struct Case { const char* why; Rect control; bool valid; };
    // With s = 0.8 the limits are 38.4 wide, 8 above the window's bottom and 4.8 below its top. A
    // top at 208 lies exactly 8 above 200 and is already refused; a top at 596 leaves a gap of 4.
    const Case cases[] = {
        {"a wide control inside the window", kControl, true},
        {"narrower than 48 s", Rect(400, 350, 38, 20), false},
        {"lower than 8 points", Rect(400, 350, 200, 7.9), false},
        {"sticking out of the window", Rect(250, 350, 200, 20), false},
        {"its top within 10 s of the window's bottom", Rect(400, 200, 200, 8), false},
        {"its top within 6 s of the window's top", Rect(400, 580, 200, 16), false},
        {"closer than 84 s to the screen top", Rect(0, 0, 1440, 875), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(pet.validControl(c.control, kShelfWindow), c.valid);
    }
    // This window reaches up to 870, so the screen's limit decides instead of the window's top
    // edge. The control's top may reach 875 - 67.2 = 807.8; one tenth higher fails.
    const Ledge tall{8, Rect(300, 200, 600, 670)};
    EXPECT_TRUE(pet.validControl(Rect(400, 875 - 84 * s - 20, 200, 20), tall)) << "84 s below the screen top fits";
    EXPECT_FALSE(pet.validControl(Rect(400, 875 - 84 * s - 19.9, 200, 20), tall));
}

TEST(PetShelf, ControlMovesWithThePetOrIsLost) {
    const double s = 0.8;
    Pet pet = onShelf();
    // A goal is set so that the test can see it shift with the control, from 560 to 570; otherwise
    // the pet would walk to a spot that has moved.
    pet.goal = Point{560, pet.center.y};
    pet.updateControl(kControl.offsetBy(10, 5));
    EXPECT_EQ(pet.controlFrame(), kControl.offsetBy(10, 5));
    EXPECT_EQ(pet.center, (Point{510, 375 + 84 * s}));
    EXPECT_EQ(pet.goal, (Point{570, 375 + 84 * s}));
    EXPECT_EQ(pet.footing, Footing::shelf);

    Pet jumped = onShelf();
    // The limit is 20 * 0.8 = 16 points, so 16.01 is just past it.
    jumped.updateControl(kControl.offsetBy(20 * s + 0.01, 0));
    EXPECT_FALSE(jumped.localControl);
    EXPECT_EQ(jumped.footing, Footing::air) << "a control that jumps more than 20 s is gone";
    EXPECT_EQ(jumped.catchWindow, 7u);

    Pet gone = onShelf();
    // A waiting cue is planted because the fall must drop it too.
    gone.buffered = Cue{};
    gone.updateControl(std::nullopt);
    EXPECT_EQ(gone.activity, Activity::fall);
    EXPECT_FALSE(gone.buffered);

    Pet heading = onShelf();
    // The pet only plans to reach the shelf here and still stands on the lower edge. Losing the
    // control cancels the plan, not the footing.
    heading.footing = Footing::lower;
    heading.destination = Footing::shelf;
    heading.arrival = Arrival::climb(7);
    heading.climbDelay = 0.3;
    heading.updateControl(std::nullopt);
    EXPECT_EQ(heading.footing, Footing::lower);
    EXPECT_EQ(heading.destination, Footing::lower);
    EXPECT_EQ(heading.arrival, Arrival::pause());
    EXPECT_EQ(heading.climbDelay, 0);

    Pet climbing = onShelf();
    // On the wall the grip takes the control's horizontal shift, 200 - 7 = 193, and the control
    // stays tracked.
    climbing.footing = Footing::wall;
    climbing.destination = Footing::shelf;
    climbing.gripX = 200;
    climbing.updateControl(kControl.offsetBy(-7, 3));
    EXPECT_EQ(climbing.gripX, 193);
    EXPECT_TRUE(climbing.trackingControl());
}
