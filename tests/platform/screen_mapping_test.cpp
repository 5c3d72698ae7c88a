#include "platform/screen_mapping.h"

#include <gtest/gtest.h>

#include "navigation/window_edge.h"

using namespace quillbox;
using namespace quillbox::platform;

TEST(ScreenMapping, PrimaryRightOfATallerSecondary) {
    // Root: a 1920 × 1080 monitor at (0, 200) and the 1280 × 800 primary at (1920, 0).
    const ScreenMapping map(Rect(1920, 0, 1280, 800));
    EXPECT_EQ(map.primaryTop(), 800);
    EXPECT_EQ(map.toGlobal(Point{1920, 0}), (Point{0, 800}));
    EXPECT_EQ(map.toGlobal(Point{2020, 700}), (Point{100, 100}));
    EXPECT_EQ(map.toGlobal(Rect(1920, 0, 1280, 800)), Rect(0, 0, 1280, 800));
    EXPECT_EQ(map.toGlobal(Rect(0, 200, 1920, 1080)), Rect(-1920, -480, 1920, 1080));
    for (const Rect r : {Rect(0, 200, 1920, 1080), Rect(2000, 30, 300, 200), Rect(-50, -60, 10, 20)})
        EXPECT_EQ(map.toRoot(map.toGlobal(r)), r);
    EXPECT_EQ(map.toRoot(Point{100, 100}), (Point{2020, 700}));
}

TEST(ScreenMapping, PrimaryBelowAnotherMonitor) {
    const ScreenMapping map(Rect(0, 300, 1280, 800));
    EXPECT_EQ(map.toGlobal(Point{100, 300}), (Point{100, 800}));
    EXPECT_EQ(map.toGlobal(Rect(0, 0, 1280, 300)), Rect(0, 800, 1280, 300));
}

TEST(ScreenMapping, DisplayBoundsFlipLikeTheWindowList) {
    // The window list flips display bounds against the primary top; that must agree
    // with the direct mapping of root pixels.
    const ScreenMapping map(Rect(1920, 100, 1280, 800));
    const Rect root(2020, 150, 400, 300);
    const Rect display = map.toDisplay(root);
    EXPECT_EQ(display, Rect(100, 50, 400, 300));
    const WindowInfo w{.ownerPid = 1, .layer = 0, .isOnscreen = true, .alpha = 1.0, .number = 5, .bounds = display};
    const auto ledges = WindowEdge::stack({w}, map.toGlobal(map.primary()), map.primaryTop(), 2);
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].frame, map.toGlobal(root));
    EXPECT_EQ(ledges[0].frame, Rect(100, 450, 400, 300));
}
