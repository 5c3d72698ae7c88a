/*
 * Checks where a ledge's point lies, how a window is looked up by its id, and that each footing
 * survives the trip through its raw word.
 */
#include "navigation/footing.h"
#include "navigation/ledge.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillbox;

TEST(Ledge, PointAndEquality) {
    const Ledge ledge{.id = 7, .frame = Rect(100, 550, 400, 300)};
    EXPECT_EQ(ledge.fraction, 0.66);
    // The point lies at the given fraction of the width and at y plus height: 100 + 264 = 364 and
    // 550 + 300 = 850.
    EXPECT_EQ(ledge.point(), (Point{100 + 400 * 0.66, 850}));
    EXPECT_NE(ledge, (Ledge{.id = 7, .frame = Rect(100, 550, 400, 300), .fraction = 0.5}));
}

TEST(Ledge, FindWindowByNumber) {
    const std::vector<Ledge> windows{{.id = 3, .frame = Rect(0, 0, 10, 10)}, {.id = 9, .frame = Rect(5, 5, 10, 10)}};
    // The result points into the vector passed in, not to a copy.
    EXPECT_EQ(findWindow(windows, 9), &windows[1]);
    EXPECT_EQ(findWindow(windows, 4), nullptr);
    EXPECT_EQ(findWindow({}, 3), nullptr);
}

TEST(Footing, RawValues) {
    for (auto f : {Footing::dock, Footing::lower, Footing::shelf, Footing::wall, Footing::upper, Footing::air,
                   Footing::held}) {
        EXPECT_EQ(footingFromRaw(rawValue(f)), f);
    }
    EXPECT_EQ(rawValue(Footing::upper), "upper");
    EXPECT_FALSE(footingFromRaw("Dock").has_value());
    EXPECT_FALSE(footingFromRaw("").has_value());
}
