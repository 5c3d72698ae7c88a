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
