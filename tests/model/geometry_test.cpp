/*
 * Checks rectangle and closed-range arithmetic by building small values in each test and comparing
 * the results directly. Rect treats its far edges as outside, while ClosedRange includes both
 * ends. The null rectangle acts as empty: it doesn't contain the origin and leaves a union
 * unchanged.
 */
#include "model/geometry.h"

#include <gtest/gtest.h>

using namespace quillbox;

TEST(Rect, AccessorsStandardise) {
    // Negative sizes run back from the origin, so x covers 100 - 100 = 0 to 100 and width() is
    // 100, not -100.
    const Rect r(100, 50, -100, -50);
    EXPECT_EQ(r.minX(), 0);
    EXPECT_EQ(r.maxX(), 100);
    EXPECT_EQ(r.midX(), 50);
    EXPECT_EQ(r.minY(), 0);
    EXPECT_EQ(r.maxY(), 50);
    EXPECT_EQ(r.width(), 100);
    EXPECT_EQ(r.standardized(), Rect(0, 0, 100, 50));
}

TEST(Rect, ContainsIsHalfOpen) {
    const Rect r(0, 0, 10, 10);
    struct Case { Point p; bool inside; };
    const Case cases[] = {
        {{0, 0}, true}, {{9.999, 9.999}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.001, 5}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p;
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains(Point{0, 5}));
}

TEST(Rect, IntersectsNeedsPositiveArea) {
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersects(Rect(5, 5, 10, 10)));
    EXPECT_FALSE(a.intersects(Rect(10, 0, 5, 5)));   // shares an edge only
    EXPECT_FALSE(a.intersects(Rect(3, 3, 0, 4)));    // zero width
    EXPECT_FALSE(a.intersects(Rect::null()));
    EXPECT_EQ(a.intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    // Touching edges leave a zero-width rectangle at x = 10, which isn't null; a gap, as in the
    // next case, is.
    EXPECT_EQ(a.intersection(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5));
    EXPECT_TRUE(a.intersection(Rect(20, 0, 5, 5)).isNull());
}

TEST(Rect, InsetUnionOffset) {
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
    // Taking 6 from each side of a width of 10 would leave -2, so the result is null.
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(-1, -1), Rect(-1, -1, 12, 12));
    EXPECT_EQ(Rect(0, 0, 1, 1).united(Rect(5, 5, 1, 1)), Rect(0, 0, 6, 6));
    EXPECT_EQ(Rect::null().united(Rect(5, 5, 1, 1)), Rect(5, 5, 1, 1));
    EXPECT_EQ(Rect(0, 0, 1, 1).offsetBy(2, -3), Rect(2, -3, 1, 1));
}

TEST(ClosedRange, ContainsBothEnds) {
    const ClosedRange r{1, 2};
    EXPECT_TRUE(r.contains(1));
    EXPECT_TRUE(r.contains(2));
    EXPECT_FALSE(r.contains(2.0001));
}
