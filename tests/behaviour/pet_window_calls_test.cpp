/*
 * Checks how clicks draw the pet toward a point or a window. A click earns a walking credit, and
 * comeHere() turns it into a lure the pet walks at once, a pursuit of a window, or a cue buffered
 * until it can act. pursueWindow() then advances the pursuit one step per call, using up its
 * attempts and walk balance until the pet arrives, the window is gone or the call counts as
 * missed. The tests set windows, focus, footing and call by hand, run a step and read the fields
 * back. They move the clock themselves through pose.t, so steps that wait for a ready time need it
 * advanced first.
 */
#include "behaviour/pet.h"

#include <gtest/gtest.h>

#include "pet_fixture.h"

using namespace quillbox;
using namespace quillbox::testing;

namespace {

// Distances below are written in multiples of s. At 0.8 the basic credit of 216 s is 172.8 points.
constexpr double s = kScale;
const Ledge kWin{7, Rect(300, 200, 600, 400)};   // bottom stand 267.2, not boardable

Pet awake(double x = 700) {
    Pet pet = makePet();
    wakeUp(pet);
    pet.center.x = x;
    return pet;
}

// Builds a call as a first invitation would leave it, with the basic credit to walk. The point is
// relative to the window's origin, and a ready time of 0 is already past on the pet's clock, so
// pursueWindow() acts at once.
WindowCall callTo(const Ledge& w, Point relative, double ready = 0) {
    WindowCall call;
    call.window = w.id;
    call.relative = relative;
    call.ready = ready;
    call.walkBalance = 216 * s;
    call.invitedAt = ready;
    return call;
}

}  // namespace

TEST(PetInvitation, CreditGrowsWithQuickRepetitions) {
    Pet pet = awake();
    struct Step {
        double at, x;
        bool continuing;
        double credit;   // in s
    };
    // Each quick repetition adds 28 s to the basic 216 s. The pet stands at x 700, and four things
    // start the count anew: a gap of 0.7, a click at 600 on its other side, the return to 800, and
    // a call that is not continuing.
    const Step steps[] = {
        {100, 800, true, 216}, {100.5, 800, true, 244}, {101, 800, true, 272}, {101.7, 800, true, 216},
        {102.2, 600, true, 216}, {102.7, 800, true, 216}, {103.2, 800, false, 216}, {103.7, 800, true, 244},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        pet.pose.t = step.at;
        EXPECT_NEAR(pet.invitationCredit({step.x, 100}, std::nullopt, step.continuing), step.credit * s, 1e-9);
    }
    EXPECT_NEAR(pet.invitationCredit({800, 100}, 3, true), 216 * s, 1e-9) << "another window starts anew";
    // Eight repetitions, each 0.5 apart and so quick enough to count, overshoot the cap on
    // purpose: 216 + 6 * 28 = 384.
    for (int i = 0; i < 8; ++i) {
        pet.pose.t += 0.5;
        pet.invitationCredit({800, 100}, 3, true);
    }
    EXPECT_EQ(pet.lastInvitation->streak, 6);
    EXPECT_NEAR(pet.invitationCredit({800, 100}, 3, true), 384 * s, 1e-9) << "at most six repetitions count";
}

TEST(PetInvitation, LureIsCutByTheCreditAndExtendedByMore) {
    Pet pet = awake(300);
    // The point lies 500 s = 400 away, but the credit pays for 172.8, so the goal is 472.8.
    pet.comeHere({300 + 500 * s, 300}, false, std::nullopt);
    EXPECT_EQ(pet.activity, Activity::roam);
    EXPECT_NEAR(pet.goal->x, 300 + 216 * s, 1e-9);
    EXPECT_TRUE(pet.holdForLure);
    EXPECT_TRUE(pet.summoned);

    pet.center.x = 400;   // part of the way walked
    pet.pose.t += 0.5;
    pet.comeHere({300 + 500 * s, 300}, true, std::nullopt);
    // From 400 there are 72.8 left of the first walk. With the second credit of 195.2 the goal
    // becomes 668, still short of the 700 asked for. Without the remainder, a click made during a
    // walk would cost the pet distance it had already been granted.
    const double stillToWalk = 300 + 216 * s - 400;
    EXPECT_NEAR(pet.goal->x, 400 + 244 * s + stillToWalk, 1e-9) << "the new credit plus the distance still to walk";
    EXPECT_TRUE(pet.holdForLure);
    EXPECT_EQ(pet.briskUntil, pet.pose.t + 1.45);
}

TEST(PetInvitation, OnTheDockChasesOrLures) {
    const Ledge behind{9, Rect(0, 500, 200, 200)};
    struct Case {
        const char* why;
        Ledge front;
        bool second;
        bool chase;
    };
    // The near sill lies 28.8 inside the window's left edge. From x 700 a window at 800 gives
    // 128.8 to walk, within 172.8, while one at 1000 gives 328.8, beyond it.
    const Case cases[] = {
        {"the near sill is within 216 s: lure and board", Ledge{1, Rect(800, 40, 400, 300)}, true, false},
        {"the near sill is farther: chase", Ledge{1, Rect(1000, 40, 400, 300)}, true, true},
        {"with a single window the pet lures however far", Ledge{1, Rect(1000, 40, 400, 300)}, false, false},
        {"a window that cannot be boarded is chased", Ledge{1, Rect(800, 150, 400, 300)}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pet pet = awake();
        pet.windows = c.second ? std::vector<Ledge>{c.front, behind} : std::vector<Ledge>{c.front};
        pet.focus = c.front;
        pet.comeHere({1100, 200}, false, std::nullopt);
        EXPECT_EQ(pet.pursuit.has_value(), c.chase);
        if (c.chase) {
            EXPECT_EQ(pet.pursuit->attempts, 16);
            // The aim is kept relative to the window, so it stays on the same spot when the window
            // moves.
            EXPECT_NEAR(pet.pursuit->relative.x, 1100 - c.front.frame.minX(), 1e-9);
            EXPECT_EQ(pet.pursuit->ready, pet.pose.t + 0.3);
        } else {
            EXPECT_EQ(pet.activity, Activity::roam);
            if (c.front.frame.minY() < 100) {
                EXPECT_EQ(pet.arrival, Arrival::board(1));
            }
        }
    }
}

TEST(PetInvitation, RepeatedClicks) {
    Pet pet = awake();
    pet.windows = {kWin};
    pet.focus = kWin;
    pet.pursuit = callTo(kWin, {100, 100});
    // The same spot as the call's aim: the window's origin (300, 200) plus (100, 100).
    const Point aim{400, 300};
    // The route continues within 20 s = 16 points of the old aim; 15 and 17 stand on either side
    // of that.
    EXPECT_TRUE(pet.continuesRoute(aim + Point{15, 0}, kWin));
    EXPECT_FALSE(pet.continuesRoute(aim + Point{17, 0}, kWin));
    EXPECT_FALSE(pet.repeatsProbe(aim, kWin)) << "the call is neither inspecting nor missed";
    pet.pursuit->inspectingSince = pet.pose.t;
    // A repeated probe is allowed more room, 50 s = 40 points, but needs a call that is inspecting
    // or was missed.
    EXPECT_TRUE(pet.repeatsProbe(aim + Point{0, 39}, kWin));
    EXPECT_FALSE(pet.repeatsProbe(aim + Point{0, 41}, kWin));
    // With the call gone, only the missed window can still make the click a repetition.
    pet.pursuit = std::nullopt;
    pet.missedWindow = MissedWindow{7, {100, 100}, 1, pet.pose.t - 3.9, 2};
    EXPECT_TRUE(pet.repeatsProbe(aim + Point{39, 0}, kWin));
    pet.missedWindow->last = pet.pose.t - 4;
    EXPECT_FALSE(pet.repeatsProbe(aim + Point{39, 0}, kWin)) << "a missed call counts for 4 s";
}

TEST(PetInvitation, KeepingReplacingAndTurningAway) {
    const Ledge dockFront{1, Rect(0, 700, 200, 100)};
    Pet pet = awake();
    pet.windows = {dockFront, kWin};
    pet.focus = dockFront;
    // The attempts and balance differ from a new call's values, so a kept call can be told from a
    // fresh one.
    WindowCall old = callTo(kWin, {100, 100});   // aim at x 400, left of the pet
    old.attempts = 5;
    old.walkBalance = 50;
    pet.pursuit = old;

    // Each case works on its own copy, so no outcome leaks into the next.
    Pet same = pet;
    ASSERT_TRUE(same.chaseWindow({350, 300}, kWin, false));
    EXPECT_EQ(same.pursuit->attempts, 5) << "the same side keeps the call";
    // The new credit is added to what was left: 50 + 172.8 = 222.8.
    EXPECT_NEAR(same.pursuit->walkBalance, 50 + 216 * s, 1e-9);
    EXPECT_TRUE(same.pursuit->continuing);

    Pet other = pet;
    ASSERT_TRUE(other.chaseWindow({800, 300}, kWin, false));
    EXPECT_EQ(other.pursuit->attempts, 16) << "the other side of the pet starts a fresh call";
    EXPECT_NEAR(other.pursuit->walkBalance, 216 * s, 1e-9);
    EXPECT_NEAR(other.pursuit->relative.x, 500, 1e-9);

    Pet turning = pet;
    // While the pet is turning away, the click is accepted, yet neither the call nor the turn
    // changes, even for a point on the other side.
    turning.turnAt = turning.pose.t;
    ASSERT_TRUE(turning.chaseWindow({800, 300}, kWin, false));
    EXPECT_EQ(turning.pursuit, old);
    EXPECT_EQ(turning.turnAt, turning.pose.t);

    Pet moved = pet;
    // The id matches but the frame is one point off, so the window is refused; a caller has to
    // pass the ledge exactly as the list holds it.
    EXPECT_FALSE(moved.chaseWindow({800, 300}, Ledge{7, Rect(301, 200, 600, 400)}, false))
        << "only the window as listed";
}

TEST(PetInvitation, BufferedCuesAddUpOnOneSide) {
    Pet pet = awake();
    // In the air the pet cannot follow a click, so comeHere() stores a cue instead of setting a
    // goal.
    pet.footing = Footing::air;
    pet.activity = Activity::leap;
    pet.comeHere({900, 300}, false, std::nullopt);
    ASSERT_TRUE(pet.buffered);
    EXPECT_FALSE(pet.buffered->id);
    EXPECT_NEAR(pet.buffered->distance, 216 * s, 1e-9);
    // Even at the basic credit, eleven cues would add up to 1900.8 points, which is why the cap is
    // needed.
    for (int i = 0; i < 10; ++i) pet.comeHere({900, 300}, false, std::nullopt);
    EXPECT_EQ(pet.buffered->distance, pet.screen.width()) << "at most the screen's width";
    pet.comeHere({500, 300}, false, std::nullopt);
    EXPECT_NEAR(pet.buffered->distance, 216 * s, 1e-9) << "the other side replaces it";
    EXPECT_EQ(pet.buffered->point, (Point{500, 300}));

    // The landing is set by hand, since replayCue() needs a pet that can walk. It uses the cue up
    // and sets a goal of 700 - 172.8 = 527.2, short of the 500 asked for.
    pet.footing = Footing::dock;
    pet.activity = Activity::idle;
    pet.replayCue();
    EXPECT_FALSE(pet.buffered);
    EXPECT_EQ(pet.activity, Activity::roam);
    EXPECT_NEAR(pet.goal->x, 700 - 216 * s, 1e-9) << "as far as the cue's credit goes";
}

TEST(PetInvitation, UnderALowCeilingANearLureOnlyLooks) {
    const Ledge high{3, Rect(300, 350, 600, 400)};   // top stand 817.2, above the bounds' top
    Pet pet = awake();
    standOn(pet, {high}, high, Footing::upper, 600);
    ASSERT_TRUE(pet.lowCeiling());
    // Half a point away is too near to be worth a walk under the low ceiling, so the pet just
    // looks. The second lure, 50 away, does start one.
    pet.lure(600.5, std::nullopt, std::nullopt, false, std::nullopt, false);
    EXPECT_FALSE(pet.goal);
    EXPECT_EQ(pet.activity, Activity::idle);
    EXPECT_EQ(pet.lookUntil, pet.pose.t + 1.1);
    EXPECT_EQ(pet.tapTime, pet.pose.t);
    pet.lure(650, std::nullopt, std::nullopt, false, std::nullopt, false);
    EXPECT_EQ(pet.activity, Activity::roam);
    EXPECT_EQ(pet.squeezeSince, std::numeric_limits<double>::infinity());
}

TEST(PetPursuit, EndsWhenTheWindowGoes) {
    Pet pet = awake();
    pet.windows = {kWin};
    pet.focus = kWin;
    pet.pursuit = callTo(Ledge{8, Rect(0, 0, 10, 10)}, {1, 1});
    pet.pursueWindow();
    EXPECT_FALSE(pet.pursuit);
    // An aim of 700 from the left edge is past the window's width of 600, so the call ends though
    // its window is still listed.
    pet.pursuit = callTo(kWin, {700, 100});   // the aim lies outside the window
    pet.pursueWindow();
    EXPECT_FALSE(pet.pursuit);
}

TEST(PetPursuit, OwnStretchEndsTheCallWithAWalk) {
    Pet pet = awake();
    standOn(pet, {kWin}, kWin, Footing::lower, 500);
    pet.pursuit = callTo(kWin, {400, 100});   // aim x 700 on the same stretch
    pet.pursueWindow();
    EXPECT_FALSE(pet.pursuit);
    EXPECT_EQ(pet.activity, Activity::roam);
    // The aim is 200 away and the balance covers 172.8, so the walk stops at 672.8. The call is
    // over all the same, as no leap or climb is left to plan.
    EXPECT_NEAR(pet.goal->x, 500 + 216 * s, 1e-9) << "the call's remaining credit";
}

TEST(PetPursuit, BoardingAtTheScreenBottom) {
    // The two bottoms lie on either side of 0.5. Under it the edge is level enough with the Dock
    // to step onto without a flight; over it the pet has to leap.
    for (const double bottom : {0.4, 0.6}) {
        SCOPED_TRACE(bottom);
        const Ledge w{3, Rect(300, bottom, 600, 300)};
        Pet pet = awake(600);
        pet.windows = {w};
        pet.focus = w;
        pet.pursuit = callTo(w, {300, 200});
        pet.pursueWindow();
        ASSERT_TRUE(pet.pursuit);
        if (bottom < 0.5) {
            EXPECT_EQ(pet.footing, Footing::lower) << "stands on the edge at once";
            EXPECT_FALSE(pet.flight);
        } else {
            ASSERT_TRUE(pet.flight);
            EXPECT_TRUE(pet.flight->kind.is<LeapKind::Board>());
        }
    }
}

TEST(PetPursuit, WalksToTheTakeoffFirst) {
    const Ledge w{3, Rect(300, 50, 600, 300)};
    Pet pet = awake(600);
    pet.windows = {w};
    // Another window has the focus, so the call must find its target by id in the list. The target
    // stays first there, because it is replaced by index below.
    pet.focus = Ledge{9, Rect(0, 0, 1, 1)};
    pet.windows.push_back(*pet.focus);
    pet.pursuit = callTo(w, {300, 200});
    pet.center.x = 200;   // left of the window: the boarding spot is its span's end
    pet.pursueWindow();
    ASSERT_TRUE(pet.pursuit);
    EXPECT_NEAR(pet.goal->x, 328.8, 1e-9);
    ASSERT_TRUE(pet.pursuit->approach);
    EXPECT_NEAR(pet.pursuit->approach->x, 328.8, 1e-9);
    // The whole walk is paid for when it is planned: 328.8 - 200 = 128.8, leaving 44. Planning it
    // also uses one of the 16 attempts.
    EXPECT_NEAR(pet.pursuit->walkBalance, 216 * s - 128.8, 1e-9);
    EXPECT_EQ(pet.pursuit->attempts, 15);

    // The window moves under the walk: the take-off moves by more than 0.5, the walk is
    // abandoned and the distance not walked is credited back.
    pet.center.x = 250;
    // The take-off shifts from 328.8 to 338.8. Of the walk already paid for, 328.8 - 250 = 78.8
    // was not covered and comes back, so the balance is 172.8 less the 50 actually walked.
    pet.windows[0] = Ledge{3, Rect(310, 50, 600, 300)};
    pet.pursueWindow();
    ASSERT_TRUE(pet.pursuit);
    EXPECT_FALSE(pet.goal);
    EXPECT_FALSE(pet.pursuit->approach);
    EXPECT_NEAR(pet.pursuit->walkBalance, 216 * s - 128.8 + 78.8, 1e-9);
    EXPECT_EQ(pet.pursuit->ready, pet.pose.t + 0.1);
}

TEST(PetPursuit, ScoutsInspectsAndMisses) {
    // Too far for any route from the first window, so the pet can only walk toward it and look.
    const Ledge far{4, Rect(1200, 600, 200, 200)};
    Pet pet = awake();
    standOn(pet, {kWin, far}, kWin, Footing::lower, 500);
    pet.pursuit = callTo(far, {100, 100});
    pet.pursueWindow();
    ASSERT_TRUE(pet.pursuit);
    EXPECT_EQ(pet.pursuit->scoutSide, 1.0);
    EXPECT_NEAR(pet.goal->x, 500 + 216 * s, 1e-9) << "toward the end of the stretch, as far as the credit goes";

    // Arrival at the end of the walk: the pet looks toward the target.
    pet.center.x = 871.2;
    // Goal and balance are cleared to stand for a finished walk with its credit spent. settle()
    // then starts the inspection instead of planning another walk.
    pet.goal = std::nullopt;
    pet.pursuit->walkBalance = 0;
    pet.settle();
    ASSERT_TRUE(pet.pursuit);
    EXPECT_EQ(pet.pursuit->inspectingSince, pet.pose.t);
    EXPECT_EQ(pet.pursuit->ready, pet.pose.t + 0.88);

    // The look lasts 0.88, so a step of 0.9 is just past the ready time and the next pursuit step
    // records the miss.
    pet.pose.t += 0.9;
    pet.pursueWindow();
    EXPECT_FALSE(pet.pursuit) << "the first miss never gives up";
    ASSERT_TRUE(pet.missedWindow);
    EXPECT_EQ(pet.missedWindow->count, 1);
    EXPECT_EQ(pet.missedWindow->side, 1);
    EXPECT_EQ(pet.activity, Activity::rest);
}

TEST(PetPursuit, MissesAskOncePerInvitation) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Pet pet = makePet(seed);
        wakeUp(pet);
        standOn(pet, {kWin}, kWin, Footing::shelf, 500);
        WindowCall call = callTo(kWin, {100, 100});
        call.attempts = 0;   // no step left: a pet on a shelf misses at once
        // Three invitations on top of two earlier misses make the pet ask its temper up to three
        // times, with the counts 3, 4 and 5.
        call.invitations = 3;
        call.misses = 2;
        pet.pursuit = call;
        // A copy of the mind repeats the questions in the same order and stops at the first yes.
        // The minds match afterwards only if the pet asked exactly as often.
        Personality expected = pet.mind;
        int asked = 0;
        bool gaveUp = false;
        while (asked < 3 && !gaveUp) gaveUp = expected.frustrated(2 + ++asked);
        pet.pursueWindow();
        EXPECT_EQ(pet.mind, expected);
        EXPECT_EQ(pet.turnAt.has_value(), gaveUp);
        if (gaveUp) {
            ASSERT_TRUE(pet.pursuit) << "the call stays while the pet turns away";
            // The count stops at the question that made it give up, so later invitations are not
            // added. If it never gives up, all three count and the missed window shows 5.
            EXPECT_EQ(pet.pursuit->misses, 2 + asked);
        } else {
            EXPECT_EQ(pet.missedWindow->count, 5);
        }
    }
}

TEST(PetPursuit, ShelfNearTheAimSettlesUntilTheAttemptsAreSpent) {
    Pet pet = awake();
    standOn(pet, {kWin}, kWin, Footing::shelf, 500);
    pet.pursuit = callTo(kWin, {230, 20});   // 70 s from the pet
    int settles = 0;
    // The limit of 40 keeps the test finite should the attempts never run out. Each round moves
    // the clock on by 0.3 so that the call is ready again.
    while (pet.pursuit && settles < 40) {
        pet.pose.t += 0.3;
        pet.pursueWindow();
        if (pet.pursuit) ++settles;
    }
    // Every settle uses one of the call's 16 attempts; the round after the last one ends it as a
    // miss.
    EXPECT_EQ(settles, 16);
    EXPECT_TRUE(pet.missedWindow);
}

TEST(PetInvitation, LuresThatEndInClimbsAndShelves) {
    Pet pet = awake();
    standOn(pet, {kWin}, kWin, Footing::lower, 500);
    pet.climb(kWin);
    EXPECT_EQ(pet.destination, Footing::upper);
    EXPECT_EQ(pet.arrival, Arrival::climb(7));
    EXPECT_EQ(pet.activity, Activity::roam);
    // The goal is the pet's own x: it climbs from where it stands, and the roam only carries the
    // arrival that starts the climb.
    EXPECT_EQ(pet.goal->x, 500);
    Pet elsewhere = awake();
    standOn(elsewhere, {kWin}, kWin, Footing::lower, 500);
    elsewhere.climb(Ledge{8, Rect(0, 0, 300, 300)});
    EXPECT_FALSE(elsewhere.goal) << "only the pet's own window";

    // From the Dock onto a control of a boardable window: board, then climb to the shelf.
    const Ledge low{3, Rect(300, 40, 600, 400)};
    const Rect control(500, 200, 200, 20);
    Pet dock = awake(600);
    dock.windows = {low};
    dock.focus = low;
    // The click is inside the control, which spans 500 to 700 and 200 to 220, so the shelf becomes
    // the destination. Boarding is the first leg, hence the arrival.
    dock.comeHere({600, 210}, false, control);
    EXPECT_EQ(dock.destination, Footing::shelf);
    EXPECT_EQ(dock.localControl, Rect(200, 160, 200, 20)) << "kept relative to the window";
    EXPECT_EQ(dock.arrival, Arrival::board(3));
    EXPECT_FALSE(dock.pursuit) << "a control click never chases";

    // A click outside the control's frame (grown by a point) walks to the x alone.
    Pet beside = awake(600);
    beside.windows = {low};
    beside.focus = low;
    beside.comeHere({600, 300}, false, control);
    EXPECT_EQ(beside.destination, Footing::lower);
    EXPECT_FALSE(beside.localControl);
}

// No route leads on from a boardable window's bottom edge, but one from the Dock does: the
// pet walks along its stretch above the boarding spot, then drops straight to the Dock.
TEST(PetPursuit, GoesDownToBoardFromTheDock) {
    const Ledge low{5, Rect(200, 100, 500, 300)};    // bottom stand 167.2, boardable, walkable to 671.2
    const Ledge far{6, Rect(1000, 60, 300, 300)};    // boardable from the Dock at 1028.8, out of leaping reach
    Pet pet = awake();
    standOn(pet, {low, far}, low, Footing::lower, 450);
    pet.pursuit = callTo(far, {150, 150});
    pet.pursueWindow();
    ASSERT_TRUE(pet.pursuit);
    EXPECT_EQ(pet.footing, Footing::lower);
    EXPECT_NEAR(pet.pursuit->approach->x, 671.2, 1e-9) << "above the boarding spot, as near as the stretch goes";
    // The credit ends the walk at 450 + 172.8 = 622.8, before the approach at 671.2, so the drop
    // has to wait for a later step.
    EXPECT_NEAR(pet.goal->x, 450 + 216 * s, 1e-9) << "as far as the credit goes";
    EXPECT_TRUE(pet.pursuit->visited.empty());

    Pet there = awake();
    // Placed right at the approach, so the first step drops the pet instead of walking.
    standOn(there, {low, far}, low, Footing::lower, 671.2);
    there.pursuit = callTo(far, {150, 150});
    there.pursueWindow();
    ASSERT_TRUE(there.pursuit) << "the call goes on after the drop";
    EXPECT_EQ(there.footing, Footing::air);
    EXPECT_EQ(there.activity, Activity::fall);
    EXPECT_TRUE(there.fallTargets.empty()) << "straight down, catching no window";
    // The window it left is noted as visited, while the walk above, which never left the window,
    // noted nothing.
    EXPECT_EQ(there.pursuit->visited, std::vector<std::uint32_t>{5});
}
