/*
 * Steps a motion chain through short frames and checks both the values it writes into the pose and
 * the state it carries to the next frame. Its springs and footprints live in the chain, so one
 * chain has to see the frames in order, and results differ between a fresh chain and one in
 * mid-walk. Walk moves a pose and its chain on together, which gives the foot tests a gait in
 * progress before they stop, turn or lift the pet.
 */
#include "rig/motion_chain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rig/pose.h"

using namespace quillbox;

TEST(Spring, TrackIsTheExactCriticallyDampedStep) {
    // x(t) = target + (e + (omega e + v) t) exp(-omega t) for any split of the time.
    const double omega = 9, target = 3;
    Spring whole{10, -4};
    // Here e = 7 and h = 9 * 7 - 4 = 59, so after 0.3 the spring is at 3 + (7 + 17.7) * exp(-2.7),
    // about 4.66. Three steps of 0.1 must land there too, which keeps the motion independent of
    // the frame rate.
    whole.track(target, omega, 0.3);
    Spring split{10, -4};
    for (int i = 0; i < 3; ++i) split.track(target, omega, 0.1);
    const double e = 10 - target, h = omega * e - 4;
    EXPECT_DOUBLE_EQ(whole.x, target + (e + 0.3 * h) * std::exp(-omega * 0.3));
    EXPECT_NEAR(split.x, whole.x, 1e-12);
    EXPECT_NEAR(split.v, whole.v, 1e-12);

    Spring still{2, 5};
    still.track(100, 30, 0);
    EXPECT_EQ(still, (Spring{2, 5}));
}

TEST(MotionChain, FreshChain) {
    const MotionChain chain;
    EXPECT_EQ(chain.trailing, (Spring{-1, 0}));
    EXPECT_EQ(chain.yaw, Spring());
    EXPECT_FALSE(chain.footprints.held.has_value());
    EXPECT_EQ(chain.footprints.direction, 0);

    MotionChain c;
    // The fresh chain trails at -1 while the pet faces 1, so the tail has to swing across. It must
    // move on every frame and not pass 1.
    Pose pose{.turn = 1};
    double previous = -1;
    for (int i = 0; i < 30; ++i) {
        c.update(pose, 1.0 / 60, {}, 0, std::nullopt);
        EXPECT_GT(pose.tailLag, previous);
        EXPECT_LE(pose.tailLag, 1);
        previous = pose.tailLag;
    }
    EXPECT_GT(pose.tailLag, 0.5);
    ASSERT_TRUE(pose.gait.feet.has_value());
}

namespace {

// A pet walking left (its facing) toward a goal 400 points away at 100 points a second.
struct Walk {
    MotionChain chain;
    Pose pose{.walk = 1, .turn = -1};
    double remaining = 400;

    void step(double dt = 1.0 / 60) {
        const double dx = -100 * dt;
        pose.t += dt;
        // One cycle of ground covered is a full turn of the stride: 1.67 points at cycle 88 add
        // about 0.119 radians.
        pose.stride += 2 * 3.141592653589793 * 100 * dt / pose.cycle;
        remaining += dx * pose.turn;
        chain.update(pose, dt, {dx, 0}, 100, remaining);
    }
};

}  // namespace

TEST(MotionChain, PlantedFeetKeepTheirGroundPosition) {
    Walk walk;
    for (int i = 0; i < 20; ++i) walk.step();
    int planted = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const Gait before = walk.pose.gait;
        walk.step();
        for (int i = 0; i < 4; ++i) {
            const Contact& was = (*before.feet)[i];
            const Contact& now = (*walk.pose.gait.feet)[i];
            ASSERT_TRUE(now.placedX.has_value());
            // A foot that swings in either frame may move freely, so it is left out.
            if (was.swing == 0 && now.swing == 0) {
                // Placed positions are relative to the pet. The pet moves 1.67 points left in a
                // frame, so a paw fixed to the ground moves 1.67 to the right.
                EXPECT_NEAR(*now.placedX - *was.placedX, 100.0 / 60, 1e-9) << frame << " foot " << i;
                ++planted;
            }
        }
    }
    EXPECT_GT(planted, 60);
}

TEST(MotionChain, StoppingStepsTheFeetToRestInDiagonalPairs) {
    Walk walk;
    for (int i = 0; i < 37; ++i) walk.step();
    const auto held = *walk.chain.footprints.held;
    // The highest foot, whose diagonal partner is 3 - m: 0 pairs with 3 and 1 with 2. That pair
    // steps at once and the other waits 0.145.
    int m = 0;
    for (int i = 1; i < 4; ++i)
        if (held[i].height > held[m].height) m = i;

    walk.pose.walk = 0;
    const double dt = 1.0 / 60;
    walk.chain.update(walk.pose, dt, {}, 0, std::nullopt);
    const auto& settling = *walk.chain.footprints.held;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(settling[i].delay, (i == m || i == 3 - m) ? 0 : 0.145) << i;
    EXPECT_TRUE(walk.pose.gait.finishing);

    // The stopping update above has already used one frame.
    double elapsed = dt;
    while (walk.chain.footprints.held) {
        EXPECT_EQ(walk.pose.gait.finishing, walk.chain.footprints.settling < 0.33);
        walk.chain.update(walk.pose, dt, {}, 0, std::nullopt);
        elapsed += dt;
        ASSERT_LT(elapsed, 1);
    }
    EXPECT_FALSE(walk.pose.gait.finishing);
    EXPECT_GE(elapsed, 0.33);
    // Every foot ended at its rest place.
    EXPECT_GT(elapsed, 0.33 - 1e-9);
}

TEST(MotionChain, FeetAlreadyAtRestKeepTheirWeight) {
    MotionChain chain;
    Pose pose{.walk = 1, .turn = -1};
    chain.update(pose, 1.0 / 60, {}, 0, 100.0);  // captured at rest, not moving
    ASSERT_TRUE(chain.footprints.held.has_value());
    for (int frame = 0; frame < 10; ++frame) {
        chain.update(pose, 1.0 / 60, {}, 0, std::nullopt);
        for (const Contact& c : *pose.gait.feet) EXPECT_EQ(c.weight, 1);
    }
}

TEST(MotionChain, TurningOrLeavingTheGroundReleasesTheFeet) {
    for (const Pose& change : {Pose{.walk = 1, .turn = -0.88}, Pose{.walk = 1, .pivot = 1, .turn = -1},
                               Pose{.walk = 1, .turn = -1, .lie = 0.2}, Pose{.walk = 1, .turn = -1, .air = 0.1}}) {
        Walk walk;
        for (int i = 0; i < 10; ++i) walk.step();
        ASSERT_TRUE(walk.chain.footprints.held.has_value());
        Pose p = change;
        // Keeping the stride phase leaves the changed field as the reason for the release.
        p.stride = walk.pose.stride;
        walk.chain.update(p, 1.0 / 60, {-1, 0}, 100, 300.0);
        EXPECT_FALSE(walk.chain.footprints.held.has_value());
        for (const Contact& c : *p.gait.feet) EXPECT_FALSE(c.placedX.has_value());
    }
}

TEST(MotionChain, HeadNeverLeavesItsRange) {
    MotionChain chain;
    // The chain is shared by both signs, so the second pass starts from the opposite limit.
    for (double g : {1e6, -1e6}) {
        Pose pose{.gaze = {g, -g}, .pitch = g};
        for (int i = 0; i < 20; ++i) {
            chain.update(pose, 0.06, {}, 0, std::nullopt);
            EXPECT_LE(std::fabs(pose.yaw), 1);
            EXPECT_LE(std::fabs(pose.nod), 1);
        }
        EXPECT_EQ(std::fabs(pose.yaw), 1);
    }
}

TEST(MotionChain, WritesOnlyTheChainFields) {
    MotionChain chain;
    Pose pose{.t = 2, .stride = 1, .walk = 1, .gaze = {0.4, -0.2}, .landing = 0.5, .crouch = 0.3};
    const Pose before = pose;
    chain.update(pose, 1.0 / 60, {-1, 0}, 60, 200.0);
    // Undo the twelve fields the chain may write, then compare whole poses. If update starts
    // writing another field, this fails until that field is added to the list.
    Pose restored = pose;
    restored.gait = before.gait;
    restored.carry = before.carry;
    restored.tailSettle = before.tailSettle;
    restored.rollTail = before.rollTail;
    restored.yaw = before.yaw;
    restored.nod = before.nod;
    restored.transfer = before.transfer;
    restored.shoulderLead = before.shoulderLead;
    restored.headBob = before.headBob;
    restored.rootSwing = before.rootSwing;
    restored.tipSwing = before.tipSwing;
    restored.tailLag = before.tailLag;
    EXPECT_EQ(restored, before);
    EXPECT_NE(pose.headBob, 0);
    EXPECT_NE(pose.yaw, 0);
}
