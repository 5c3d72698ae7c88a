// The frame loop: its cadences, the order of the samplers, the rate it picks, and what
// pauses it.
#include <gtest/gtest.h>

#include "shell/fakes.h"

namespace quillbox {
namespace {

using test::FakeServices;
using test::StartedDesktop;

TEST(DesktopFrame, ALongPauseAdvancesThePetBySixHundredthsOnly) {
    StartedDesktop d;
    d.host.advance(0.5);
    const double before = d.desktop.pet->pose.t;
    d.host.now += 5;  // the machine slept
    d.desktop.frame();
    EXPECT_NEAR(d.desktop.pet->pose.t - before, 0.06, 1e-9);
    const double again = d.desktop.pet->pose.t;
    d.host.now -= 1;  // a clock that went back gives no step at all
    d.desktop.frame();
    EXPECT_EQ(d.desktop.pet->pose.t, again);
}

TEST(DesktopFrame, TheSamplersRunAtTheirOwnCadences) {
    StartedDesktop d;
    d.services.keyAge = 0.01;
    const int power0 = d.powerReads, hours0 = d.host.hourReads;
    const int keys0 = d.services.keyReads, windows0 = d.services.windowListReads;
    d.host.advance(31);
    // Hour and battery were sampled at start-up; then once 30 s later.
    EXPECT_EQ(d.powerReads - power0, 1);
    EXPECT_EQ(d.host.hourReads - hours0, 1);
    // The key age at most every 0.05 s, however fast the frames come.
    EXPECT_GT(d.services.keyReads - keys0, 31 * 10);
    const auto& times = d.services.keyReadTimes;
    for (std::size_t i = 1; i < times.size(); ++i) ASSERT_GE(times[i] - times[i - 1], 0.05 - 1e-9) << i;
    // On the floor the window list is read every 0.19 s, give or take a frame.
    const int windows = d.services.windowListReads - windows0;
    EXPECT_GT(windows, 31 * 4);
    EXPECT_LT(windows, 31 * 6);
}

TEST(DesktopFrame, APowerChangeReachesThePetOnTheNextFrame) {
    StartedDesktop d;
    d.host.advance(1);
    const int before = d.powerReads;
    d.desktop.powerChanged();
    d.host.runDeferred();
    d.host.advance(0.02);
    EXPECT_EQ(d.powerReads, before + 1);
}

TEST(DesktopFrame, AKeyPressedBeforeTheStretchNeitherSamplesNorPauses) {
    StartedDesktop d;
    Desktop& desk = d.desktop;
    desk.typingSince.reset();
    desk.nextTypingCheck = 0;
    const double now = d.host.now;
    int reads = 0;
    desk.sampleRhythm(now, [&] {
        ++reads;
        return 5.0;  // older than the stretch that starts now
    });
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(desk.typingSince.has_value());  // not paused
    EXPECT_EQ(*desk.typingSince, now);
    // Within 0.05 s the key age is not even asked for.
    desk.sampleRhythm(now + 0.03, [&] {
        ++reads;
        return 0.01;
    });
    EXPECT_EQ(reads, 1);
    // No key known: typing pauses.
    desk.sampleRhythm(now + 0.06, [] { return std::numeric_limits<double>::infinity(); });
    EXPECT_FALSE(desk.typingSince.has_value());
    // A press on the pet pauses it too, without asking.
    desk.sprite.start = Point{0, 0};
    desk.sampleRhythm(now + 0.2, [&] {
        ++reads;
        return 0.01;
    });
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(desk.typingSince.has_value());
}

TEST(DesktopFrame, TheSameRateKeepsItsTimerAndTrackingRaisesTheRate) {
    StartedDesktop d;
    Desktop& desk = d.desktop;
    const auto timers = d.host.timers.size();
    desk.setFrameRate(60);
    EXPECT_EQ(d.host.timers.size(), timers);  // no new timer, no phase change
    desk.setFrameRate(24);
    EXPECT_EQ(d.host.repeatingInterval(), 1.0 / 24);
    EXPECT_EQ(d.host.liveRepeating(), 1);
    desk.windowInteraction();  // another application came to the front
    EXPECT_EQ(desk.frameRate, 60);
    EXPECT_GT(desk.trackingUntil, d.host.now);
}

TEST(DesktopFrame, WhilePausedOnlyThePointerIsTracked) {
    StartedDesktop d;
    Desktop& desk = d.desktop;
    d.host.advance(0.5);
    desk.menuWillOpen();
    EXPECT_TRUE(desk.paused);
    const double clock = desk.pet->pose.t;
    const int windows = d.services.windowListReads;
    const int pointer = d.services.pointerReads;
    d.host.advance(2);
    EXPECT_EQ(desk.pet->pose.t, clock);
    EXPECT_EQ(d.services.windowListReads, windows);
    EXPECT_GT(d.services.pointerReads, pointer);
    desk.windowInteraction();  // ignored while paused
    EXPECT_EQ(d.services.windowListReads, windows);
    desk.menuDidClose();
    EXPECT_FALSE(desk.paused);
    EXPECT_EQ(desk.nextSample, 0);
    d.host.advance(0.05);
    EXPECT_GT(desk.pet->pose.t, clock);
    EXPECT_GT(d.services.windowListReads, windows);
}

TEST(DesktopFrame, AFrontWindowThatMovesKeepsTheClickAndAnotherDropsIt) {
    StartedDesktop d;
    Desktop& desk = d.desktop;
    const Ledge a{7, Rect(100, 100, 400, 300), 0.66};
    desk.observeWindows({a}, d.host.now);
    desk.lastClick = Desktop::Click{d.host.now, Point{200, 200}, true};
    Ledge moved = a;
    moved.frame = Rect(120, 90, 400, 300);
    const int fronts = d.host.pet.fronts;
    desk.observeWindows({moved}, d.host.now);
    EXPECT_TRUE(desk.lastClick.has_value());
    EXPECT_GE(desk.trackingUntil, d.host.now + 0.22);
    EXPECT_EQ(d.host.pet.fronts, fronts);
    desk.observeWindows({Ledge{8, moved.frame, 0.66}, moved}, d.host.now);
    EXPECT_FALSE(desk.lastClick.has_value());
    EXPECT_EQ(d.host.pet.fronts, fronts + 1);  // the pet's panel goes back on top
    EXPECT_FALSE(d.host.bowl.visible());       // hidden panels stay hidden
    desk.lastClick = Desktop::Click{d.host.now, Point{200, 200}, true};
    desk.observeWindows({}, d.host.now);
    EXPECT_FALSE(desk.lastClick.has_value());
    EXPECT_EQ(desk.regularWindows.size(), 0u);
}

TEST(DesktopFrame, OnlyTheLatestHintClearsTheTitle) {
    StartedDesktop d;
    Desktop& desk = d.desktop;
    desk.hint("first");
    EXPECT_EQ(d.host.statusTitle, " first");
    d.host.advance(2);
    desk.hint("second");
    d.host.advance(2.5);  // the first hint's 4 s are over
    EXPECT_EQ(d.host.statusTitle, " second");
    d.host.advance(2);
    EXPECT_EQ(d.host.statusTitle, "");

    StartedDesktop without;
    without.host.statusAvailable = false;
    without.desktop.status = false;
    without.desktop.hint("dropped");
    EXPECT_EQ(without.host.statusTitle, "");
}

TEST(DesktopFrame, AScreenChangeRehomesThePetOrLeavesItWithoutScreens) {
    StartedDesktop d;
    Desktop& desk = d.desktop;
    d.services.screenList.clear();
    const Rect before = desk.pet->screen;
    desk.screenChanged();
    EXPECT_EQ(desk.pet->screen, before);

    // The pet's screen shrinks: it is placed anew on the new visible frame.
    d.services.screenList = {{Rect(0, 0, 1024, 768), Rect(0, 30, 1024, 738)}};
    desk.nextSample = 5e9;
    desk.screenChanged();
    EXPECT_EQ(desk.pet->screen, Rect(0, 30, 1024, 738));
    EXPECT_EQ(desk.nextSample, 0);
    EXPECT_TRUE(desk.pet->screen.contains(desk.pet->center));
}

}  // namespace
}  // namespace quillbox
