#include "art/back_surface.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillbox;

namespace {

void expectNear(Point a, Point b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST(BackSurface, WeightsShareOutTheView) {
    struct Case {
        double turn, back;
        double side, front, sigma, k;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 1.06},                                 // facing the viewer
        {-1, 0, 1, 0, 1, 0},                                   // side on, facing left
        {1, 0, 1, 0, -1, 0},                                   // side on, facing right: sigma negated
        {0, 1, 0, 0, 0, -0.94},                                // from behind
        {-2, 0, 1, 0, 1, 0},                                   // turn clamped to -1...1
        {-0.5, 0.5, 0.25, 0.25, 0.5, 1.06 * 0.5 - 0.94 * std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        const BackSurface w = BackSurface::weights(c.turn, c.back);
        EXPECT_NEAR(w.side, c.side, 1e-12) << c.turn << " " << c.back;
        EXPECT_NEAR(w.front, c.front, 1e-12) << c.turn << " " << c.back;
        EXPECT_NEAR(w.sigma, c.sigma, 1e-12) << c.turn << " " << c.back;
        EXPECT_NEAR(w.k, c.k, 1e-12) << c.turn << " " << c.back;
    }
}

TEST(BackSurface, FromBehindTheHalvesSpreadFromTheSpine) {
    const BackSurface w = BackSurface::weights(0.3, 1);
    for (const double u : {0.0, 0.4, 1.0})
        for (const double v : {0.0, 0.5, 1.0})
            for (const double m : {-1.0, 1.0})
                expectNear(w.map({100 * u, 100 * v}, m), {0.5 - 0.94 * m * v, 0.2 * v * v + 0.79 * u + 0.06});
}

TEST(BackSurface, SpinePointsAreSharedByBothHalves) {
    for (const double turn : {-1.0, -0.4, 0.0, 0.7})
        for (const double back : {0.0, 0.3, 1.0}) {
            const BackSurface w = BackSurface::weights(turn, back);
            EXPECT_EQ(w.map({37, 0}, -1), w.map({37, 0}, 1));
            EXPECT_NE(w.map({37, 20}, -1), w.map({37, 20}, 1));
        }
}

TEST(BackSurface, SideViewSlidesThePatchAlongTheBack) {
    // Seen from the side only sigma moves x along the spine, the two halves drift apart in
    // y (one half lies on the far side of the back).
    const BackSurface left = BackSurface::weights(-1, 0);
    expectNear(left.map({0, 0}, 1), {0.5 - 0.014, -0.105});
    expectNear(left.map({100, 50}, 1), {0.5 + 0.5 - 0.014, -0.105 + 0.56});
    expectNear(left.map({100, 50}, -1), {0.5 + 0.5 - 0.014, -0.105 - 0.56});
    // Facing the other way mirrors the slide about the middle.
    const BackSurface right = BackSurface::weights(1, 0);
    EXPECT_NEAR(right.map({100, 0}, 1).x, 1 - left.map({100, 0}, 1).x, 1e-12);
}
