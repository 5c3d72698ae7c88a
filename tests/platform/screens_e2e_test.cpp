// Screens, visible frames and their change notifications under a real X server.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "probe.h"
#include "x_session.h"

using namespace quillbox::test;

namespace {

nlohmann::json rect(double x, double y, double w, double h) { return nlohmann::json::array({x, y, w, h}); }

// A panel along the top of the screen that reserves `height` pixels.
void topDock(XSession& x, int width, int height) {
    const xcb_window_t dock = x.createWindow({0, 0, width, height}, false, 0, false);
    x.setAtoms(dock, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
    const std::uint32_t strut[12] = {0, 0, static_cast<std::uint32_t>(height), 0, 0, 0, 0, 0, 0,
                                     static_cast<std::uint32_t>(width - 1), 0, 0};
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, dock, x.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        12, strut);
    x.map(dock);
}

}  // namespace

TEST(ScreensE2E, TheVisibleFrameLeavesOutADock) {
    XSession x;
    ASSERT_TRUE(x.start());
    Probe probe;
    ASSERT_TRUE(probe.start(x, {}));
    auto screens = probe.ask("screens");
    ASSERT_TRUE(screens);
    ASSERT_EQ((*screens)["screens"].size(), 1u);
    EXPECT_EQ((*screens)["screens"][0]["frame"], rect(0, 0, 1280, 800));
    EXPECT_EQ((*screens)["screens"][0]["visible"], rect(0, 0, 1280, 800));

    // A 30-pixel panel along the top reserves its strip.
    topDock(x, 1280, 30);
    ASSERT_TRUE(probe.nextEvent(5s, {"screensChanged"})) << "no change reported";
    EXPECT_TRUE(XSession::eventually([&] {
        auto s = probe.ask("screens");
        return s && (*s)["screens"][0]["visible"] == rect(0, 0, 1280, 770);
    })) << probe.ask("screens")->dump();
}

TEST(ScreensE2E, APrimaryMonitorRightOfAnother) {
    XSession x;
    ASSERT_TRUE(x.start());
    // The left half keeps the server's only output; the right half, a monitor of its own,
    // becomes the primary.
    ASSERT_EQ(x.run({"xrandr", "--setmonitor", "QB-LEFT", "640/169x800/211+0+0", "screen"}), 0);
    ASSERT_EQ(x.run({"xrandr", "--setmonitor", "*QB-RIGHT", "640/169x800/211+640+0", "none"}), 0);

    Process term = x.spawn({"xterm", "-geometry", "30x8+700+100", "-e", "cat"});
    const auto window = x.waitForClientOf(term.pid());
    ASSERT_TRUE(window);
    ASSERT_TRUE(x.waitForManaged(*window));

    Probe probe;
    ASSERT_TRUE(probe.start(x, {}));
    auto screens = probe.ask("screens");
    ASSERT_TRUE(screens);
    ASSERT_EQ((*screens)["screens"].size(), 2u) << screens->dump();
    EXPECT_EQ((*screens)["screens"][0]["frame"], rect(0, 0, 640, 800)) << "the primary comes first, at the origin";
    EXPECT_EQ((*screens)["screens"][1]["frame"], rect(-640, 0, 640, 800));

    const auto frame = x.frameOf(*window);
    ASSERT_TRUE(frame);
    std::vector<LedgeLine> ledges;
    ASSERT_TRUE(XSession::eventually([&] {
        ledges = probe.ledges();
        return ledges.size() == 1;
    }));
    EXPECT_EQ(ledges[0].x, frame->x - 640);
    EXPECT_EQ(ledges[0].y, 800 - frame->y - frame->height);

    ASSERT_EQ(x.run({"xdotool", "mousemove", "100", "200"}), 0);
    auto pointer = probe.ask("pointer");
    ASSERT_TRUE(pointer);
    EXPECT_EQ((*pointer)["pointer"], nlohmann::json::array({100 - 640, 800 - 200}));
}

TEST(ScreensE2E, AtXftDpi192EveryPlaceIsInPointsOfTwoPixels) {
    XSession x;
    x.setScreenSize(2560, 1600);
    ASSERT_TRUE(x.start());
    x.setResources("Xft.dpi:\t192\n");
    // A 60-pixel panel along the top, and a window 600 × 400 pixels at (400, 600).
    topDock(x, 2560, 60);
    const xcb_window_t window = x.createWindow({400, 600, 600, 400}, false);
    ASSERT_TRUE(x.waitForManaged(window, 15s));  // a large screen keeps a busy server longer
    const auto frame = x.frameOf(window);
    ASSERT_TRUE(frame);

    Probe probe;
    ASSERT_TRUE(probe.start(x, {"--monitor"}));
    EXPECT_TRUE(XSession::eventually([&] {
        auto s = probe.ask("screens");
        return s && (*s)["screens"][0]["frame"] == rect(0, 0, 1280, 800) &&
               (*s)["screens"][0]["visible"] == rect(0, 0, 1280, 770);
    }, 10s)) << probe.ask("screens")->dump();

    std::vector<LedgeLine> ledges;
    ASSERT_TRUE(XSession::eventually([&] {
        ledges = probe.ledges();
        return ledges.size() == 1;
    }, 10s));
    EXPECT_EQ(ledges[0].x, frame->x / 2.0);
    EXPECT_EQ(ledges[0].y, 800 - (frame->y + frame->height) / 2.0);
    EXPECT_EQ(ledges[0].width, frame->width / 2.0);
    EXPECT_EQ(ledges[0].height, frame->height / 2.0);

    ASSERT_EQ(x.run({"xdotool", "mousemove", "701", "801"}), 0);
    auto pointer = probe.ask("pointer");
    ASSERT_TRUE(pointer);
    EXPECT_EQ((*pointer)["pointer"], nlohmann::json::array({350.5, 399.5}));
    ASSERT_EQ(x.run({"xdotool", "click", "1"}), 0);
    const auto click = probe.nextEvent();
    ASSERT_TRUE(click && click->contains("click")) << (click ? click->dump() : "nothing");
    EXPECT_EQ((*click)["click"]["x"], 350.5);
    EXPECT_EQ((*click)["click"]["y"], 399.5);
}

TEST(ScreensE2E, WithoutResourcesTheXSettingsResolutionGivesTheScale) {
    XSession x;
    x.setScreenSize(2560, 1600);
    ASSERT_TRUE(x.start());
    x.ownXSettings({{"Gtk/CursorThemeSize", 48}, {"Xft/DPI", 192 * 1024}});
    Probe probe;
    ASSERT_TRUE(probe.start(x, {}));
    auto screens = probe.ask("screens");
    ASSERT_TRUE(screens);
    EXPECT_EQ((*screens)["screens"][0]["frame"], rect(0, 0, 1280, 800));
}
