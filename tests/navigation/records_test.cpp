/*
 * Checks the small navigation value types against literal expectations: how far up a lunge is at a
 * given time, when a trip stays within one window, how leap kinds compare, and which x a route
 * step takes off at. The values are built directly, without a terrain or a window list, and the
 * tests share no state.
 */
#include "navigation/excursion.h"
#include "navigation/flight.h"
#include "navigation/grip_jump.h"
#include "navigation/route_step.h"

#include <gtest/gtest.h>

using namespace quillbox;

TEST(GripJump, ReachRisesAndFallsOnlyDownwards) {
    // The duration is 0.5 s throughout. An upward rise ends at 0.28 * 0.5 = 0.14 s, so 0.07 s is
    // its middle; a downward fall begins at 0.5 - 0.32 * 0.5 = 0.34 s, so 0.42 s is halfway down.
    struct Case { double distance, elapsed, expected; const char* why; };
    const Case cases[] = {
        {10, -0.155, 0, "the wind-up has no air yet"},
        {10, 0.14, 1, "an upward lunge is fully up from 28 % on"},
        {10, 0.07, 0.5, "half way up the rise is the smoothstep's middle"},
        {10, 2.0, 1, "past the end an upward lunge stays up"},
        {-10, 0.3, 1, "a downward lunge is up until its last 32 %"},
        {-10, 0.42, 0.5, "and half down in the middle of the fall"},
        {-10, 2.0, 0, "past the end a downward lunge is down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const GripJump jump{c.distance, 0.5, 1184, c.elapsed};
        EXPECT_NEAR(jump.reach(), c.expected, 1e-12);
    }
    // Elapsed and duration are both 0 here, so a plain quotient would be NaN, which never equals
    // 0.
    EXPECT_EQ((GripJump{-1, 0, 1184, 0}).reach(), 0) << "no division by zero";
}

TEST(Excursion, SameWindow) {
    // The frames are equal on purpose: only the id can tell these two windows apart.
    const Ledge a{1, Rect(0, 0, 100, 100)}, b{2, Rect(0, 0, 100, 100)};
    struct Case { std::optional<Ledge> source, target; Footing edge, landing; bool same; const char* why; };
    const Case cases[] = {
        {a, a, Footing::lower, Footing::upper, true, "two edges of one window"},
        {a, b, Footing::lower, Footing::upper, false, "two windows"},
        {std::nullopt, std::nullopt, Footing::lower, Footing::upper, true, "two missing windows are the same"},
        {a, std::nullopt, Footing::lower, Footing::upper, false, "one missing and one present differ"},
        {a, a, Footing::lower, Footing::dock, false, "a trip to the Dock is never within one window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Excursion x;
        x.source = c.source;
        x.edge = c.edge;
        x.target = c.target;
        x.landing = c.landing;
        EXPECT_EQ(x.sameWindow(), c.same);
    }
}

TEST(LeapKind, ComparesCaseAndPayload) {
    const Ledge a{1, Rect(0, 0, 100, 100)};
    EXPECT_EQ(LeapKind::board(3), LeapKind::board(3));
    EXPECT_NE(LeapKind::board(3), LeapKind::board(4));
    // The window is the same on both sides, so the edge alone must make the crossings differ.
    EXPECT_NE(LeapKind::crossing(a, Footing::upper), LeapKind::crossing(a, Footing::lower));
    EXPECT_NE(LeapKind::snack(), LeapKind::toDock());
    EXPECT_TRUE(LeapKind::bound(Footing::upper).is<LeapKind::Bound>());
    EXPECT_EQ(LeapKind::crossing(a, Footing::upper).as<LeapKind::Crossing>()->window, a);
}

TEST(RouteStep, TakeoffIsTheStepsX) {
    // A default ledge is enough, as the takeoff comes from the step's own x.
    EXPECT_EQ((RouteStep{RouteStep::Board{Ledge{}, 12}}).takeoff(), 12);
    EXPECT_EQ((RouteStep{RouteStep::Climb{34}}).takeoff(), 34);
    Crossing crossing;
    crossing.start = 56;
    EXPECT_EQ((RouteStep{RouteStep::Jump{crossing}}).takeoff(), 56);
}
