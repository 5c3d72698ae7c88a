/*
 * Checks the timing of single feet and the body movement built on them. A Contact turns the pose's
 * stride into a phase within one cycle, from which follow travel, swing, lift and weight. A Gait
 * holds four contacts when walking, plus body values that must vanish when the pet is not walking
 * sideways on the ground.
 */
#include "rig/gait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "rig/pose.h"

using namespace quillbox;

namespace {

constexpr double pi = std::numbers::pi;

// Collects twelve fields in eleven slots, since ribTurn and hipTurn enter as their sum.
std::array<double, 11> bodyValues(const Gait& g) {
    return {g.shoulders, g.pelvis, g.rock, g.propel, g.blade, g.withers, g.lumbar, g.haunch,
            g.tailBase, g.tailEnd, g.ribTurn + g.hipTurn};
}

}  // namespace

TEST(Gait, FeetAreAbsentOrFourInOrder) {
    EXPECT_FALSE(Gait().feet.has_value());
    const Gait g(Pose{.walk = 1}, true);
    ASSERT_TRUE(g.feet.has_value());
    const auto& f = *g.feet;
    // The order is rear then front for side -1, then the same for side 1. Code that picks a foot
    // by index depends on it.
    EXPECT_TRUE(f[0].rear && !f[1].rear && f[2].rear && !f[3].rear);
    EXPECT_EQ(f[0].side, -1);
    EXPECT_EQ(f[1].side, -1);
    EXPECT_EQ(f[2].side, 1);
    EXPECT_EQ(f[3].side, 1);
    for (const auto& c : f) EXPECT_FALSE(c.placedX.has_value());
}

TEST(Gait, ContactsAtStrideZero) {
    const Pose pose;  // stride 0, run 0, cycle 88
    const Contact front(pose, false, -1);
    EXPECT_EQ(front.phase, 0);
    EXPECT_EQ(front.weight, 0);
    // The foot lands half a stance ahead of its middle position: 0.64 / 2 * 88 = 28.16. By the end
    // of stance it has moved back to -28.16.
    EXPECT_DOUBLE_EQ(front.travel, 0.32 * 88);
    EXPECT_EQ(front.swing, 0);
    const Contact rear(pose, true, -1);
    EXPECT_DOUBLE_EQ(rear.phase, 0.255);
    // The other side is half a cycle later.
    EXPECT_DOUBLE_EQ(Contact(pose, false, 1).phase, 0.5);
    EXPECT_DOUBLE_EQ(Contact(pose, true, 1).phase, 0.755);
}

TEST(Gait, ContactPhaseWrapsForNegativeStride) {
    // One step backwards from 0: frac, not fmod, keeps the phase in 0...1.
    const Contact c(Pose{.stride = -0.25 * 2 * pi}, false, -1);
    // A stride of -0.25 cycles wraps to 0.75, which is past the stance of 0.64, so the foot is in
    // its swing.
    EXPECT_DOUBLE_EQ(c.phase, 0.75);
    EXPECT_GT(c.swing, 0);
}

TEST(Gait, ContactAtTheEndOfStanceSwings) {
    // The front foot of side -1 with run 0 has stance 0.64; this stride lands exactly on it.
    const Contact c(Pose{.stride = 0.64 * 2 * pi}, false, -1);
    // The checks below mean something only exactly on the boundary, so a phase moved by rounding
    // stops the test here.
    ASSERT_EQ(c.phase, c.stance);
    EXPECT_EQ(c.swing, 0);
    EXPECT_DOUBLE_EQ(c.travel, -0.5 * 0.64 * 88);
    EXPECT_EQ(c.lift, 0);
    EXPECT_EQ(c.weight, 0);
}

TEST(Gait, RestTrackAndClearance) {
    Contact front;
    front.side = 1;
    // The side shifts the resting mark by 9. For -1 a front foot then moves 25 to the left and a
    // rear foot 29 to the right, giving -16 here and 20 below.
    EXPECT_EQ(front.rest(-1), 9 - 25);
    EXPECT_EQ(front.track(1), 34.6);
    EXPECT_DOUBLE_EQ(front.clearance(1), 14.9);
    Contact rear;
    rear.rear = true;
    rear.side = -1;
    EXPECT_EQ(rear.rest(-1), -9 + 29);
    EXPECT_EQ(rear.track(0), -31);
    EXPECT_EQ(rear.clearance(0), 10.5);
}

TEST(Gait, BodyValues) {
    const Pose walking{.stride = 1.3, .walk = 1};
    const Gait g(walking, true);
    EXPECT_NE(g.rock, 0);
    EXPECT_NE(g.pelvis, 0);
    EXPECT_DOUBLE_EQ(g.lumbar, 0.45 * g.shoulders + 0.55 * g.pelvis);
    EXPECT_FALSE(g.finishing);
    EXPECT_EQ(g.tailBase, 0);

    // Facing the viewer, or not walking, the body stays still.
    for (const Pose& still : {Pose{.stride = 1.3, .walk = 1, .turn = 0}, Pose{.stride = 1.3}, Pose{.stride = 1.3, .walk = 1, .wall = 1}}) {
        for (double v : bodyValues(Gait(still, true))) EXPECT_EQ(v, 0);
    }

    // Crawling scales every body value by 0.4.
    Pose crawling = walking;
    crawling.crawl = 1;
    const auto full = bodyValues(g);
    const auto low = bodyValues(Gait(crawling, true));
    for (size_t i = 0; i < full.size(); ++i) EXPECT_NEAR(low[i], 0.4 * full[i], 1e-12) << i;
}

TEST(Gait, ResolveWithoutFeetChangesNothing) {
    Gait g;
    // A value that resolve could not have worked out itself shows that it leaves the body alone
    // when there are no feet, even with walk at 1.
    g.rock = 3;
    g.resolve(Pose{.walk = 1});
    EXPECT_EQ(g.rock, 3);
}
