#include "rig/rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/math.h"
#include "model/pet_skin.h"

using namespace quillbox;

namespace {

constexpr double pi = std::numbers::pi;

void expectNear(Point actual, Point expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

template <std::size_t N>
void expectSame(const std::array<Point, N>& actual, const std::array<Point, N>& expected, const std::string& what) {
    for (std::size_t i = 0; i < N; ++i) expectNear(actual[i], expected[i], 1e-9, what + "[" + std::to_string(i) + "]");
}

}  // namespace

// Worked out by hand: at t = 0 nothing breathes, nothing walks and every weight is 0, so the
// bend is the identity and the silhouette is the idle drawing except for the tail's wag.
TEST(Rig, DefaultPoseAtRest) {
    const Rig rig(Pose{});
    const Drawing& idle = Drawing::idle();
    EXPECT_EQ(rig.a, Pose());
    expectNear(rig.form.face, {-2, 76}, 1e-12, "face");
    EXPECT_DOUBLE_EQ(rig.form.tilt, 0.045);
    EXPECT_DOUBLE_EQ(rig.form.size, 1);
    expectNear(rig.form.base, {0, 174}, 1e-12, "base");
    expectSame(rig.form.left, idle.left, "left");
    expectSame(rig.form.right, idle.right, "right");
    expectSame(rig.form.roots, idle.roots, "roots");
    expectSame(rig.form.paws, idle.paws, "paws");
    expectNear(rig.form.tail[0], {37, 157}, 1e-12, "tail 0");
    expectNear(rig.form.tail[1], {61, 169}, 1e-12, "tail 1");
    expectNear(rig.form.tail[2], {74, 159.62433}, 1e-5, "tail 2");  // 161 + 0.55 * 6 sin(-0.43)
    expectNear(rig.form.tail[3], {78, 143.49878}, 1e-5, "tail 3");  // 146 + 6 sin(-0.43)
    EXPECT_EQ(rig.face(), rig.form.face);

    struct Expected {
        bool rear;
        Point root, heel, toe;
        double width, floor;
    };
    const Expected legs[4] = {
        {true, {-22, 155}, {-26.28650, 168.29650}, {-25, 175}, 13.3, 1},
        {false, {-37, 105}, {-52.94600, 119.42309}, {-50, 126}, 11.5, 0},
        {true, {22, 155}, {26.28650, 168.29650}, {25, 175}, 13.3, 1},
        {false, {37, 105}, {52.94600, 119.42309}, {50, 126}, 11.5, 0},
    };
    for (int i = 0; i < 4; ++i) {
        const Leg& leg = rig.legs[i];
        const Expected& e = legs[i];
        const std::string name = "leg " + std::to_string(i);
        EXPECT_EQ(leg.rear, e.rear) << name;
        expectNear(leg.root, e.root, 1e-12, name + " root");
        expectNear(leg.toe, e.toe, 1e-12, name + " toe");
        expectNear(leg.heel, e.heel, 1e-5, name + " heel");
        EXPECT_DOUBLE_EQ(leg.width, e.width) << name;
        EXPECT_EQ(leg.floor, e.floor) << name;
        EXPECT_EQ(leg.load, 0) << name;
        EXPECT_EQ(leg.pad, 0) << name;
        EXPECT_EQ(leg.curl, 0) << name;
    }
    expectNear(rig.hips, {22, 155}, 1e-12, "hips");
    expectNear(rig.chest, {19.84, 92.24}, 1e-12, "chest");
}
