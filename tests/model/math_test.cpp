/*
 * Pins the numeric helpers to exact doubles, so a rewrite that is equal on paper but rounds
 * differently fails. EXPECT_DOUBLE_EQ appears just where the result itself carries a rounding
 * error. The last test covers conversion between enums and raw integers, including values that
 * match no enumerator.
 */
#include "model/math.h"
#include "model/vocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillbox;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(Math, Clamp) {
    struct Case { double value, lower, upper, expected; };
    const Case cases[] = {
        {-3, 0, 1, 0}, {7, 0, 1, 1}, {0.25, 0, 1, 0.25},
        {5, 2, 1, 1},   // crossed bounds give the upper bound
        {-5, 2, 1, 1},
        {0, 0, 1, 0}, {1, 0, 1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(clamp(c.value, c.lower, c.upper), c.expected) << c.value;
    EXPECT_EQ(clamp(-3), 0);
    // NaN compares false with everything, so it must come through unchanged instead of turning
    // into a bound.
    EXPECT_TRUE(std::isnan(clamp(kNaN)));
}

TEST(Math, MixExtrapolatesAndKeepsOrder) {
    EXPECT_EQ(mix(10, 20, 1.5), 25);
    EXPECT_EQ(mix(10, 20, -1), 0);
    // Equal ends must give back exactly 0.1 for each t, because b - a is 0 and nothing is added.
    for (double t : {-3.0, 0.0, 0.3, 1.0, 17.0}) EXPECT_EQ(mix(0.1, 0.1, t), 0.1);
    // a + (b - a) * t, not a * (1 - t) + b * t: the two differ in the last bit here.
    EXPECT_EQ(mix(0.1, 0.7, 0.3), 0.1 + (0.7 - 0.1) * 0.3);
}

TEST(Math, Ease) {
    EXPECT_EQ(ease(-1), 0);
    EXPECT_EQ(ease(2), 1);
    // This fits t * t * (3 - 2 * t): 0.0625 * 2.5 = 0.15625.
    EXPECT_EQ(ease(0.25), 0.15625);
    EXPECT_EQ(ease(0.5), 0.5);
    EXPECT_EQ(ease(1), 1);
    EXPECT_TRUE(std::isnan(ease(kNaN)));
}

TEST(Math, PointHelpers) {
    EXPECT_EQ(length({3, 4}), 5);
    // p * (1 / length): 3 * 0.2 is 0.6000000000000001, so compare to the nearest ulps.
    EXPECT_DOUBLE_EQ(unit({3, 4}).x, 0.6);
    EXPECT_DOUBLE_EQ(unit({3, 4}).y, 0.8);
    EXPECT_EQ(unit({0, 0}), (Point{0, 0}));
    // The result fits a smallest divisor of 0.0001: 0.00005 / 0.0001 = 0.5. Such a floor also
    // explains why the zero vector above stays zero instead of becoming NaN.
    EXPECT_EQ(unit({0.00005, 0}), (Point{0.5, 0}));
    EXPECT_EQ(perpendicular({1, 2}), (Point{-2, 1}));
    EXPECT_EQ(toward({0, 0}, {10, -4}, 1.5), (Point{15, -6}));
    EXPECT_EQ((Point{1, 2} + Point{3, 4}), (Point{4, 6}));
    EXPECT_EQ((Point{1, 2} - Point{3, 5}), (Point{-2, -3}));
    EXPECT_EQ((Point{1, 2} * 3), (Point{3, 6}));
    EXPECT_EQ(distance({1, 1}, {4, 5}), 5);
    // (a + b) / 2, not a + (b - a) / 2: the two differ in the last bit here.
    EXPECT_EQ(midpoint({0.1, 0}, {0.7, 0}).x, (0.1 + 0.7) / 2);
}

TEST(Math, FracStaysInTheUnitIntervalForNegativeValues) {
    // Rounding down rather than toward zero keeps negative input in range: -0.25 - (-1) = 0.75,
    // and -3 - (-3) = 0.
    const struct {
        double x, expected;
    } cases[] = {{2.25, 0.25}, {-0.25, 0.75}, {-3, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(frac(c.x), c.expected) << c.x;
}

TEST(Math, Inside) {
    EXPECT_EQ(inside({150, -5}, Rect(0, 0, 100, 50)), (Point{100, 0}));
    // A rectangle with negative size is standardised first.
    EXPECT_EQ(inside({150, -5}, Rect(100, 50, -100, -50)), (Point{100, 0}));
    EXPECT_EQ(inside({20, 30}, Rect(0, 0, 100, 50)), (Point{20, 30}));
}

TEST(Vocabulary, RawValuesAndTitles) {
    EXPECT_EQ(petKindFromRaw(0), PetKind::blackCat);
    EXPECT_EQ(petKindFromRaw(1), PetKind::whiteDog);
    EXPECT_FALSE(petKindFromRaw(2).has_value());
    EXPECT_FALSE(activityLevelFromRaw(-1).has_value());
    EXPECT_EQ(activityLevelFromRaw(1), ActivityLevel::quiet);
    EXPECT_EQ(title(PetKind::whiteDog), "白狗");
    EXPECT_EQ(title(PetKind::blackCat), "NUPO");
    EXPECT_EQ(allPetKinds[0], PetKind::blackCat);
    EXPECT_EQ(rawValue(ActivityLevel::quiet), 1);
}
