// Clicks in other applications' windows: what counts as a double-click, what continues a
// call, and what is ignored.
#include <gtest/gtest.h>

#include "shell/fakes.h"

namespace quillbox {
namespace {

using test::FakeServices;
using test::StartedDesktop;

// Sends clicks to a started desktop with one foreign window under the pointer. A call to the pet
// shows as a change of lastEngagement, so the tests set it back to -1000 and then look whether a
// click moved it.
class OtherClicks : public ::testing::Test {
protected:
    void SetUp() override {
        // One ordinary window of another application: global (300, 300) to (800, 600).
        d.services.windows = std::vector<WindowInfo>{FakeServices::window(7, Rect(300, 200, 500, 300))};
        d.services.windowAtPointer = 7;
        d.host.advance(0.5);
        // The sample has to come after the window list is filled, since it is what brings the
        // window into regularWindows. If that fails, the assertion stops the test before any
        // click.
        d.desktop.sampleWindow(d.host.now);
        ASSERT_EQ(d.desktop.regularWindows.size(), 1u);
        d.desktop.pet->daily.lastEngagement = -1000;
    }

    void click(Point p, int count = 1, std::uint32_t flags = 0) {
        // The last argument answers whether the click hit an ordinary window. It is true here, so
        // the tests vary only place, count and modifiers.
        d.desktop.windowClick(p, count, flags, d.host.now, [] { return true; });
    }
    [[nodiscard]] bool called() const { return d.desktop.pet->daily.lastEngagement > -1000; }

    StartedDesktop d;
    // Leaves room for the offsets used below: 60 points to the right is x = 560, and 200 right
    // with 100 down is (700, 350), both still inside the window.
    const Point inside{500, 450};
};

TEST_F(OtherClicks, TwoSingleClicksCloseInTimeAndPlaceMakeADoubleClick) {
    struct Case {
        double after;
        double dx;
        bool plays;
    };
    // 0.3 s and 20 points make a pair. Stretching the time to 0.4 s or the distance to 60 points,
    // each alone, leaves two single clicks.
    for (const Case c : {Case{0.3, 20, true}, Case{0.4, 20, false}, Case{0.3, 60, false}}) {
        SCOPED_TRACE(testing::Message() << c.after << " s, " << c.dx << " points");
        // Without this reset the first click could pair with the last one of the case before, as
        // the clock does not move between cases.
        d.desktop.lastClick.reset();
        d.desktop.pet->daily.lastEngagement = -1000;
        click(inside);
        ASSERT_TRUE(d.desktop.lastClick.has_value());
        EXPECT_FALSE(d.desktop.lastClick->playing);
        EXPECT_FALSE(called());
        d.host.now += c.after;
        click(Point{inside.x + c.dx, inside.y});
        ASSERT_TRUE(d.desktop.lastClick.has_value());  // replaced either way
        EXPECT_EQ(d.desktop.lastClick->playing, c.plays);
        EXPECT_EQ(d.desktop.lastClick->time, d.host.now);
        EXPECT_EQ(called(), c.plays);
    }
}

TEST_F(OtherClicks, QuickFollowUpClicksContinueTheCall) {
    click(inside, 2);  // the system's own double-click
    ASSERT_TRUE(d.desktop.lastClick && d.desktop.lastClick->playing);
    d.host.now += 0.6;
    click(Point{inside.x + 200, inside.y - 100});  // 224 points away, within 0.65 s
    EXPECT_TRUE(d.desktop.lastClick && d.desktop.lastClick->playing);
    d.host.now += 0.7;  // too late to continue
    click(Point{inside.x + 200, inside.y - 100});
    // The late click is still recorded, but as a new single click: 0.7 s is over the 0.65 s within
    // which any click keeps a call going.
    EXPECT_TRUE(d.desktop.lastClick && !d.desktop.lastClick->playing);
}

TEST_F(OtherClicks, ClicksThatCannotCallThePetDropTheRecord) {
    const auto dropped = [&](const char* why, auto&& act) {
        SCOPED_TRACE(why);
        // Seeds a single click 0.1 s old, which the next click could pair with. An ignored click
        // has to clear it as well as not call the pet, or a later click could pair with it across
        // the ignored one.
        d.desktop.lastClick = Desktop::Click{d.host.now - 0.1, inside, false};
        d.desktop.pet->daily.lastEngagement = -1000;
        act();
        EXPECT_FALSE(d.desktop.lastClick.has_value());
        EXPECT_FALSE(called());
    };
    dropped("the desktop background", [&] { click(Point{100, 700}, 2); });
    dropped("command held", [&] { click(inside, 2, platform::Modifier::command); });
    dropped("shift held", [&] { click(inside, 2, platform::Modifier::shift); });
    dropped("off the pet's screen", [&] { click(Point{2000, 400}, 2); });
    dropped("not an ordinary window", [&] {
        d.desktop.windowClick(inside, 2, 0, d.host.now, [] { return false; });
    });
    dropped("a press on the pet", [&] {
        // A set start stands for a press in progress on the pet; cancel() ends it so that it does
        // not outlast this case.
        d.desktop.sprite.start = d.desktop.pet->center;
        click(inside, 2);
        d.desktop.sprite.cancel();
    });
}

TEST_F(OtherClicks, WindowHitAsksTheWindowUnderThePoint) {
    EXPECT_TRUE(d.desktop.windowHit(inside));
    d.services.windowAtPointer = std::nullopt;
    EXPECT_FALSE(d.desktop.windowHit(inside));
    d.services.windowAtPointer = 99;  // no description
    EXPECT_FALSE(d.desktop.windowHit(inside));
    WindowInfo panel = FakeServices::window(8, Rect(0, 0, 1280, 24));
    // Unlike 99, window 8 has a description, yet on layer 25 it is still not a hit.
    panel.layer = 25;
    d.services.windows->push_back(panel);
    d.services.windowAtPointer = 8;
    EXPECT_FALSE(d.desktop.windowHit(inside));
}

TEST_F(OtherClicks, WhileThePaletteIsOpenAClickOnlyClosesIt) {
    d.desktop.openPalette();
    ASSERT_TRUE(d.host.paletteWindow.shown);
    d.desktop.pet->daily.lastEngagement = -1000;
    platform::GlobalClick c;
    c.location = inside;
    c.clickCount = 2;
    c.uptime = d.host.now;
    // The event is a double-click on an ordinary window, which would call the pet if the palette
    // were closed. The same event is sent again below and does so.
    d.desktop.globalClick(c);
    EXPECT_FALSE(d.host.paletteWindow.shown);
    EXPECT_FALSE(called());

    // Without the palette a left click tracks the windows at 60 frames a second.
    d.desktop.setFrameRate(24);
    const int reads = d.services.windowListReads;
    d.desktop.globalClick(c);
    EXPECT_EQ(d.desktop.frameRate, 60);
    EXPECT_EQ(d.services.windowListReads, reads + 1);
    EXPECT_NEAR(d.desktop.trackingUntil, d.host.now + 0.16, 1e-9);
    EXPECT_TRUE(called());

    // Other buttons do nothing more.
    d.desktop.lastClick.reset();
    c.button = platform::MouseButton::right;
    d.desktop.globalClick(c);
    EXPECT_FALSE(d.desktop.lastClick.has_value());
}

}  // namespace
}  // namespace quillbox
