// The pet's frame step by step: the clocks and pointer bookkeeping of the frame, walking,
// and the reactions and timed activities the frame carries out.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pet_fixture.h"

namespace quillbox {
namespace {

using testing::forceNextUnit;
using testing::kScale;
using testing::makePet;
using testing::standOn;
using testing::wakeUp;

// A sixtieth of a second has no exact binary form, so a sum of many frames drifts slightly. Checks
// after a single tick can compare closely, while those over many frames need a tolerance or a
// margin in time.
constexpr double kFrame = 1.0 / 60;
const Point kAway{20, 850};   // the pointer far from the pet

// Counts whole frames, not exact seconds. The 1e-9 absorbs the rounding of the repeated additions,
// which could otherwise buy one extra frame: 2.45 s gives 147 ticks, and a length of kFrame gives
// exactly one.
void run(Pet& pet, double seconds, Point mouse = kAway, bool interactive = false) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) pet.tick(kFrame, mouse, interactive);
}

// ---- The frame -------------------------------------------------------------------------

TEST(PetFrame, FirstFrameAnchorsThePointer) {
    Pet pet = makePet();
    // The first tick has no earlier pointer position to compare with, so it adopts the given one
    // as the anchor. The pointer therefore counts as resting, and its still time grows by this
    // frame from 2 to 2 + 1/60.
    pet.tick(kFrame, {300, 400}, true);
    EXPECT_EQ(pet.anchor, (Point{300, 400}));
    EXPECT_EQ(pet.still, 2.0 + kFrame) << "set to 2 by the first frame, then aged by the still pointer";
    EXPECT_DOUBLE_EQ(pet.pose.t, kFrame);
}

TEST(PetFrame, ResetKeepsThePetClock) {
    Pet pet = makePet();
    wakeUp(pet, 250);
    // Deadlines are absolute times on pose.t. If reset put the clock back to 0, this one would lie
    // 260 s ahead instead of 10, so only the screen and the scale may change.
    pet.nextExcursion = 260;
    pet.reset(Rect(0, 0, 1280, 800), 0.56);
    EXPECT_EQ(pet.pose.t, 250) << "stored deadlines stay valid";
    pet.tick(kFrame, kAway, false);
    EXPECT_DOUBLE_EQ(pet.pose.t, 250 + kFrame);
}

TEST(PetFrame, PawContactAgesAndRunsOut) {
    Pet pet = makePet();
    // Gives the current activity enough time left that it does not end during these two ticks,
    // which leaves the contact's ageing as the only thing under test.
    pet.remaining = 10;
    pet.pose.contact = PawContact{.time = 0, .power = 1, .style = PawContact::Style::leap, .travel = 0};
    pet.tick(kFrame, kAway, false);
    ASSERT_TRUE(pet.pose.contact);
    EXPECT_DOUBLE_EQ(pet.pose.contact->time, kFrame);
    // Half a frame short of the end, so the next tick carries the contact half a frame past it.
    // Placing it exactly on the end would make the result depend on rounding.
    pet.pose.contact->time = pet.pose.contact->duration() - kFrame / 2;
    pet.tick(kFrame, kAway, false);
    EXPECT_FALSE(pet.pose.contact) << "past its duration";

    Pet clinging = makePet();
    clinging.footing = Footing::wall;
    clinging.activity = Activity::climb;
    // At 0.01 s the contact is fresh. What removes it is the wall footing, not its age.
    clinging.pose.contact = PawContact{.time = 0.01, .power = 1, .style = PawContact::Style::leap, .travel = 0};
    clinging.tick(kFrame, kAway, false);
    EXPECT_FALSE(clinging.pose.contact) << "off a surface at once";
}

TEST(PetFrame, PointerNoticedAgainOnlyAfterLeaving) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.remaining = 30;
    pet.cooldown = -1;
    pet.quietUntil = pet.pose.t + 100;   // no solo play in between
    const double s = pet.scale;
    // 60 pet units are 48 points at scale 0.8. The position is fixed here, before any tick, while
    // the later pointer positions are taken from the pet's centre at that moment.
    const Point close = pet.center + Point{60 * s, 0};
    // Undoes whatever the notice started, so that a leftover reaction, goal or cooldown cannot
    // explain why the next tick does or does not notice the pointer.
    const auto calmDown = [](Pet& p) {
        p.pending.reset();
        p.goal.reset();
        p.activity = Activity::idle;
        p.cooldown = -1;
    };
    pet.tick(kFrame, close + Point{5, 0}, true);   // moves: still is 0
    ASSERT_TRUE(pet.near);
    calmDown(pet);
    // Zero serves as a marker: a fresh notice writes a new deadline here, so a value that is still
    // 0 after the next tick proves that none happened.
    pet.nextPointer = 0;
    pet.tick(kFrame, close + Point{40 * s, 0}, true);   // 100 units away, near stays set
    EXPECT_TRUE(pet.near);
    EXPECT_EQ(pet.nextPointer, 0);
    // Noticing works with two distances. At 100 units the pet still counts the pointer as near, at
    // 140 it lets go, and a return to about 90 is a new notice. With a single limit, a pointer
    // hovering around it would be noticed over and over.
    pet.tick(kFrame, pet.center + Point{140 * s, 0}, true);
    EXPECT_FALSE(pet.near);
    calmDown(pet);
    pet.tick(kFrame, pet.center + Point{90 * s, 5}, true);
    EXPECT_TRUE(pet.near);
    EXPECT_DOUBLE_EQ(pet.nextPointer, pet.pose.t + 1.8);
}

TEST(PetFrame, HiddenPetIsCalledOut) {
    const Ledge own{1, Rect(400, 100, 500, 300), 0.5};
    for (const bool justLanded : {false, true}) {
        Pet pet = makePet();
        wakeUp(pet);
        const double x = 650;
        const Ledge front{2, Rect(350, 0, 600, 700), 0.5};   // covers the pet's whole body
        // The list runs front to back, so the covering window must come first; behind the pet's
        // own window it would hide nothing.
        standOn(pet, {front, own}, own, Footing::lower, x);
        pet.remaining = 30;
        pet.quietUntil = pet.pose.t + 100;
        if (justLanded) pet.landedAt = pet.pose.t;
        // Being hidden normally has to last 2.5 s. The first run stops at 147 frames, 2.45 s, and
        // the further 6 frames reach 2.55 s, so the limit is bracketed without landing on it. Just
        // after a landing, one frame is enough.
        run(pet, justLanded ? kFrame : 2.45);
        if (!justLanded) {
            EXPECT_EQ(pet.footing, Footing::lower) << "not yet at 2.45 s";
            run(pet, 0.1);
        }
        EXPECT_EQ(pet.activity, Activity::fall) << (justLanded ? "at once after a landing" : "after 2.5 s");
    }
}

TEST(PetFrame, ToyPlaySkipsTheDispatch) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.activity = Activity::sit;
    // The activity has already run out, so the dispatch would replace it on the very next tick.
    // That sit survives 30 frames shows the toy holds the dispatch back, and the tick after the
    // toy is released moves on to rest.
    pet.remaining = -1;
    pet.quietUntil = pet.pose.t + 100;   // no solo play in between
    pet.usingToy = true;
    run(pet, 0.5);
    EXPECT_EQ(pet.activity, Activity::sit);
    pet.usingToy = false;
    pet.tick(kFrame, kAway, false);
    EXPECT_EQ(pet.activity, Activity::rest);
}

TEST(PetFrame, OutsideTheFloorSpanMovesOnlyBack) {
    for (const double dir : {1.0, -1.0}) {
        Pet pet = makePet();
        wakeUp(pet);
        const double x0 = pet.floorSpan().upper + 50;
        pet.center.x = x0;
        pet.activity = Activity::roam;
        // The pet starts 50 points beyond the right end of the span. With dir 1 the goal lies 100
        // points further out and the pet must not move at all; with dir -1 it lies 50 points
        // inside the end, and walking there is allowed.
        pet.goal = Point{x0 + dir * 100, pet.center.y};
        pet.facing = dir;
        pet.pose.turn = dir;
        pet.onFloorTime = 1;
        run(pet, 1);
        if (dir > 0) {
            EXPECT_EQ(pet.center.x, x0);
        } else {
            EXPECT_LT(pet.center.x, x0);
        }
    }
}

// ---- Walking ---------------------------------------------------------------------------

// A pet set to walk far to the right, already turned and gathered.
Pet walker(double scale, Activity activity, double distance = 900) {
    // Starting at the left end of the floor leaves the longest walk to the right. Facing, turn and
    // floor time are all preset because a pet that still has to turn does not advance, which would
    // spoil the speed checks.
    Pet pet = makePet(7, testing::kScreen, scale);
    wakeUp(pet);
    pet.center.x = pet.floorSpan().lower;
    pet.activity = activity;
    pet.facing = 1;
    pet.pose.turn = 1;
    pet.onFloorTime = 1;
    pet.goal = Point{pet.center.x + distance, pet.center.y};
    return pet;
}

TEST(PetWalk, CruisingSpeedByActivity) {
    // Two scales tell apart the speeds that grow with the pet from those fixed in points. Roaming
    // gives 60.48 at 0.56 and 86.4 at 0.8, while following and going home give the same speed at
    // both.
    for (const double s : {0.56, 0.8}) {
        const struct {
            const char* what;
            Activity activity;
            double distance;
            std::function<void(Pet&)> setup;
            double speed;
        } cases[] = {
            {"roam", Activity::roam, 900, [](Pet&) {}, 108 * s},
            {"roam to an excursion", Activity::roam, 900, [](Pet& p) { p.excursion = Excursion{}; }, 184 * s},
            {"quiet roam to an excursion", Activity::roam, 900,
             [](Pet& p) {
                 p.excursion = Excursion{};
                 p.activityLevel = ActivityLevel::quiet;
             },
             134 * s},
            {"chase outing", Activity::roam, 900, [](Pet& p) { p.outing = Outing::chase; }, 184 * s},
            {"summoned surge", Activity::roam, 900,
             [](Pet& p) {
                 p.summoned = true;
                 p.approachTravel = 200;
             },
             247 * s},
            {"follow, near", Activity::follow, 120, [](Pet&) {}, 228},
            {"follow, far", Activity::follow, 900, [](Pet&) {}, 335},
            {"follow a shake", Activity::follow, 900, [](Pet& p) { p.shakeAim = p.center; }, 176 * s},
            {"feed", Activity::feed, 900, [](Pet&) {}, 175 * s},
            {"home", Activity::home, 900, [](Pet&) {}, 185},
        };
        for (const auto& c : cases) {
            Pet pet = walker(s, c.activity, c.distance);
            c.setup(pet);
            // The pet already moves at the expected speed, so a single step must leave it
            // unchanged; a higher or lower cruising speed would pull it away. Braking does not
            // interfere even at the shortest distance: 120 points at scale 0.56 still allow sqrt(2
            // * 660 * 0.56 * 120), about 298, above the 228 of a near follow.
            pet.speed = c.speed;
            pet.move(kFrame, *pet.goal, kAway, false);
            EXPECT_DOUBLE_EQ(pet.speed, c.speed) << c.what << " at scale " << s;
        }
    }
}

TEST(PetWalk, BrakesToStopOnTheGoal) {
    Pet pet = walker(kScale, Activity::home, 260);
    // A copy, because move clears pet.goal on arrival and the checks after the loop still need the
    // point.
    const Point goal = *pet.goal;
    for (int i = 0; i < 600 && pet.goal; ++i) {
        // Taken before the step, while the speed is read after it, hence the slack of 2 * 660 *
        // 0.8 / 60 = 17.6 points per second. From the 185 of going home, the curve starts to bind
        // about 32 points before the goal.
        const double dist = std::fabs(goal.x - pet.center.x);
        pet.move(kFrame, goal, kAway, false);
        // Braking lags the ideal curve by the frames it takes to shed speed.
        EXPECT_LE(pet.speed, std::sqrt(2 * 660 * kScale * dist) + 2 * 660 * kScale * kFrame);
    }
    EXPECT_FALSE(pet.goal);
    // Exact equality: the last step puts the pet on the goal itself rather than somewhere within
    // the arrival distance.
    EXPECT_EQ(pet.center, goal);
    EXPECT_EQ(pet.speed, 0);
}

TEST(PetWalk, TurnsBeforeSettingOff) {
    Pet pet = walker(kScale, Activity::roam);
    pet.pose.turn = -1;
    pet.facing = -1;
    const Point start = pet.center;
    pet.move(kFrame, *pet.goal, kAway, false);
    EXPECT_EQ(pet.center, start);
    EXPECT_EQ(pet.pose.pivot, 1);
    EXPECT_EQ(pet.pose.turnProgress, 0) << "facing exactly the other way";

    // This pet faces away from its goal as well, yet the goal is cleared in one step. Arrival has
    // to be decided before turning, or the pet would pivot for half a point.
    Pet close = walker(kScale, Activity::roam, 0.5);
    close.pose.turn = -1;
    close.move(kFrame, *close.goal, kAway, false);
    EXPECT_FALSE(close.goal) << "a goal within 0.7 points is reached at once";
}

TEST(PetWalk, HeldStillByEatingOrSitting) {
    // Each weight is tried alone through a pointer to member, so any one of the three at 0.5 is
    // enough to hold the pet although its goal and activity call for walking.
    for (double Pose::*weight : {&Pose::meal, &Pose::seated, &Pose::roll}) {
        Pet pet = walker(kScale, Activity::roam);
        pet.pose.*weight = 0.5;
        const Point start = pet.center;
        pet.move(kFrame, *pet.goal, kAway, false);
        EXPECT_EQ(pet.center, start);
        EXPECT_EQ(pet.speed, 0);
    }
}

TEST(PetWalk, BoardArrivalForAnotherWindowSettles) {
    // The goal is 0.3 points away, so this single step is the arrival. Boarding names window 99
    // while the focus is window 5, and the mismatch ends in a plain stop on the Dock with 2.7 s of
    // quiet.
    Pet pet = walker(kScale, Activity::roam, 0.3);
    pet.focus = Ledge{5, Rect(300, 0, 400, 300), 0.5};
    pet.arrival = Arrival::board(99);
    pet.move(kFrame, *pet.goal, kAway, false);
    EXPECT_EQ(pet.activity, Activity::idle);
    EXPECT_EQ(pet.footing, Footing::dock);
    EXPECT_DOUBLE_EQ(pet.quietUntil, pet.pose.t + 2.7);
}

TEST(PetWalk, StalkEndsInAPounceOrAProbe) {
    const auto stalker = [] {
        Pet pet = walker(kScale, Activity::follow, 0.3);
        pet.pose.crawl = 0.6;
        return pet;
    };
    const auto prey = [](const Pet& pet) { return pet.center + Point{100 * pet.scale, 0}; };
    {
        Pet pet = stalker();
        // Force the draw last, right before move: anything else that draws from the stream in
        // between would use up the chosen value.
        forceNextUnit(pet, 0.0);   // chooseHunt says yes
        const Point mouse = prey(pet);
        pet.move(kFrame, *pet.goal, mouse, true);
        ASSERT_TRUE(pet.hunt);
        EXPECT_EQ(pet.hunt->aim, mouse);
        EXPECT_FALSE(pet.hunt->quick);
        EXPECT_DOUBLE_EQ(pet.nextHunt, pet.pose.t + 5);
        EXPECT_EQ(pet.activity, Activity::rest);
        EXPECT_DOUBLE_EQ(pet.lowering.x, 0.6) << "it stays low";
    }
    for (const double u : {0.1, 0.9}) {
        Pet pet = stalker();
        // With the hunt barred until later, the forced value goes to the probe's own draw. 0.1
        // lies below 0.42 and sets probeAt to 0.28 s from now; 0.9 does not, and probeAt keeps its
        // -10.
        pet.nextHunt = pet.pose.t + 10;   // no pounce, and no draw for it
        forceNextUnit(pet, u);
        pet.move(kFrame, *pet.goal, prey(pet), true);
        EXPECT_FALSE(pet.hunt);
        EXPECT_EQ(pet.probeAt, u < 0.42 ? pet.pose.t + 0.28 : -10) << u;
    }
}

// ---- Reactions and timed activities ----------------------------------------------------

Reaction reaction(Response kind, Stimulus event = Stimulus::pointer, std::optional<Point> point = std::nullopt) {
    // The second field is the time the reaction falls due, which does not matter when respond is
    // called directly. The 1.5 is its length in seconds and gives the t + 1.5 expected of a
    // glance.
    return Reaction{kind, 0, 1.5, event, point};
}

TEST(PetReactions, GlanceWithoutAPointLooksBehindAndUp) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.respond(reaction(Response::glance, Stimulus::windowGone), kAway);
    const double s = pet.scale;
    EXPECT_EQ(*pet.focusPoint, (pet.center + Point{160 * s, 80 * s})) << "facing left, behind is right";
    EXPECT_DOUBLE_EQ(pet.lookUntil, pet.pose.t + 1.5);
}

TEST(PetReactions, FollowWalksPartWayTowardThePointer) {
    const double s = kScale;
    const struct {
        double dx;
        std::optional<double> step;
        double room = 1000;   // from the pet to the end of its range
    } cases[] = {{100 * s, std::nullopt},      {136 * s, std::nullopt},       {-400 * s, -181.44 * s},
                 {400 * s, 181.44 * s},        {160 * s, 66 * s},            {400 * s, std::nullopt, 25 * s}};
    // No step means the pointer is too close, as at 136 units, or the range ends too soon, as with
    // 25 units of room. Otherwise the pet covers only part of the way: 181.44 of 400 units, and 66
    // of 160.
    for (const auto& c : cases) {
        Pet pet = makePet();
        wakeUp(pet);
        // The default room of 1000 stands for "no limit" and puts the pet in mid-screen. A smaller
        // value places it that far from the right end of its range: 25 units are 20 points.
        pet.center.x = c.room < 1000 ? pet.range().upper - c.room : pet.screen.midX();
        const Point mouse = pet.center + Point{c.dx, 50};
        pet.respond(reaction(Response::follow), mouse);
        if (!c.step) {
            EXPECT_FALSE(pet.goal) << c.dx;
        } else {
            ASSERT_TRUE(pet.goal) << c.dx;
            EXPECT_NEAR(pet.goal->x - pet.center.x, *c.step, 1e-9) << c.dx;
            EXPECT_EQ(pet.activity, Activity::follow);
        }
    }
}

TEST(PetReactions, SwipeUnderALowCeilingOnlyTurnsTheHead) {
    Pet pet = makePet();
    wakeUp(pet);
    const Ledge high{1, Rect(300, 740, 600, 100), 0.5};
    standOn(pet, {high}, high, Footing::lower, 500);
    ASSERT_TRUE(pet.lowCeiling());
    // The same reaction is also left pending, so the check below can see that respond clears it
    // even when the ceiling leaves no room for the swipe itself.
    pet.pending = reaction(Response::swipe, Stimulus::near);
    pet.respond(reaction(Response::swipe, Stimulus::near), pet.center + Point{50, 0});
    EXPECT_FALSE(pet.pending);
    EXPECT_EQ(pet.tapTime, pet.pose.t);
    EXPECT_EQ(pet.wave, 0) << "no scare";
}

TEST(PetReactions, SpinEndsAfterTwoTurns) {
    Pet pet = makePet();
    wakeUp(pet);
    // The turn is dated back by its whole length, so one call reaches the end. The angle stops at
    // 4 pi, two whole turns, which leaves the pet facing as it did before.
    pet.turnAt = pet.pose.t - 2.12;
    pet.turnInPlace(2.12);
    EXPECT_DOUBLE_EQ(pet.pose.whirlWeight, 0);
    EXPECT_DOUBLE_EQ(pet.pose.whirl, 4 * std::numbers::pi);
    EXPECT_EQ(pet.activity, Activity::rest);
    EXPECT_FALSE(pet.turnAt);
    EXPECT_DOUBLE_EQ(pet.quietUntil, pet.pose.t + 4.5);
}

TEST(PetReactions, PendingReactionWaitsForSpinsReachesAndWalls) {
    const auto blocked = [](const std::function<void(Pet&)>& setup) {
        Pet pet = makePet();
        wakeUp(pet);
        pet.remaining = 30;
        // The reaction is due at once, so a single tick would carry it out. The empty setup below
        // confirms this; without that case, the blocked results would prove nothing about their
        // setups.
        pet.pending = Reaction{Response::wash, pet.pose.t, 1, Stimulus::bored, std::nullopt};
        setup(pet);
        pet.tick(kFrame, kAway, false);
        return pet.pending.has_value();
    };
    EXPECT_FALSE(blocked([](Pet&) {}));
    EXPECT_TRUE(blocked([](Pet& p) { p.turnAt = p.pose.t; }));
    EXPECT_TRUE(blocked([](Pet& p) { p.tease.started = p.pose.t; }));
    EXPECT_TRUE(blocked([](Pet& p) { p.climbDelay = 1; }));
    // A cue for a window the pet is not on is dropped without a walk (a walk would stop the pet).
    EXPECT_TRUE(blocked([](Pet& p) { p.buffered = Cue{99u, Point{}, std::nullopt, 0}; }));
    EXPECT_TRUE(blocked([](Pet& p) { p.hunt = Hunt{}; }));
}

TEST(PetReactions, QuietSleeperRestsInsteadOfStretching) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.activityLevel = ActivityLevel::quiet;
    pet.activity = Activity::sleep;
    // Less than one frame is left, so the sleep ends within the next tick.
    pet.remaining = 0.001;
    pet.tick(kFrame, kAway, false);
    EXPECT_EQ(pet.activity, Activity::rest);
    EXPECT_EQ(pet.remaining, 8.0);

    Pet active = makePet();
    wakeUp(active);
    active.activity = Activity::sleep;
    active.remaining = 0.001;
    active.tick(kFrame, kAway, false);
    EXPECT_EQ(active.activity, Activity::stretch);
}

TEST(PetReactions, RestWithAPendingReactionDoesNotSitUp) {
    for (const bool withPending : {true, false}) {
        Pet pet = makePet();
        wakeUp(pet);
        pet.daily.night = true;   // may not roam: the pet picks between sitting and boredom
        pet.activity = Activity::rest;
        pet.remaining = 0.001;
        pet.touchUntil = pet.pose.t + 100;
        // Due only in 50 s, so the reaction does not run in this frame; its mere presence must
        // keep the pet lying down.
        if (withPending) pet.pending = Reaction{Response::wash, pet.pose.t + 50, 1, Stimulus::bored, std::nullopt};
        const std::uint64_t before = pet.state;
        pet.tick(kFrame, kAway, false);
        std::uint64_t stream = before;
        // Moves the copy on by exactly one draw. Equal states then mean that the pet drew once,
        // for its new rest time, and a different state means that the choice consumed the stream
        // too.
        lcgDraw(stream);
        if (withPending) {
            EXPECT_EQ(pet.activity, Activity::rest);
            EXPECT_EQ(pet.state, stream) << "only the new rest time is drawn";
        } else {
            EXPECT_NE(pet.state, stream) << "the choice between sitting and boredom is drawn";
        }
        EXPECT_GE(pet.remaining, 9);
    }
}

TEST(PetReactions, FishingOverTheEdge) {
    Pet pet = makePet();
    wakeUp(pet);
    const Ledge own{1, Rect(300, 300, 700, 300), 0.5};
    standOn(pet, {own}, own, Footing::lower, 600);
    pet.activity = Activity::rest;
    pet.remaining = 30;
    pet.quietUntil = pet.pose.t + 100;
    pet.lowering = Spring{1, 0};
    pet.pose.lie = 1;
    pet.facing = 1;
    const double s = pet.scale;
    Point mouse = pet.center + Point{50 * s, -120 * s};
    // The anchor starts at the pointer, so the first frame adds 6.25 units of movement and not the
    // jump from wherever the anchor was. After three frames that makes 18.75, the first sum to
    // pass 17, which dates the first swipe.
    pet.anchor = mouse;
    int swipes = 0;
    double fishedAt = -1;
    for (int i = 0; i < 12; ++i) {
        // Four frames right and four left keep the pointer within 20 points of its start, so it
        // stays below the pet while the distance adds up: 12 frames make 75 units, enough for four
        // swipes.
        mouse.x += i % 8 < 4 ? 5 : -5;   // 6.25 pet units a frame, to and fro below the pet
        const double before = pet.fishingUntil;
        pet.tick(kFrame, mouse, true);
        // Each swipe moves this deadline, so a change across one tick marks a swipe.
        if (pet.fishingUntil != before) {
            ++swipes;
            if (fishedAt < 0) fishedAt = pet.pose.t;
        }
    }
    EXPECT_EQ(swipes, 4) << "one swipe per 17 units";
    EXPECT_NEAR(fishedAt, 100 + 3 * kFrame, 1e-9);
    EXPECT_GT(pet.pose.fish, 0.2);
}

TEST(PetReactions, PlayJumpLandsAndEnds) {
    Pet pet = makePet();
    wakeUp(pet);
    ASSERT_TRUE(pet.playAbove(pet.center + Point{0, 150 * pet.scale}));
    ASSERT_TRUE(pet.play);
    // Copied while the jump exists, because pet.play is empty once the loop is done and its times
    // are needed for the limit below.
    const PlayJump jump = *pet.play;
    double time = 0;
    bool landed = false;
    // The 3 s cap keeps a jump that never ends from hanging the test; the checks after the loop
    // would then fail instead.
    while (pet.play && time < 3) {
        pet.tick(kFrame, kAway, false);
        time += kFrame;
        if (pet.drop > 0.4) landed = true;
    }
    EXPECT_TRUE(landed);
    EXPECT_FALSE(pet.play);
    EXPECT_LE(time, jump.prep + jump.duration + 0.18 + kFrame + 1e-9);
    EXPECT_EQ(pet.pose.pounce, 0);
}

}  // namespace
}  // namespace quillbox
