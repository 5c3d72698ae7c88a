/*
 * Checks how a landing contact pulls a drawing and its four legs toward a landed shape. The
 * contact's time and style give a weight from 0 to 1, and apply blends by that weight, changing
 * the drawing and the legs in place. The envelope is therefore pinned first, and the later tests
 * pick times with a known weight: none, partial or full.
 */
#include "rig/paw_contact.h"

#include <gtest/gtest.h>

#include "model/math.h"
#include "rig/drawing.h"
#include "rig/leg.h"
#include "rig/pose.h"
#include "rig/rig.h"

using namespace quillbox;

namespace {

using Style = PawContact::Style;

std::array<Leg, 4> restingLegs() { return Rig(Pose{}).legs; }

}  // namespace

TEST(PawContact, WeightEnvelope) {
    // The weight rises from -lead, is full at ramp - lead, holds until fadeStart and is back to 0
    // at duration. For a leap that means -0.21, -0.0294, 0.175 and 0.43.
    struct Case {
        Style style;
        double lead, ramp, fadeStart, duration;
    };
    const Case cases[] = {
        {Style::leap, 0.21, 0.1806, 0.175, 0.43},
        {Style::running, 0.135, 0.1161, 0.096, 0.2},
        {Style::swat, 0.142, 0.12212, 0.1128, 0.235},
        {Style::hunt, 0.105, 0.0903, 0.1008, 0.21},
    };
    for (const auto& c : cases) {
        const auto at = [&](double time) { return PawContact{.time = time, .style = c.style}.weight(); };
        EXPECT_EQ(PawContact{.style = c.style}.duration(), c.duration);
        EXPECT_EQ(at(-c.lead - 0.01), 0);
        EXPECT_EQ(at(-c.lead), 0);
        EXPECT_GT(at(-c.lead + 0.01), 0);
        EXPECT_NEAR(at(c.ramp - c.lead), 1, 1e-12);
        EXPECT_NEAR(at(c.fadeStart), 1, 1e-12);
        EXPECT_NEAR(at((c.ramp - c.lead + c.fadeStart) / 2), 1, 1e-12);
        EXPECT_LT(at((c.fadeStart + c.duration) / 2), 1);
        EXPECT_EQ(at(c.duration), 0);
        EXPECT_EQ(at(c.duration + 0.1), 0);
    }
    // The default style has to be leap: the other three reach the end of their ramp at -0.01988 or
    // later.
    EXPECT_NEAR((PawContact{.time = -0.0294}.weight()), 1, 1e-12);
}

TEST(PawContact, NoWeightChangesNothing) {
    Drawing drawing = Drawing::sit();
    std::array<Leg, 4> legs = restingLegs();
    const auto before = legs;
    // One contact is before its lead, one exactly at its end and one long past it. Equality is
    // exact, so even a blend with a tiny weight would fail.
    for (const PawContact c : {PawContact{.time = -0.3}, PawContact{.time = 0.43, .power = 1},
                               PawContact{.time = 1, .style = Style::hunt}}) {
        c.apply(drawing, legs, Pose{}, false, false);
        EXPECT_EQ(drawing, Drawing::sit());
        EXPECT_EQ(legs, before);
    }
}

TEST(PawContact, HindPawsLandOnTheLineBehindTheTravel) {
    // Running, power 0, a cat: K = 0.8 * 0.136; at time 0.15 the time base 1.68 * 0.15 is past K + 0.14.
    for (double travel : {-50.0, -10.0, 0.0, 20.0, 34.0, 80.0}) {
        // Running fades between 0.096 and 0.2, so 0.15 gives a partial weight and both the start
        // and the aim show in the result.
        const PawContact c{.time = 0.15, .power = 0, .style = Style::running, .travel = travel};
        const double w = c.weight();
        ASSERT_GT(w, 0);
        ASSERT_LT(w, 1);
        Drawing drawing = Drawing::idle();
        std::array<Leg, 4> legs = restingLegs();
        const auto before = legs;
        c.apply(drawing, legs, Pose{}, false, false);
        for (int i : {0, 2}) {
            const double s = i == 0 ? -1 : 1;
            // Travel of 20 aims the hind paws at x = -3 and 17. Travel of 80 is cut to 34 and aims
            // at -17 and 3, so a fast landing cannot throw them further back.
            const Point aim{10 * s + 27 - clamp(travel, -34, 34), 174.5};
            EXPECT_NEAR(legs[i].toe.x, mix(before[i].toe.x, aim.x, w), 1e-9) << travel << " leg " << i;
            EXPECT_NEAR(legs[i].toe.y, mix(before[i].toe.y, aim.y, w), 1e-9) << travel << " leg " << i;
            // The drawing holds its own copy of the paw positions, which must stay in step with
            // the legs.
            EXPECT_EQ(drawing.paws[i], legs[i].toe);
            EXPECT_NEAR(legs[i].width, mix(13.3, 12.4, w), 1e-12);
        }
    }
}

TEST(PawContact, SwatLandsInTheIdleShape) {
    // At 0.05 a swat has full weight, so nothing of the stride drawing may remain in the
    // horizontal positions.
    const PawContact c{.time = 0.05, .power = 0.5, .style = Style::swat};
    ASSERT_NEAR(c.weight(), 1, 1e-12);
    Drawing drawing = Drawing::stride();
    std::array<Leg, 4> legs = restingLegs();
    c.apply(drawing, legs, Pose{}, false, false);
    // Horizontal positions are idle's, whatever the drawing was before; only heights move.
    EXPECT_EQ(drawing.face.x, Drawing::idle().face.x);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(drawing.left[i].x, Drawing::idle().left[i].x) << i;
    EXPECT_EQ(drawing.roots[1].x, Drawing::idle().roots[1].x);
    // y grows downward, so a larger value is a lower head.
    EXPECT_GT(drawing.face.y, Drawing::idle().face.y);
    // Swat paws land at fixed spreads on either side.
    EXPECT_NEAR(legs[0].toe.x, -22, 1e-9);
    EXPECT_NEAR(legs[3].toe.x, 42, 1e-9);
}

TEST(PawContact, MirroredForTheFacingAndDogAndMonkeyDiffer) {
    const PawContact c{.time = 0.02, .power = 0.7, .style = Style::leap, .travel = 5};
    const auto landed = [&](double turn, bool dog, bool monkey) {
        Drawing drawing = Drawing::idle();
        std::array<Leg, 4> legs = restingLegs();
        c.apply(drawing, legs, Pose{.turn = turn}, dog, monkey);
        return std::pair{drawing, legs};
    };
    const auto [left, leftLegs] = landed(-1, false, false);
    const auto [right, rightLegs] = landed(1, false, false);
    // Facing right the landing body is the left one mirrored (the resting start is symmetric).
    EXPECT_NEAR(right.face.x, -left.face.x, 1e-9);
    EXPECT_NEAR(right.tail[3].x, -left.tail[3].x, 1e-9);
    // Mirroring swaps the sides, so the right hind leg is compared with the left one.
    EXPECT_NEAR(rightLegs[2].root.x, -leftLegs[0].root.x, 1e-9);
    EXPECT_NE(landed(-1, true, false).second, leftLegs);
    EXPECT_NE(landed(-1, false, true).second, leftLegs);
}
