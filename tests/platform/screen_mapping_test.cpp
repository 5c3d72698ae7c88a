#include "platform/screen_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(ScreenMapping, TwoPixelsAPoint) {
    // Root: a 1920 × 1080 monitor at (0, 400) and the 2560 × 1600 primary at (1920, 0),
    // at the desktop scale 2.
    const ScreenMapping map(Rect(1920, 0, 2560, 1600), 2);
    EXPECT_EQ(map.scale(), 2);
    EXPECT_EQ(map.primaryTop(), 800);
    const struct {
        Point root, global;
    } points[] = {
        {{1920, 0}, {0, 800}},        // the primary's top left
        {{4480, 1600}, {1280, 0}},    // its bottom right
        {{2121, 1333}, {100.5, 133.5}},
        {{0, 400}, {-960, 600}},      // the other monitor's top left
    };
    for (const auto& p : points) {
        EXPECT_EQ(map.toGlobal(p.root), p.global);
        EXPECT_EQ(map.toRoot(p.global), p.root);
    }
    const struct {
        Rect root, global, display;
    } rects[] = {
        {Rect(1920, 0, 2560, 1600), Rect(0, 0, 1280, 800), Rect(0, 0, 1280, 800)},
        {Rect(2520, 900, 1400, 400), Rect(300, 150, 700, 200), Rect(300, 450, 700, 200)},  // a window
        {Rect(1920, 0, 2560, 48), Rect(0, 776, 1280, 24), Rect(0, 0, 1280, 24)},           // a top panel's strut
        {Rect(0, 400, 1920, 1080), Rect(-960, 60, 960, 540), Rect(-960, 200, 960, 540)},
    };
    for (const auto& r : rects) {
        EXPECT_EQ(map.toGlobal(r.root), r.global);
        EXPECT_EQ(map.toRoot(r.global), r.root);
        EXPECT_EQ(map.toDisplay(r.root), r.display);
    }
    // The window list's flip of display bounds agrees with the direct mapping here too.
    const WindowInfo w{.ownerPid = 1, .layer = 0, .isOnscreen = true, .alpha = 1.0, .number = 5,
                       .bounds = map.toDisplay(Rect(2520, 900, 1400, 400))};
    const auto ledges = WindowEdge::stack({w}, map.toGlobal(map.primary()), map.primaryTop(), 2);
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].frame, Rect(300, 150, 700, 200));
}

TEST(ScreenMapping, ScalesBelowOneAreOne) {
    for (const double scale : {0.0, 0.5, -2.0, std::nan("")})
        EXPECT_EQ(ScreenMapping(Rect(0, 0, 100, 100), scale).scale(), 1);
}
