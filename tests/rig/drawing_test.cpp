/*
 * Pins the coordinates of the key drawings and the arithmetic that blends, mirrors and places
 * them. Key drawings are fixed data and are compared exactly; toward, facing and at derive new
 * values from them, and the blended points get a small tolerance. The stretch weights and the
 * falling, jumping and climbing drawings are computed from a Pose instead. Throughout, y grows
 * downward and mirroring changes the sign of x.
 */
#include "rig/drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/math.h"
#include "rig/pose.h"
#include "rig/stretch.h"

using namespace quillbox;

namespace {

// The tolerance absorbs rounding only; the coordinates are in the tens and hundreds, so a wrong
// formula still shows.
void expectPoint(Point actual, Point expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
}

}  // namespace

// Spot checks of the key drawings' data: first and last points of each list and the head.
TEST(KeyDrawings, SpotChecks) {
    // The table is filled by position, in this member order. Several neighbours are Points, so two
    // swapped columns would still compile and then fail with misleading values.
    struct Case {
        const char* name;
        const Drawing& d;
        Point face;
        double tilt, size;
        Point base, left0, right7, root1, paw3, tail3;
    };
    // In each row right7 has the same y as base, because the right contour ends at the bottom of
    // the body: idle has (34, 174) and (0, 174).
    const Case cases[] = {
        {"idle", Drawing::idle(), {-2, 76}, 0.045, 1, {0, 174}, {-45, 71}, {34, 174}, {-37, 105}, {50, 126}, {78, 146}},
        {"hello", Drawing::hello(), {3, 73}, 0.212, 1.02, {0, 174}, {-40, 69}, {34, 174}, {-34, 102}, {63, 85}, {75, 154}},
        {"sit", Drawing::sit(), {-3, 96}, -0.045, 1, {0, 181}, {-41, 96}, {39, 181}, {-35, 120}, {19, 143}, {79, 145}},
        {"stride", Drawing::stride(), {-28, 115}, -0.052, 0.9, {0, 171}, {-67, 110}, {43, 171}, {-30, 147}, {-16, 174}, {79, 83}},
        {"monkeyStride", Drawing::monkeyStride(), {-34, 106}, -0.058, 0.9, {1, 155}, {-56, 103}, {36, 155}, {-24, 116}, {-24, 174}, {78, 91}},
        {"supper", Drawing::supper(), {-43, 126}, -0.16, 0.86, {0, 171}, {-77, 125}, {39, 171}, {-35, 147}, {-16, 174}, {75, 92}},
        {"rest", Drawing::rest(), {-34, 133}, 0.038, 1, {2, 183}, {-78, 132}, {39, 183}, {-56, 155}, {-29, 174}, {71, 93}},
        {"tucked", Drawing::tucked(), {-13, 130}, -0.18, 1, {3, 183}, {-51, 128}, {24, 183}, {-33, 149}, {-7, 171}, {37, 176}},
        {"reach", Drawing::reach(), {-36, 146}, -0.115, 1, {-19, 174}, {-84, 143}, {8, 174}, {-49, 158}, {-48, 174}, {78, 52}},
        {"raised", Drawing::raised(), {-43, 105}, 0.43, 1, {-23, 165}, {-83, 99}, {8, 165}, {-55, 141}, {-48, 174}, {83, 56}},
        {"roll", Drawing::roll(), {-39, 144}, -1.03, 1, {4, 182}, {-60, 174}, {36, 182}, {-15, 127}, {0, 130}, {80, 150}},
        {"spring", Drawing::spring(), {-15, 102}, 0.03, 1, {6, 161}, {-56, 104}, {23, 161}, {-33, 128}, {-60, 146}, {84, 83}},
        {"jump", Drawing::jump(), {-38, 109}, -0.11, 0.83, {0, 153}, {-72, 103}, {29, 153}, {-42, 125}, {-52, 153}, {81, 104}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.d.face, c.face) << c.name;
        EXPECT_EQ(c.d.tilt, c.tilt) << c.name;
        EXPECT_EQ(c.d.size, c.size) << c.name;
        EXPECT_EQ(c.d.base, c.base) << c.name;
        EXPECT_EQ(c.d.left[0], c.left0) << c.name;
        EXPECT_EQ(c.d.right[7], c.right7) << c.name;
        EXPECT_EQ(c.d.roots[1], c.root1) << c.name;
        EXPECT_EQ(c.d.paws[3], c.paw3) << c.name;
        EXPECT_EQ(c.d.tail[3], c.tail3) << c.name;
    }
    // Negative values in the middle of the lists, where a dropped minus sign would hide.
    EXPECT_EQ(Drawing::idle().left[4], (Point{-57, 118}));
    EXPECT_EQ(Drawing::stride().right[0], (Point{13, 96}));
    EXPECT_EQ(Drawing::roll().right[0], (Point{-7, 107}));
    EXPECT_EQ(Drawing::spring().paws[1], (Point{-74, 116}));
    EXPECT_EQ(Drawing::reach().base, (Point{-19, 174}));
    // The two drawings share all four paw positions, so a change to the paws of one needs the same
    // change in the other.
    EXPECT_EQ(Drawing::raised().paws, Drawing::reach().paws);
    // One shared instance, made once.
    EXPECT_EQ(&Drawing::idle(), &Drawing::idle());
}

TEST(Drawing, TowardFacingAndAt) {
    // Halfway, each coordinate is the mean of the two drawings: the face goes from (-2, 76) and
    // (-3, 96) to (-2.5, 86), and the base height from 174 and 181 to 177.5.
    const Drawing half = Drawing::idle().toward(Drawing::sit(), 0.5);
    expectPoint(half.face, {-2.5, 86}, "idle to sit face");
    expectPoint(half.base, {0, 177.5}, "idle to sit base");
    // The amount is held to 0...1, and both ends return the source or target exactly, without
    // rounding from the blend.
    EXPECT_EQ(Drawing::idle().toward(Drawing::sit(), 0), Drawing::idle());
    EXPECT_EQ(Drawing::idle().toward(Drawing::sit(), -2), Drawing::idle());
    EXPECT_EQ(Drawing::idle().toward(Drawing::sit(), 1), Drawing::sit());
    EXPECT_EQ(Drawing::idle().toward(Drawing::sit(), 7), Drawing::sit());

    // Drawings are made facing left, so -1 changes nothing, and values beyond it count as -1.
    EXPECT_EQ(Drawing::stride().facing(-1), Drawing::stride());
    EXPECT_EQ(Drawing::stride().facing(-3), Drawing::stride());
    const Drawing right = Drawing::stride().facing(1);
    EXPECT_EQ(right.face, (Point{28, 115}));
    EXPECT_EQ(right.tilt, 0.052);
    // Mirroring also moves a leg to the other side's slot: stride's roots[1] at (-30, 147) becomes
    // (30, 147) at index 3. Without that swap, index 1 would hold a leg on the wrong side.
    EXPECT_EQ(right.roots, (std::array<Point, 4>{{{-35, 145}, {29, 145}, {-30, 147}, {30, 147}}}));
    EXPECT_EQ(right.left[0], (Point{-13, 96}));   // the old right contour, mirrored
    EXPECT_EQ(right.right[0], (Point{67, 110}));  // the old left contour, mirrored
    EXPECT_EQ(right.tail[3], (Point{-79, 83}));
    EXPECT_EQ(right.size, 0.9);
    // Mirroring twice gives the drawing back.
    EXPECT_EQ(right.facing(1), Drawing::stride());

    // Facing 0 is midway between the drawing and its mirror image, so face x -2 and 2 meet at 0
    // and the opposite tilts cancel.
    const Drawing front = Drawing::idle().facing(0);
    expectPoint(front.face, {0, 76}, "front face");
    EXPECT_EQ(front.tilt, 0);
    expectPoint(front.left[0], {-43.5, 71}, "front left");  // midway between (-45, 71) and (-42, 71)

    const Drawing& idle = Drawing::idle();
    // at takes a point in the head's own coordinates, whose origin is the face.
    EXPECT_EQ(idle.at(0, 0), idle.face);
    const Drawing level{.face = {5, 7}, .tilt = 0, .size = 1};
    EXPECT_EQ(level.at(10, 0), (Point{15, 7}));
    // Positive tilt turns clockwise on screen (y down): the head's x axis points down-right.
    const Drawing turned{.face = {0, 0}, .tilt = std::acos(0.0), .size = 2};
    // The point is scaled by size and then turned: 10 * 2 = 20 along the head's x axis, which a
    // quarter turn points straight down. acos(0) is a rounded pi / 2, so x is only near 0.
    expectPoint(turned.at(10, 0), {0, 20}, "quarter turn");
}

TEST(Drawing, StretchWeights) {
    // With the phase left at its default, drive and lift stay the same whatever the stretch; plant
    // alone follows it. At 1.0 the argument passed to ease is 1 / 0.78, about 1.28, so it lies
    // past 1.
    for (double stretch : {0.0, 0.4, 1.0}) {
        const Stretch s(Pose{.stretch = stretch});
        EXPECT_DOUBLE_EQ(s.drive, 0.57) << stretch;
        EXPECT_DOUBLE_EQ(s.lift, 0.71) << stretch;
        EXPECT_DOUBLE_EQ(s.plant, ease(stretch / 0.78)) << stretch;
    }
    // Just past the start, drive and lift hold back until their windows open.
    const Stretch early(Pose{.stretchPhase = 0.05, .stretch = 1});
    EXPECT_EQ(early.drive, 0);
    EXPECT_EQ(early.lift, 0);
    // plant has no such wait and is already full at this phase.
    EXPECT_EQ(early.plant, 1);
    const Stretch peak(Pose{.stretchPhase = 0.55, .stretch = 1});
    EXPECT_GT(peak.drive, 0.57);
    EXPECT_GT(peak.lift, 0.71);
}

TEST(Drawing, ProceduralDrawings) {
    const Drawing fall = Drawing::falling(Pose{});
    EXPECT_EQ(fall.face, (Point{0, 80}));
    EXPECT_EQ(fall.base, (Point{0, 161}));
    EXPECT_EQ(fall.tilt, 0);
    EXPECT_EQ(fall.paws[1], (Point{-61, 70}));
    EXPECT_EQ(fall.left[0], (Point{-43, 77}));
    EXPECT_EQ(fall.right[7], (Point{27, 161}));

    const Drawing leap = Drawing::monkeyJump(Pose{});
    // r is the eased part of the leap that the default pose has reached, from 0.23 / 0.44, about
    // 0.52. It lowers the face from 83 towards 95 and paws[1] from 50 towards 112.
    const double r = ease(0.23 / 0.44);
    EXPECT_EQ(leap.base, (Point{5, 140}));
    EXPECT_EQ(leap.right[7], (Point{30, 141}));
    EXPECT_DOUBLE_EQ(leap.face.y, 83 + 12 * r);
    EXPECT_DOUBLE_EQ(leap.paws[1].y, 50 + 62 * r);
    EXPECT_EQ(leap.paws[0].x, 29);

    // Still on a wall (no walking, nothing airborne): the paws hang at their rest marks, the
    // legs of one side mirroring the other's.
    for (bool monkey : {false, true}) {
        const Drawing wall = Drawing::climbing(Pose{}, monkey);
        EXPECT_EQ(wall.size, 0.96);
        EXPECT_EQ(wall.tilt, 0);
        // Indexes 0 and 1 are the legs of one side, 2 and 3 those of the other, so mirrored
        // partners are two apart.
        EXPECT_DOUBLE_EQ(wall.paws[0].x, -wall.paws[2].x) << monkey;
        EXPECT_DOUBLE_EQ(wall.paws[1].x, -wall.paws[3].x) << monkey;
        EXPECT_DOUBLE_EQ(wall.paws[1].x, monkey ? -58 : -49) << monkey;
        EXPECT_DOUBLE_EQ(wall.roots[0].x, -23) << monkey;
        // Written relative to the base, so it holds for both body plans even if their bases
        // differ.
        EXPECT_EQ(wall.right[7], (wall.base + Point{26, 0}));
    }
    const Drawing cat = Drawing::climbing(Pose{}, false);
    EXPECT_DOUBLE_EQ(cat.face.y, 70);
    EXPECT_DOUBLE_EQ(cat.base.y, 150);
    // With y downward, paws[1] at 54 reaches above the face at 70, while paws[0] at 143 stays
    // close to the base at 150.
    EXPECT_DOUBLE_EQ(cat.paws[1].y, 54);
    EXPECT_DOUBLE_EQ(cat.paws[0].y, 143);
    // A monkey's paws are kept on the cell.
    const Drawing reaching = Drawing::climbing(Pose{.walk = 1, .gripDirection = {1, 0}, .air = 0}, true);
    for (Point q : reaching.paws) EXPECT_LE(std::fabs(q.x), 83);
}
