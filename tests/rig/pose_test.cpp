/*
 * Pins the pose's default values and the few values it computes from its fields. Other code sets a
 * handful of fields and relies on the rest, so a changed default alters poses that do not mention
 * it. The computed values are checked at the ends of their ranges and where two fields compete.
 */
#include "rig/pose.h"

#include <gtest/gtest.h>

#include <numbers>

#include "model/math.h"

using namespace quillbox;

TEST(Pose, DefaultsAreTheRestingPet) {
    const Pose p;
    EXPECT_EQ(p.cycle, 88);
    EXPECT_EQ(p.gripDirection, (Point{0, 1}));
    EXPECT_EQ(p.floorGap, 200);
    EXPECT_EQ(p.turn, -1);
    EXPECT_EQ(p.side, 1);
    EXPECT_EQ(p.tailLag, -1);
    EXPECT_EQ(p.sweepSide, 1);
    EXPECT_EQ(p.fishX, 52);
    EXPECT_FALSE(p.gait.feet.has_value());
    EXPECT_FALSE(p.contact.has_value());
    EXPECT_EQ(p.expression, EyeExpression());
    EXPECT_EQ(p.expression.peekSide, 1);
    EXPECT_EQ(p.expression.blink, 0);

    for (double zero : {p.t, p.stride, p.walk, p.fall, p.meal, p.seated, p.yaw, p.nod, p.nap, p.lie, p.wall, p.air,
                        p.pitch, p.pounce, p.huntReach, p.whirl, p.whirlWeight, p.typing, p.balance, p.curlUp,
                        p.testPaw, p.dizzy, p.launchStance, p.gaze.x, p.gaze.y, p.huntSpot.x, p.huntSpot.y})
        EXPECT_EQ(zero, 0);
}

TEST(Pose, DesignatedInitialisersKeepTheOtherDefaults) {
    // Designated initialisers must follow the order of declaration, so moving yaw after turn in
    // Pose would stop this from compiling.
    const Pose p{.walk = 1, .yaw = -0.6, .turn = 1};
    EXPECT_EQ(p.walk, 1);
    EXPECT_EQ(p.yaw, -0.6);
    EXPECT_EQ(p.turn, 1);
    EXPECT_EQ(p.cycle, 88);
    EXPECT_EQ(p.tailLag, -1);
    const EyeExpression e{.curious = 0.5, .glance = -1};
    EXPECT_EQ(e.peekSide, 1);
}

TEST(Pose, ComputedValues) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        Pose pose;
        double backView, fruitLift;
        Point fruitCenter;
    };
    // A fall cancels the back view that a wall gives, and a whirl shows the back at half a turn
    // but not at its start. The fruit stays at (-60, 165) until the meal passes 0.38.
    const Case cases[] = {
        {"default", Pose(), 0, 0, {-60, 165}},
        {"wall", Pose{.wall = 1}, 1, 0, {-60, 165}},
        {"falling off a wall", Pose{.fall = 1, .wall = 1}, 0, 0, {-60, 165}},
        {"half a whirl", Pose{.whirl = pi, .whirlWeight = 1}, 1, 0, {-60, 165}},
        {"whirl start", Pose{.whirl = 0, .whirlWeight = 1}, 0, 0, {-60, 165}},
        {"meal below the lift", Pose{.meal = 0.38}, 0, 0, {-60, 165}},
        {"full meal", Pose{.meal = 1}, 0, 1, {-23, 144}},
        {"full meal facing right, biting", Pose{.meal = 1, .bite = 1, .turn = 1}, 0, 1, {15, 128}},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.pose.backView(), c.backView) << c.name;
        EXPECT_DOUBLE_EQ(c.pose.fruitLift(), c.fruitLift) << c.name;
        EXPECT_DOUBLE_EQ(c.pose.fruitCenter().x, c.fruitCenter.x) << c.name;
        EXPECT_DOUBLE_EQ(c.pose.fruitCenter().y, c.fruitCenter.y) << c.name;
    }
    // Halfway through the lift the fruit is halfway along its path.
    const Pose half{.meal = 0.38 + 0.31};
    EXPECT_DOUBLE_EQ(half.fruitLift(), 0.5);
    EXPECT_DOUBLE_EQ(half.fruitCenter().x, -41.5);
}
