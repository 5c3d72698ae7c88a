/*
 * Checks how a raw window list becomes the ledges the pet can use. Each entry is either dropped or
 * turned into a ledge whose frame is flipped from downward to upward coordinates, and the
 * front-to-back order is kept. The front window is the first entry that survives, and sampling
 * from a source falls back to the previous ledges when the screen or the list cannot be had. The
 * tests start from one acceptable entry and change what they need.
 */
#include "navigation/window_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <unistd.h>

using namespace quillbox;

namespace {

// Differs from the owner that window() sets, so that only the case naming this process is dropped
// for its owner.
constexpr std::int64_t kOwnPid = 4242;
constexpr double kPrimaryTop = 900;
const Rect kScreen(0, 0, 1440, 900);
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An entry that passes every test. Its bounds are measured downwards from the top, so y 50 with
// height 300 reaches down to 350.
WindowInfo window(std::int64_t number, Rect bounds = Rect(100, 50, 400, 300)) {
    return WindowInfo{.ownerPid = 100, .layer = 0, .isOnscreen = true, .alpha = 1.0, .number = number,
                      .bounds = bounds};
}

struct Case {
    std::string name;
    // Applied to a fresh copy of the acceptable entry; a dropped entry can then be blamed on this
    // change alone.
    std::function<void(WindowInfo&)> change;
    bool kept;
};

}  // namespace

TEST(WindowEdgeStack, EachTestOfAnEntry) {
    // A missing owner or on-screen flag is tolerated, while a missing layer, alpha, number or
    // bounds drops the entry. The numbers past 32 bits guard against truncation: 2^32 cut to 32
    // bits would be 0. NaN needs care because every ordered comparison with it is false, so a bare
    // "alpha <= 0" rejection would let it through. Width and height must each exceed 1, and merely
    // touching the screen is not overlapping it.
    const std::vector<Case> cases = {
        {"ordinary window", [](WindowInfo&) {}, true},
        {"own process", [](WindowInfo& w) { w.ownerPid = kOwnPid; }, false},
        {"owner unknown", [](WindowInfo& w) { w.ownerPid.reset(); }, true},
        {"owner beyond 32 bits", [](WindowInfo& w) { w.ownerPid = std::int64_t{1} << 33; }, false},
        {"layer 3", [](WindowInfo& w) { w.layer = 3; }, false},
        {"layer -1", [](WindowInfo& w) { w.layer = -1; }, false},
        {"layer missing", [](WindowInfo& w) { w.layer.reset(); }, false},
        {"on-screen missing", [](WindowInfo& w) { w.isOnscreen.reset(); }, true},
        {"on-screen false", [](WindowInfo& w) { w.isOnscreen = false; }, false},
        {"alpha 0", [](WindowInfo& w) { w.alpha = 0.0; }, false},
        {"alpha negative", [](WindowInfo& w) { w.alpha = -0.5; }, false},
        {"alpha NaN", [](WindowInfo& w) { w.alpha = kNaN; }, false},
        {"alpha infinite", [](WindowInfo& w) { w.alpha = kInf; }, false},
        {"alpha missing", [](WindowInfo& w) { w.alpha.reset(); }, false},
        {"alpha tiny", [](WindowInfo& w) { w.alpha = 0.01; }, true},
        {"number 0", [](WindowInfo& w) { w.number = 0; }, false},
        {"number missing", [](WindowInfo& w) { w.number.reset(); }, false},
        {"number beyond 32 bits", [](WindowInfo& w) { w.number = std::int64_t{1} << 32; }, false},
        {"largest number", [](WindowInfo& w) { w.number = 4294967295; }, true},
        {"bounds missing", [](WindowInfo& w) { w.bounds.reset(); }, false},
        {"1 wide", [](WindowInfo& w) { w.bounds = Rect(100, 50, 1, 300); }, false},
        {"1 high", [](WindowInfo& w) { w.bounds = Rect(100, 50, 400, 1); }, false},
        {"1.5 by 1.5", [](WindowInfo& w) { w.bounds = Rect(100, 50, 1.5, 1.5); }, true},
        {"NaN origin", [](WindowInfo& w) { w.bounds = Rect(kNaN, 50, 400, 300); }, false},
        {"infinite size", [](WindowInfo& w) { w.bounds = Rect(0, 0, kInf, kInf); }, false},
        {"infinite origin", [](WindowInfo& w) { w.bounds = Rect(-kInf, 50, 400, 300); }, false},
        {"on another display", [](WindowInfo& w) { w.bounds = Rect(1600, 50, 400, 300); }, false},
        {"touching the right edge", [](WindowInfo& w) { w.bounds = Rect(1440, 50, 400, 300); }, false},
        {"touching the bottom edge", [](WindowInfo& w) { w.bounds = Rect(100, 900, 400, 300); }, false},
        {"overlapping the edge", [](WindowInfo& w) { w.bounds = Rect(1439, 50, 400, 300); }, true},
    };
    for (const Case& c : cases) {
        WindowInfo w = window(7);
        c.change(w);
        const auto ledges = WindowEdge::stack({w}, kScreen, kPrimaryTop, kOwnPid);
        EXPECT_EQ(ledges.size(), c.kept ? 1u : 0u) << c.name;
    }
}

TEST(WindowEdgeStack, FlipsAgainstThePrimaryTopAndKeepsTheOrder) {
    const auto ledges = WindowEdge::stack({window(3), window(1, Rect(0, 0, 200, 100))}, kScreen, kPrimaryTop, kOwnPid);
    ASSERT_EQ(ledges.size(), 2u);
    // The flipped y is the primary top minus the lower end of the window: 900 - (50 + 300) = 550,
    // and 900 - (0 + 100) = 800 for the next one.
    EXPECT_EQ(ledges[0], (Ledge{3, Rect(100, 550, 400, 300), 0.66}));
    EXPECT_EQ(ledges[1], (Ledge{1, Rect(0, 800, 200, 100), 0.66}));
}

TEST(WindowEdgeStack, DuplicateNumbersOnlyCountOnceAccepted) {
    // A rejected entry must not use up its number, or the visible window with the same number
    // would vanish too.
    WindowInfo hidden = window(5);
    hidden.isOnscreen = false;
    const WindowInfo first = window(5, Rect(10, 10, 50, 50));
    const WindowInfo second = window(5, Rect(20, 20, 60, 60));
    const auto ledges = WindowEdge::stack({hidden, first, second}, kScreen, kPrimaryTop, kOwnPid);
    ASSERT_EQ(ledges.size(), 1u);
    // The first accepted entry wins: 900 - (10 + 50) = 840, where the second would have given 820.
    EXPECT_EQ(ledges[0].frame, Rect(10, 840, 50, 50));
}

TEST(WindowEdgeStack, OwnProcessAndFront) {
    EXPECT_TRUE(WindowEdge::stack({}, kScreen, kPrimaryTop).empty());
    WindowInfo mine = window(9);
    // Without an explicit process id the calls compare owners with the running process, so the
    // entry has to carry the real id.
    mine.ownerPid = ::getpid();
    EXPECT_TRUE(WindowEdge::stack({mine}, kScreen, kPrimaryTop).empty());
    EXPECT_FALSE(WindowEdge::front({mine}, kScreen, kPrimaryTop).has_value());
    // The front is the first accepted entry, not the first in the list: 9 is skipped and 4 comes
    // before 8.
    const auto front = WindowEdge::front({mine, window(4), window(8)}, kScreen, kPrimaryTop);
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->id, 4u);
}

namespace {

// Both answers start out empty, which stands for a screen or a list that could not be read. Tests
// set the fields between calls to switch one answer at a time.
struct FakeSource : WindowListSource {
    std::optional<double> top;
    std::optional<std::vector<WindowInfo>> list;
    std::optional<double> primaryTop() override { return top; }
    std::optional<std::vector<WindowInfo>> windowList() override { return list; }
};

}  // namespace

TEST(WindowEdgeSampleStack, KeepsThePreviousSampleWithoutScreenOrList) {
    // A ledge that no list below could produce, so getting it back proves that the old sample was
    // kept.
    const std::vector<Ledge> keeping = {Ledge{77, Rect(1, 2, 3, 4)}};
    FakeSource source;
    source.list = std::vector<WindowInfo>{window(3)};
    EXPECT_EQ(WindowEdge::sampleStack(source, kScreen, keeping), keeping);  // no screen

    source.top = kPrimaryTop;
    source.list.reset();
    EXPECT_EQ(WindowEdge::sampleStack(source, kScreen, keeping), keeping);  // no list

    // An empty list is a valid answer, unlike a missing one: it means there are no windows, and
    // the old ledges must go.
    source.list = std::vector<WindowInfo>{};
    EXPECT_TRUE(WindowEdge::sampleStack(source, kScreen, keeping).empty());  // an empty list

    source.list = std::vector<WindowInfo>{window(3)};
    const auto fresh = WindowEdge::sampleStack(source, kScreen, keeping);
    ASSERT_EQ(fresh.size(), 1u);
    // The y of 550 also shows that the flip uses the top reported by the source.
    EXPECT_EQ(fresh[0].frame, Rect(100, 550, 400, 300));
}
