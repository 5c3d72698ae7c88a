#include "art/monkey_tail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/math.h"
#include "rig/pose.h"

using namespace quillbox;

namespace {

const std::array<Point, 4> kTail{Point{22, 132}, Point{38, 124}, Point{52, 108}, Point{62, 96}};

// Every point of the curve that comes from the tip table (all but the root and the first
// segment's first control).
std::vector<Point> tipPoints(const MonkeyTailCurve& c) {
    std::vector<Point> out{c.segments[0].control2, c.segments[0].end};
    for (int i = 1; i < 4; ++i) {
        out.push_back(c.segments[i].control1);
        out.push_back(c.segments[i].control2);
        out.push_back(c.segments[i].end);
    }
    return out;
}

void expectNear(Point a, Point b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST(MonkeyTail, FacingTheViewerTheTipPointsLieOnOneLine) {
    const Pose poses[] = {
        Pose{.turn = 0},
        Pose{.t = 1.3, .tailSettle = 1, .turn = 0},
        Pose{.landing = 0.8, .turn = 0, .pitch = 0.3, .tight = 0.6},
    };
    for (const Pose& p : poses) {
        const MonkeyTailCurve c = monkeyTailCurve(p, kTail);
        EXPECT_EQ(c.start, kTail[0]);
        EXPECT_EQ(c.segments[0].end, c.tip);
        // All offsets have x 0, so every point is the tip moved along one direction.
        const std::vector<Point> points = tipPoints(c);
        Point dir{};
        for (const Point q : points)
            if (length(q - c.tip) > length(dir)) dir = q - c.tip;
        const Point d = unit(dir);
        for (const Point q : points) {
            const Point r = q - c.tip;
            EXPECT_NEAR(r.x * d.y - r.y * d.x, 0, 1e-9);
        }
        EXPECT_LE(std::fabs(c.tip.x), 82);
        EXPECT_GE(c.tip.y, 75 * p.tight + 43 - 1e-12);
        EXPECT_LE(c.tip.y, 129);
    }
}

TEST(MonkeyTail, CurledUpTheTipRestsLow) {
    for (const double turn : {-1.0, 0.4, 1.0}) {
        const Pose p{.t = 0.7, .turn = turn, .curlUp = 1};
        const MonkeyTailCurve c = monkeyTailCurve(p, kTail);
        const double wag = std::sin(2.7 * 0.7 - 0.6);
        expectNear(c.tip, {-44 * turn, 2 * wag + 155});
    }
}

TEST(MonkeyTail, OnAWallTheTailHangsCoiled) {
    for (const double turn : {-1.0, 1.0}) {
        const Pose p{.walk = 1, .turn = turn, .wall = 1};
        const MonkeyTailCurve c = monkeyTailCurve(p, kTail);
        const double bx = 0.8 * (kTail[3].x - 9);
        const double lean = clamp(0.02 * (kTail[0].x - bx), -0.36, 0.36);
        const double cy = 169 - 0.012 * bx * bx - 13 * std::max(lean, 0.0);
        EXPECT_EQ(c.coil, 1);
        expectNear(c.tip, {bx - 4, cy});
        // Fixed climbing offsets, turned by pi (plus the lean) about the tip.
        auto at = [&](double ox, double oy) {
            const double a = -std::cos(lean), b = -std::sin(lean);
            return c.tip + Point{a * ox - b * oy, b * ox + a * oy};
        };
        expectNear(c.segments[1].end, at(-18, -13));
        expectNear(c.segments[3].end, at(-26, 6));
        expectNear(c.segments[2].control1, at(-24, -13));
        // The first control runs along the form's tail toward its second point.
        expectNear(c.segments[0].control1, kTail[1]);
    }
}

TEST(MonkeyTail, WhirlingPutsTheTipOnItsTargets) {
    const Pose p{.walk = 0.4, .turn = 0.6, .whirl = 2, .whirlWeight = 1};
    const MonkeyTailCurve c = monkeyTailCurve(p, kTail);
    const double ty0 = c.tip.y;  // not climbing: the tip's y is TY0
    const Point mid{0.75 * kTail[3].x, std::min(std::max(ty0, 117 - 0.44 * std::fabs(kTail[3].x)), 116.0)};
    const Point dir = unit(mid - kTail[0]);
    const Point n = perpendicular(dir);
    auto target = [&](double k, double j) { return mid + n * k - dir * j; };
    expectNear(c.segments[0].end, target(15, 0));
    expectNear(c.segments[1].control1, target(11, -10));
    expectNear(c.segments[1].end, target(-7, -14));
    expectNear(c.segments[2].end, target(-14, 2));
    const double tw = 0.15 * p.tipSwing + 2.4 * std::sin(2.7 * p.t - 0.6);
    expectNear(c.segments[3].end, target(3, tw));
    // The first segment's controls are drawn in toward the root and the tip.
    expectNear(c.segments[0].control1, toward(kTail[0], c.segments[0].end, 0.42) + Point{0, 8});
    expectNear(c.segments[0].control2, c.segments[0].end - dir * 17);
}
