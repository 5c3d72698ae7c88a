#include "art/smooth_patch.h"

#include <gtest/gtest.h>

#include "path_points.h"

using namespace quillbox;
using quillbox::testing::onCurvePoints;

TEST(SmoothPatch, CurvesThroughTheMidpointsOfTheSides) {
    const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Path smooth = smoothPatch(square);
    // Start at the midpoint of the last and first points, then one curve per corner.
    EXPECT_EQ(onCurvePoints(smooth), (std::vector<Point>{{0, 5}, {5, 0}, {10, 5}, {5, 10}, {0, 5}}));
    EXPECT_FALSE(smooth.contains({0.5, 0.5}));  // corners are rounded off
    EXPECT_TRUE(smooth.contains({5, 5}));
}

TEST(SmoothPatch, ZeroRidgeKeepsASharpCorner) {
    const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<double> ridge{0, 1, 0.5, 1};
    const Path path = smoothPatch(square, &ridge);
    EXPECT_EQ(onCurvePoints(path), (std::vector<Point>{{0, 5}, {0, 0}, {5, 0}, {10, 5}, {5, 10}, {0, 5}}));
    EXPECT_TRUE(path.contains({0.5, 0.5}));    // the sharp corner
    EXPECT_FALSE(path.contains({9.5, 9.5}));   // 0.5 is not 0: rounded
}

// The smooth square loses at each rounded corner the triangle's third that lies outside the
// curve: 12.5 / 3 of 100.
TEST(SmoothPatch, AreaIsTheOutlinesOwn) {
    const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Point> backwards(square.rbegin(), square.rend());
    const std::vector<double> sharp{0, 1, 0.5, 1};
    EXPECT_NEAR(smoothPatchArea(square), 100 - 4 * 12.5 / 3, 1e-9);  // clockwise on screen
    EXPECT_NEAR(smoothPatchArea(backwards), -(100 - 4 * 12.5 / 3), 1e-9);
    EXPECT_NEAR(smoothPatchArea(square, &sharp), 100 - 3 * 12.5 / 3, 1e-9);
    EXPECT_NEAR(smoothPatchArea({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), 0, 1e-9);  // a bow: its halves cancel
    EXPECT_NEAR(smoothPatchArea(square), smoothPatch(square).area(), 2.5);  // as flattened chords count it
}
