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

TEST(Rig, GestureArbitration) {
    struct Case {
        const char* name;
        Pose given;
        double curlUp, testPaw, typing, typeLeft;
    };
    const Case cases[] = {
        {"the test paw wins over typing", Pose{.typing = 1, .testPaw = 1}, 0, 1, 0, 0},
        {"a busy pet does not curl up", Pose{.walk = 1, .curlUp = 1}, 0, 0, 0, 0},
        {"no typing, no arbitration", Pose{.walk = 1, .typeLeft = 0.5}, 0, 0, 0, 0.5},
        {"typing yields to walking", Pose{.walk = 1, .typing = 0.1, .typeLeft = 0.5, .typeRight = 0.2}, 0, 0, 0, 0},
        {"curling up wins over typing", Pose{.typing = 1, .typeLeft = 1, .curlUp = 1}, 1, 0, 0, 0},
        {"sleep silences the test paw", Pose{.nap = 1, .testPaw = 1}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Rig rig(c.given);
        EXPECT_EQ(rig.a.curlUp, c.curlUp) << c.name;
        EXPECT_EQ(rig.a.testPaw, c.testPaw) << c.name;
        EXPECT_EQ(rig.a.typing, c.typing) << c.name;
        EXPECT_EQ(rig.a.typeLeft, c.typeLeft) << c.name;
    }

    // The test paw turns the pet and its look to the side it tests.
    for (double side : {-1.0, 1.0}) {
        const Rig rig(Pose{.side = side, .typing = 1, .typeRight = 1, .testPaw = 1});
        EXPECT_EQ(rig.a.turn, side);
        EXPECT_EQ(rig.a.yaw, side);
        EXPECT_EQ(rig.a.nod, 0.86);
        EXPECT_EQ(rig.a.gaze, (Point{side, 0.68}));
        EXPECT_EQ(rig.a.typeRight, 0);
    }
    // Curling up is dropped while walking: the body is the plain walking one.
    EXPECT_EQ(Rig(Pose{.walk = 1, .curlUp = 1}).form, Rig(Pose{.walk = 1}).form);
}

TEST(Rig, WhirlChangesOnlyTheStoredPoseFacing) {
    const double whirl = 2.2;
    const Rig rig(Pose{.walk = 0.3, .whirl = whirl, .whirlWeight = 1});
    EXPECT_DOUBLE_EQ(rig.a.turn, std::sin(whirl));
    EXPECT_DOUBLE_EQ(rig.a.stride, 4 * whirl);
    EXPECT_EQ(rig.a.walk, 1);
    EXPECT_DOUBLE_EQ(rig.a.yaw, std::sin(whirl + 0.19));
    EXPECT_FALSE(rig.a.gait.feet.has_value());  // the stored pose keeps its own (empty) gait
    // Half a spin: the stored pose blends halfway.
    const Rig half(Pose{.whirl = whirl, .whirlWeight = 0.5});
    EXPECT_DOUBLE_EQ(half.a.turn, mix(-1, std::sin(whirl), 0.5));
}

TEST(Rig, HandFeedingEatsSeated) {
    const Pose eating{.walk = 1, .meal = 1};
    const Rig hands(eating, 1, 1, false, true);
    const Rig bowl(eating, 1, 1, false, false);
    // Walking yields to eating from the hands: the legs keep their standing width.
    EXPECT_EQ(hands.legs[0].width, 13.3);
    EXPECT_NE(bowl.legs[0].width, 13.3);
    // The meal drawing is the seated one, not the bowl's crouch.
    EXPECT_NEAR(hands.form.face.x, -9, 6);
    EXPECT_NEAR(bowl.form.face.x, -43, 6);
}

TEST(Rig, MonkeyPounceLowersTheRearOnlyForTheMonkey) {
    const auto shift = [](bool monkey) {
        const Rig still(Pose{}, 1, 1, monkey);
        const Rig pounce(Pose{.pounce = 0.8}, 1, 1, monkey);
        return pounce.form.base.y - still.form.base.y;
    };
    // Both rise with the bend; only the monkey's chain takes the pounce reshape on top.
    EXPECT_NEAR(shift(true) - shift(false), -25 * 0.64, 2);
    // A cat's legs still spring with the pounce.
    EXPECT_NE(Rig(Pose{.pounce = 0.8}).legs[0].toe, Rig(Pose{}).legs[0].toe);
}

TEST(Rig, BreathingBendsTheBody) {
    const double t = 0.8;
    const double breath = std::sin(1.9 * t);
    const double swell = 1 + 0.009 * breath;
    const Rig rig(Pose{.t = t});
    const Drawing& idle = Drawing::idle();
    for (int i = 0; i < 8; ++i) {
        const Point q = idle.left[i];
        const double U = clamp((176 - q.y) / 103);
        EXPECT_NEAR(rig.form.left[i].x, swell * q.x, 1e-9) << i;
        EXPECT_NEAR(rig.form.left[i].y, q.y - 1.35 * std::min(2.4 * U, 1.0) * breath, 1e-9) << i;
    }
}

TEST(Rig, PointsOnThePawLineOnlySwellSlideAndShear) {
    // Lying in profile: the base sits at y 183, below the paws' line.
    const Pose pose{.t = 0.8, .carry = 5, .transfer = 1, .crouch = 1, .lie = 1, .pitch = 0.3};
    const Rig rig(pose);
    const double breath = std::sin(1.9 * 0.8);
    const double sink = 13, rise = -13;
    const double swell = 1 + 0.009 * breath + 0.0028 * (sink - 0.24 * rise);
    const double slide = 0.78 * 5 - 1.45 * 1;
    const double pitchTurn = 0.33 * 0.3 * -1;
    EXPECT_NEAR(rig.form.base.x, swell * 2 + slide - pitchTurn * (183 - 119), 1e-9);
    EXPECT_NEAR(rig.form.base.y, 183 + pitchTurn * 2, 1e-9);
}

TEST(Rig, LeaningHeadStaysInside) {
    const Pose leaning{.rub = 1.4, .yaw = 1, .turn = 1, .edgeLean = 0.76, .balance = 1};
    EXPECT_NEAR(Rig(leaning).form.face.x, 46, 1e-9);
    Pose mirrored = leaning;
    mirrored.turn = -1;
    mirrored.rub = -1.4;
    mirrored.yaw = -1;
    mirrored.edgeLean = -0.76;
    mirrored.balance = -1;
    EXPECT_NEAR(Rig(mirrored).form.face.x, -46, 1e-9);
}

TEST(Rig, BodyScale) {
    // Unit scale skips the mapping, so its toe limits do not apply: a fishing paw reaches 185.
    const Pose fishing{.fish = 1};
    // The far front paw (side +1 facing left) fishes.
    EXPECT_EQ(Rig(fishing).legs[3].toe.y, 185);
    EXPECT_LE(Rig(fishing, 1.0000001, 1).legs[3].toe.y, 175);

    // Widening: full within 53 points of the centre line, fading out by 90.
    const Rig wide(Pose{}, 1, 1.2);
    const Drawing& idle = Drawing::idle();
    EXPECT_EQ(idle.right[1], (Point{46, 82}));
    EXPECT_NEAR(wide.form.right[1].x, 46 + 46 * 0.2, 1e-9);
    EXPECT_EQ(wide.form.right[1].y, 82);
    EXPECT_NEAR(wide.form.left[4].x, -57 - (33.0 / 37) * 57 * 0.2, 1e-9);  // 57 from the centre: partly
    EXPECT_NEAR(wide.form.roots[0].x, -22 - 22 * 0.2, 1e-9);
    EXPECT_EQ(wide.form.base, idle.base);
    // The tail follows its root's shift instead of being widened.
    const double rootShift = 37 * 0.2;
    EXPECT_NEAR(wide.form.tail[0].x, 37 + rootShift, 1e-9);
    EXPECT_NEAR(wide.form.tail[3].x, 78, 1e-9);
    EXPECT_NEAR(wide.form.tail[1].x, 61 + rootShift * 2 / 3, 1e-9);

    // Taller: points above the pivot line y = 182 move up by their height times the scale.
    const Rig tall(Pose{}, 1.2, 1);
    EXPECT_NEAR(tall.form.left[0].y, 71 - 96 * 0.2, 1e-9);  // at most 96 points above the line
    EXPECT_NEAR(tall.form.roots[1].y, 105 + (105 - 182) * 0.2, 1e-9);
}

TEST(Rig, FloorAndCeiling) {
    // On the Dock line a standing hind paw rests its lowest point on y = 184.
    const Rig standing(Pose{});
    const Rig docked(Pose{.floorGap = 0});
    for (int i : {0, 2}) {
        EXPECT_DOUBLE_EQ(docked.legs[i].toe.y, 174.5);
        EXPECT_DOUBLE_EQ(docked.legs[i].heel.y, standing.legs[i].heel.y - 0.48 * 0.5);
    }
    for (int i : {1, 3}) EXPECT_EQ(docked.legs[i], standing.legs[i]);
    EXPECT_EQ(Rig(Pose{.floorGap = 18}).legs, standing.legs);  // the line is below the paws

    const Rig low(Pose{.tight = 1});
    EXPECT_GE(low.form.face.y, 140 + 28 * std::fabs(std::sin(low.form.tilt)) - 1e-12);
    for (int j = 0; j < 8; ++j) {
        EXPECT_GE(low.form.left[j].y, 102);
        EXPECT_GE(low.form.right[j].y, 102);
    }
    for (Point q : low.form.tail) EXPECT_GE(q.y, 109);
}

TEST(Rig, OnAWallTheBodyIsTheClimbingDrawing) {
    for (bool monkey : {false, true}) {
        const Pose pose{.t = 3, .stride = 2, .walk = 1, .wall = 1};
        const Rig rig(pose, 1, 1, monkey);
        const Drawing climb = Drawing::climbing(pose, monkey);
        EXPECT_EQ(rig.form, climb) << monkey;
        for (int i = 0; i < 4; ++i) {
            const Leg& leg = rig.legs[i];
            EXPECT_NEAR(leg.root.x, climb.roots[i].x, 1e-9);
            EXPECT_NEAR(leg.root.y, climb.roots[i].y, 1e-9);
            EXPECT_NEAR(leg.toe.x, climb.paws[i].x, 1e-9);
            EXPECT_NEAR(leg.toe.y, climb.paws[i].y, 1e-9);
            EXPECT_EQ(leg.load, 0);
            EXPECT_EQ(leg.floor, 0);
            EXPECT_EQ(leg.curl, 0);
            EXPECT_EQ(leg.pad, 0);
            if (!monkey) {
                const double s = i < 2 ? -1 : 1;
                const Point H = climb.roots[i] + (climb.paws[i] - climb.roots[i]) * 0.56 +
                                Point{(leg.rear ? 9 : 12) * s, 0};
                EXPECT_NEAR(leg.heel.x, H.x, 1e-9);
                EXPECT_NEAR(leg.heel.y, H.y, 1e-9);
            }
        }
    }
}

TEST(Rig, SkinPicksTheRules) {
    const Pose landing{.turn = 1, .contact = PawContact{.time = 0.02, .power = 1}};
    PetSkin dog;
    dog.name = "dog";
    dog.species = PetSkin::Species::dog;
    PetSkin cat;
    cat.name = "cat";
    // The skin's own kind wins over the kind argument.
    EXPECT_EQ(Rig(landing, &dog, PetKind::blackCat), Rig(landing, 1, 1, false, false, true));
    EXPECT_EQ(Rig(landing, &cat, PetKind::whiteDog), Rig(landing));
    EXPECT_EQ(Rig(landing, nullptr, PetKind::whiteDog), Rig(landing, 1, 1, false, false, true));
    PetSkin monkey;
    monkey.name = "monkey";
    monkey.species = PetSkin::Species::monkey;
    monkey.playbook = PetSkin::Playbook(PetSkin::Species::monkey);
    monkey.bodyScale = 0.9;
    EXPECT_EQ(Rig(Pose{.meal = 1}, &monkey), Rig(Pose{.meal = 1}, 0.9, 1, true, true, false));
}
