#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include "draws.h"
#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

namespace {

// A pet with every transient mode set, to see what stop and interrupt clear and keep.
Pet busyPet() {
    Pet pet = makePet();
    pet.pose.t = 20;
    const Ledge w{7, Rect(300, 200, 600, 400)};
    standOn(pet, {w}, w, Footing::shelf, 500);
    pet.localControl = Rect(50, 100, 300, 20);
    pet.usingToy = true;
    pet.chasePace = 3;
    pet.strokedAt = 19;
    pet.outing = Outing::chase;
    pet.turnBackAt = 25;
    pet.soloJump = true;
    pet.peekingSince = 18;
    pet.excursion = Excursion{};
    pet.pursuit = WindowCall{};
    pet.missedWindow = MissedWindow{};
    pet.turnAt = 19;
    pet.tease.started = 19;
    pet.tease.misses = 3;
    pet.pose.whirlWeight = pet.pose.lookUp = pet.pose.reachUp = 0.5;
    pet.activity = Activity::roam;
    pet.strokeLength = 40;
    pet.nuzzleReady = true;
    pet.nuzzleAt = 19;
    pet.ledgeTravel = 8;
    pet.fishingUntil = 22;
    pet.touchUntil = 21;
    pet.greeting = 1;
    pet.summoned = true;
    pet.shakeAim = Point{1, 1};
    pet.goal = Point{2, 2};
    pet.food = Point{3, 3};
    pet.foodLeft = 0.5;
    pet.flight = flightOf(LeapKind::snack());
    pet.play = PlayJump{};
    pet.hunt = Hunt{};
    pet.plannedPounce = true;
    pet.probeAt = 19;
    pet.pose.huntAir = pet.pose.pounce = pet.pose.swat = pet.pose.swatPhase = 0.5;
    pet.speed = 80;
    pet.manualSleep = true;
    pet.returnHome = true;
    pet.washing = 1;
    pet.pending = Reaction{};
    pet.archOnly = true;
    pet.climbDelay = 0.3;
    pet.wallLaunch = Crossing{};
    pet.gripJump = GripJump{};
    pet.arrival = Arrival::climb(7);
    pet.gripTravel = 4;
    pet.catchTime = 2;
    // Left alone by stop; interrupt clears the first group.
    pet.buffered = Cue{};
    pet.pausedScout = PausedScout{};
    pet.wantsBound = true;
    pet.briskUntil = 30;
    pet.entering = true;
    pet.destination = Footing::upper;
    pet.wave = 1;
    pet.love = 1;
    pet.tapTime = 25;
    pet.pose.launchStance = 0.5;
    pet.pose.contact = PawContact{-0.1, 1, PawContact::Style::leap, 0};
    pet.daily.nextExplore = 40;
    pet.cooldown = 0.3;
    return pet;
}

}  // namespace

TEST(PetStop, ClearsTransientModesAndKeepsPlaceAndWindowBusiness) {
    Pet pet = busyPet();
    const Pet before = pet;
    pet.stop(3);

    Pet expected = before;
    expected.usingToy = false;
    expected.chasePace = 0;
    expected.strokedAt = -10;
    expected.outing = std::nullopt;
    expected.turnBackAt = std::nullopt;
    expected.soloJump = false;
    expected.peekingSince = std::nullopt;
    expected.excursion = std::nullopt;
    expected.pursuit = std::nullopt;
    expected.missedWindow = std::nullopt;
    expected.turnAt = std::nullopt;
    expected.tease = Teasing{};
    expected.pose.whirlWeight = expected.pose.lookUp = expected.pose.reachUp = 0;
    expected.remaining = 3;
    expected.activity = Activity::idle;
    expected.strokeLength = 0;
    expected.nuzzleReady = false;
    expected.nuzzleAt = -10;
    expected.ledgeTravel = 0;
    expected.fishingUntil = 0;
    expected.touchUntil = -1;
    expected.greeting = 0;
    expected.summoned = false;
    expected.shakeAim = std::nullopt;
    expected.goal = std::nullopt;
    expected.food = std::nullopt;
    expected.foodLeft = 0;
    expected.flight = std::nullopt;
    expected.play = std::nullopt;
    expected.hunt = std::nullopt;
    expected.plannedPounce = std::nullopt;
    expected.probeAt = -10;
    expected.pose.huntAir = expected.pose.pounce = expected.pose.swat = expected.pose.swatPhase = 0;
    expected.speed = 0;
    expected.manualSleep = false;
    expected.returnHome = false;
    expected.washing = 0;
    expected.pending = std::nullopt;
    expected.archOnly = false;
    expected.climbDelay = 0;
    expected.wallLaunch = std::nullopt;
    expected.gripJump = std::nullopt;
    expected.arrival = Arrival::pause();
    expected.gripTravel = 0;
    expected.catchTime = 0;
    EXPECT_TRUE(pet == expected) << "stop changed a field outside its list, or missed one";

    Pet interrupted = before;
    interrupted.interrupt(3);
    expected.pose.contact = std::nullopt;   // it had not begun yet
    expected.pose.launchStance = 0;
    expected.pausedScout = std::nullopt;
    expected.buffered = std::nullopt;
    expected.wantsBound = false;
    expected.briskUntil = 0;
    expected.entering = false;
    expected.destination = Footing::lower;
    expected.wave = 0;
    expected.love = 0;
    expected.tapTime = -10;   // it lay in the future
    expected.cooldown = 1.4;
    expected.quietUntil = 23;
    EXPECT_TRUE(interrupted == expected) << "interrupt keeps the shelf control while on the shelf";

    Pet onWindow = before;
    onWindow.footing = Footing::lower;
    onWindow.interrupt(3);
    EXPECT_FALSE(onWindow.localControl) << "off the shelf the control goes";
}

TEST(PetCommands, ChooseTheSameLevelDoesNothing) {
    Pet pet = makePet();
    wakeUp(pet, 30);
    const Pet before = pet;
    pet.choose(ActivityLevel::active);
    EXPECT_TRUE(pet == before);
    pet.choose(ActivityLevel::quiet);
    EXPECT_EQ(pet.activityLevel, ActivityLevel::quiet);
    EXPECT_EQ(pet.daily.lastEngagement, 30);
}

TEST(PetCommands, SwitchingToActiveWakesOnlyASelfChosenSleep) {
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "asked to sleep" : "fell asleep on its own");
        Pet pet = makePet();
        wakeUp(pet, 30);
        pet.activityLevel = ActivityLevel::quiet;
        pet.sleep(manual);
        pet.choose(ActivityLevel::active);
        EXPECT_EQ(pet.activity, manual ? Activity::sleep : Activity::stretch);
        if (!manual) {
            EXPECT_FALSE(pet.sleepAfter);
            EXPECT_EQ(pet.remaining, 2.05);
        }
    }
}

TEST(PetCommands, QuietSleepDrawsItsLengthUnlessAskedFor) {
    Pet pet = makePet();
    wakeUp(pet, 30);
    pet.activityLevel = ActivityLevel::quiet;
    Pet manual = pet;
    manual.sleep(true);
    EXPECT_EQ(manual.remaining, 32);
    EXPECT_EQ(manual.state, pet.state);

    const double u = nextUnit(pet);
    Pet own = pet;
    own.sleep(false);
    EXPECT_EQ(lcgDraws(pet.state, own.state), 1);
    EXPECT_DOUBLE_EQ(own.remaining, 18 + 8 * u);
    Pet deep = pet;
    deep.daily.low = true;
    deep.sleep(false);
    EXPECT_DOUBLE_EQ(deep.remaining, 30 + 14 * u);

    Pet active = makePet();
    active.sleep(false);
    EXPECT_EQ(active.remaining, 32) << "the active level draws nothing";
}

TEST(PetCommands, PatWakesFirstThenPurrs) {
    Pet pet = makePet();
    wakeUp(pet, 30);
    pet.sleep(true);
    pet.pet();
    EXPECT_EQ(pet.activity, Activity::idle);
    EXPECT_EQ(pet.cooldown, 2);
    EXPECT_EQ(pet.quietUntil, 35);
    EXPECT_EQ(pet.love, 0);
    pet.pet();
    EXPECT_EQ(pet.love, 1.95);
    EXPECT_EQ(pet.strokedAt, 30);
    EXPECT_EQ(pet.remaining, 2.48);
}

TEST(PetCommands, LowCeilingOnlyLooks) {
    const Ledge w{7, Rect(300, 400, 600, 430)};   // top edge within reach of the screen top
    Pet pet = makePet();
    wakeUp(pet, 30);
    standOn(pet, {w}, w, Footing::upper, 500);
    ASSERT_TRUE(pet.lowCeiling());
    pet.waveHello();
    EXPECT_EQ(pet.greeting, 0);
    EXPECT_EQ(pet.tapTime, 30);
    EXPECT_EQ(pet.lookUntil, 31.1);
    pet.sit();
    EXPECT_NE(pet.activity, Activity::sit);
    pet.pet();
    EXPECT_EQ(pet.activity, Activity::rest);
    EXPECT_EQ(pet.touchUntil, 30.75);
    pet.wake();
    EXPECT_EQ(pet.activity, Activity::idle);
    EXPECT_EQ(pet.tapTime, 30);
    EXPECT_EQ(pet.quietUntil, 35);
}

TEST(PetCommands, CarryingByThePointer) {
    Pet pet = makePet();
    wakeUp(pet, 30);
    const Pet before = pet;
    pet.release();
    EXPECT_TRUE(pet == before) << "release of a pet that is not held does nothing";

    pet.grab();
    EXPECT_EQ(pet.footing, Footing::held);
    EXPECT_EQ(pet.activity, Activity::held);
    const Point c = pet.center;
    pet.drag(Point{5000, -300}, kScreen);
    EXPECT_EQ(pet.center, (Point{pet.floorSpan().upper, pet.bounds().minY()}));
    EXPECT_EQ(pet.slide, 1) << "the slide comes from the raw pointer";
    pet.drag(Point{c.x - 7 * 0.8, 300}, kScreen);
    EXPECT_EQ(pet.slide, -1);

    pet.windows = {Ledge{3, Rect(100, 100, 300, 300)}};
    const Rect other(1440, 0, 1920, 1080);
    pet.drag(Point{2000, 500}, other);
    EXPECT_EQ(pet.screen, other);
    EXPECT_TRUE(pet.windows.empty()) << "another screen lets go of the window list";
    EXPECT_EQ(pet.center, (Point{2000, 500}));
}

TEST(PetCommands, GoHomeOnTheDockAndFromAWindow) {
    Pet dock = makePet();
    wakeUp(dock);
    dock.center.x = 200;
    dock.goHome();
    EXPECT_EQ(dock.activity, Activity::home);
    EXPECT_EQ(dock.goal, dock.home());
    EXPECT_FALSE(dock.returnHome);

    const Ledge w{7, Rect(300, 200, 600, 400)};
    Pet high = makePet();
    wakeUp(high);
    standOn(high, {w}, w, Footing::upper, 500);
    high.goHome();
    EXPECT_EQ(high.activity, Activity::fall);
    EXPECT_TRUE(high.returnHome) << "set after the drop, which clears it";
    EXPECT_TRUE(high.covers().empty()) << "walking home hides nothing";
}

TEST(PetCommands, EngageEndsSoloTrips) {
    const Ledge w{7, Rect(300, 200, 600, 400)};
    {
        SCOPED_TRACE("a grip entry on the wall drops the pet");
        Pet pet = makePet();
        wakeUp(pet);
        standOn(pet, {w}, w, Footing::wall, 500);
        pet.entering = true;
        Excursion x;
        x.gripEntry = true;
        x.target = w;
        pet.excursion = x;
        pet.engage();
        EXPECT_EQ(pet.activity, Activity::fall);
        EXPECT_FALSE(pet.excursion);
    }
    {
        SCOPED_TRACE("otherwise the pet stays on the wall and forgets the plan");
        Pet pet = makePet();
        wakeUp(pet);
        standOn(pet, {w}, w, Footing::wall, 500);
        pet.activity = Activity::climb;
        pet.excursion = Excursion{};
        pet.wallLaunch = Crossing{};
        pet.engage();
        EXPECT_EQ(pet.footing, Footing::wall);
        EXPECT_EQ(pet.activity, Activity::climb);
        EXPECT_FALSE(pet.excursion || pet.wallLaunch);
        EXPECT_EQ(pet.daily.nextExplore, 106.5) << "an awake pet on a window footing explores again sooner";
    }
    {
        SCOPED_TRACE("a crouching take-off is cancelled and the pet settles where it was");
        Pet pet = makePet();
        wakeUp(pet);
        pet.excursion = Excursion{};
        pet.launch(LeapKind::toDock(), pet.center.x + 50, pet.center.y, 10);
        ASSERT_TRUE(pet.flight);
        pet.engage();
        EXPECT_FALSE(pet.flight || pet.excursion);
        EXPECT_EQ(pet.footing, Footing::dock);
        EXPECT_EQ(pet.nextExcursion, 104.2);
        EXPECT_EQ(pet.quietUntil, 102.7) << "settled";
    }
}

TEST(PetCommands, ReadinessTests) {
    Pet pet = makePet();
    wakeUp(pet);
    EXPECT_TRUE(pet.canRespond());
    EXPECT_TRUE(pet.canPlayNow());
    struct Case { const char* why; std::function<void(Pet&)> change; };
    const std::vector<Case> cases = {
        {"a toy", [](Pet& p) { p.usingToy = true; }},
        {"held", [](Pet& p) { p.footing = Footing::held; }},
        {"a buffered cue", [](Pet& p) { p.buffered = Cue{}; }},
        {"walking", [](Pet& p) { p.activity = Activity::roam; }},
        {"purring", [](Pet& p) { p.love = 0.1; }},
        {"a reach under way", [](Pet& p) { p.tease.started = 99; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet changed = pet;
        c.change(changed);
        EXPECT_FALSE(changed.canRespond());
        EXPECT_FALSE(changed.canPlayNow());
    }
    const Ledge w{7, Rect(300, 400, 600, 430)};
    standOn(pet, {w}, w, Footing::upper, 500);
    EXPECT_TRUE(pet.canRespond());
    EXPECT_FALSE(pet.canPlayNow()) << "under a low ceiling";
}
