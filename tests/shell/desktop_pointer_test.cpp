// Presses, holds, drags, taps, double-clicks, the context menu and the wheel on the pet.
#include <gtest/gtest.h>

#include "shell/fakes.h"

namespace quillbox {
namespace {

using test::StartedDesktop;

// Feeds hand-made pointer events straight to the desktop's sprite, while time moves only through
// the fake host's advance. That lets the tests step just short of a limit and then just past it:
// 0.49 s and 0.51 s for the hold, 0.39 s and 0.41 s for the tap.
class PetPointer : public ::testing::Test {
protected:
    void SetUp() override {
        d.host.advance(0.3);
        at = d.desktop.drawCenter();
        // A marker far in the past: patted() reports a pat as soon as lastEngagement rises above
        // it, so a test that has already seen one must set it back.
        d.desktop.pet->daily.lastEngagement = -1000;
    }

    PointerEvent event(Point p, int clicks = 1) const { return PointerEvent{p, d.host.now, clicks, false}; }
    void down(Point p, int clicks = 1) { d.desktop.sprite.mouseDown(event(p, clicks)); }
    void drag(Point p) { d.desktop.sprite.mouseDragged(event(p)); }
    void up(Point p) { d.desktop.sprite.mouseUp(event(p)); }
    [[nodiscard]] bool patted() const { return d.desktop.pet->daily.lastEngagement > -1000; }

    StartedDesktop d;
    Point at;
};

TEST_F(PetPointer, HoldingHalfASecondOpensThePaletteAndTheReleaseDoesNothingMore) {
    down(at);
    d.host.advance(0.49);
    EXPECT_EQ(d.host.paletteWindow.presents, 0);
    d.host.advance(0.02);
    EXPECT_TRUE(d.host.paletteWindow.shown);
    EXPECT_TRUE(d.desktop.sprite.consumed);
    up(at);
    EXPECT_FALSE(d.desktop.sprite.pressed());
    EXPECT_FALSE(d.desktop.sprite.awaitingTap());
    // With the marker reset as well, the full second that follows outlasts the tap interval, so a
    // pat still pending from this release would show.
    d.host.paletteWindow.shown = false;  // the palette goes; no pat follows
    d.desktop.pet->daily.lastEngagement = -1000;
    d.host.advance(1);
    EXPECT_FALSE(patted());
}

TEST_F(PetPointer, ASmallMoveIsNoDragAndTheTapPatsOneIntervalAfterTheRelease) {
    down(at);
    d.host.advance(0.1);
    // Two points stay under the three that start a drag.
    drag(Point{at.x + 2, at.y});
    EXPECT_NE(d.desktop.pet->activity, Activity::held);
    d.host.advance(0.2);
    up(Point{at.x + 2, at.y});
    EXPECT_TRUE(d.desktop.sprite.awaitingTap());
    // The wait counts from the release. The press began 0.3 s earlier, so an interval counted from
    // there would have run out by now.
    d.host.advance(0.39);
    EXPECT_FALSE(patted());
    d.host.advance(0.02);
    EXPECT_TRUE(patted());
    EXPECT_FALSE(d.desktop.sprite.awaitingTap());
    EXPECT_FALSE(d.host.paletteWindow.shown);
}

TEST_F(PetPointer, ThreePointsPickThePetUpAndItFollowsWithItsOffset) {
    // The offset is the pet's centre minus the press point, here (-5, 10). Dragging by (120, 60)
    // should therefore move the centre by the same amount, with no jump to the pointer.
    const Point press{at.x + 5, at.y - 10};
    down(press);
    const Point offset = d.desktop.sprite.offset;
    EXPECT_NEAR(offset.x, -5, 1e-9);
    // Exactly three points, the smallest move that counts as a drag.
    drag(Point{press.x + 3, press.y});
    ASSERT_EQ(d.desktop.pet->activity, Activity::held);
    EXPECT_EQ(d.host.pet.input(), platform::FloatingPanel::Input::full);  // the drag keeps the events
    const Point to{press.x + 120, press.y + 60};
    drag(to);
    const Point c = d.desktop.drawCenter();
    EXPECT_NEAR(c.x, to.x + offset.x, 1.0);
    EXPECT_NEAR(c.y, to.y + offset.y, 1.0);
    d.host.advance(0.6);  // the hold timer was cancelled: no palette
    EXPECT_FALSE(d.host.paletteWindow.shown);
    const int reads = d.services.windowListReads;
    up(to);
    EXPECT_NE(d.desktop.pet->activity, Activity::held);
    EXPECT_EQ(d.services.windowListReads, reads + 1);  // it falls onto the windows as they are now
    EXPECT_FALSE(d.desktop.sprite.awaitingTap());
}

TEST_F(PetPointer, TwoClicksCloseTogetherOpenThePaletteOnTheSecondRelease) {
    struct Case {
        double dx;
        int clicks;
        bool palette;
    };
    // Either sign of a double-click is enough: a second press 4 points away though the system
    // counts one click, or one 30 points away that it counts as two. With neither, the second
    // click stands alone.
    for (const Case c : {Case{4, 1, true}, Case{30, 2, true}, Case{30, 1, false}}) {
        SCOPED_TRACE(c.dx);
        d.host.paletteWindow.shown = false;
        // Drops any press or pending tap left by the previous case.
        d.desktop.sprite.cancel();
        d.desktop.pet->daily.lastEngagement = -1000;
        down(at);
        up(at);
        d.host.advance(0.15);
        const Point second{at.x + c.dx, at.y};
        down(second, c.clicks);
        EXPECT_FALSE(d.desktop.sprite.awaitingTap());  // the first click's pat is gone either way
        up(second);
        EXPECT_EQ(d.host.paletteWindow.shown, c.palette);
        if (!c.palette) {
            // A first click of its own: it pats one interval after its own release.
            d.host.advance(0.39);
            EXPECT_FALSE(patted());
            d.host.advance(0.02);
            EXPECT_TRUE(patted());
        }
    }
}

TEST_F(PetPointer, ASecondClickAfterTheIntervalComesAfterThePat) {
    down(at);
    up(at);
    // Past the 0.4 s interval, so the first tap has already been settled as a pat and cannot pair
    // with the next click.
    d.host.advance(0.45);
    EXPECT_TRUE(patted());
    down(at, 2);  // however the system counts it
    up(at);
    EXPECT_FALSE(d.host.paletteWindow.shown);
    EXPECT_TRUE(d.desktop.sprite.awaitingTap());
}

TEST_F(PetPointer, APressWhileThePaletteIsOpenOnlyClosesIt) {
    d.desktop.openPalette();
    ASSERT_TRUE(d.host.paletteWindow.shown);
    down(at);
    EXPECT_FALSE(d.host.paletteWindow.shown);
    // Longer than the half-second hold, so a hold timer started by this press would have reopened
    // the palette.
    d.host.advance(0.6);
    up(at);
    EXPECT_FALSE(d.host.paletteWindow.shown);
    EXPECT_FALSE(d.desktop.sprite.awaitingTap());
}

TEST_F(PetPointer, ControlClickAndRightClickOpenTheMenuAndCancelThePress) {
    down(at);
    up(at);
    ASSERT_TRUE(d.desktop.sprite.awaitingTap());
    d.desktop.sprite.rightMouseDown(event(at));
    ASSERT_TRUE(d.host.menuAt.has_value());
    EXPECT_FALSE(d.desktop.sprite.awaitingTap());
    // Cleared so that the next check can only be met by the control-click.
    d.host.menuAt.reset();
    PointerEvent control = event(at);
    control.control = true;
    d.desktop.sprite.mouseDown(control);
    EXPECT_TRUE(d.host.menuAt.has_value());
    EXPECT_FALSE(d.desktop.sprite.pressed());
    d.host.advance(1);
    EXPECT_FALSE(patted());
}

TEST_F(PetPointer, ScrollingGathersPointsForTheNextFrame) {
    Desktop& desk = d.desktop;
    d.services.pointerState.location = at;
    struct Case {
        ScrollEvent event;
        double adds;
    };
    // Precise deltas count as points, a wheel notch as 12 points with its sign kept; momentum and
    // NaN add nothing, so a bad value cannot spoil the running sum.
    const Case cases[] = {
        {ScrollEvent{at, 3, true, false}, 3},     // touchpad points
        {ScrollEvent{at, -1, false, false}, -12},  // one wheel notch
        {ScrollEvent{at, 5, true, true}, 0},      // momentum after the fingers lifted
        {ScrollEvent{at, std::numeric_limits<double>::quiet_NaN(), true, false}, 0},
    };
    for (const Case& c : cases) {
        desk.scrollDelta = 0;
        desk.observeScroll(c.event);
        EXPECT_EQ(desk.scrollDelta, c.adds);
    }
    // Not while paused, pressed or with the pointer off the pet's screen.
    desk.scrollDelta = 0;
    // The event still carries a point on the pet, so it is the pointer read from the services that
    // decides.
    d.services.pointerState.location = Point{5000, 5000};
    desk.observeScroll(ScrollEvent{at, 3, true, false});
    EXPECT_EQ(desk.scrollDelta, 0);
    // The pointer is back on the pet, which leaves the press set next as the sole reason to ignore
    // the scroll.
    d.services.pointerState.location = at;
    desk.sprite.start = at;
    desk.observeScroll(ScrollEvent{at, 3, true, false});
    EXPECT_EQ(desk.scrollDelta, 0);
}

}  // namespace
}  // namespace quillbox
