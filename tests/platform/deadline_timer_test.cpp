/*
 * Checks against the real clock that a restarted timer fires once, a full interval after its last
 * start, and that a stopped one stays silent. Firing needs a running event loop, so the tests pump
 * Qt events themselves while they wait.
 */
#include "platform/deadline_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>
#include <vector>

using namespace quillbox::platform;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Declare it before the timer, so that the timer is destroyed while the application still exists.
struct Loop {
    Loop() {
        // Static because QCoreApplication keeps referring to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "deadline_timer_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app.emplace(argc, argv);
    }
    // Runs the event loop until `done` or for `limit` at most.
    template <class Done>
    void runUntil(Done done, milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!done() && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::optional<QCoreApplication> app;
};

}  // namespace

TEST(DeadlineTimer, StartedAgainAndAgainFiresOnceAnIntervalAfterTheLastStart) {
    Loop loop;
    std::vector<Clock::time_point> fired;
    DeadlineTimer timer(milliseconds(100), [&] { fired.push_back(Clock::now()); });
    Clock::time_point lastStart;
    // Restarted well inside the interval, as a walk restarts it every frame.
    for (int i = 0; i < 6; ++i) {
        // Read before start(), so the time measured up to the firing can't come out shorter than
        // the timer's own wait.
        lastStart = Clock::now();
        timer.start();
        EXPECT_TRUE(timer.isActive());
        loop.runUntil([&] { return !fired.empty(); }, milliseconds(40));
    }
    // Six rounds of 40 ms make about 240 ms, well past the first deadline at 100 ms.
    EXPECT_TRUE(fired.empty());
    loop.runUntil([&] { return !fired.empty(); }, milliseconds(2000));
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_GE(fired.front() - lastStart, milliseconds(100));
    EXPECT_FALSE(timer.isActive());
    // Long enough for a leftover of an earlier start to show up as a second firing.
    loop.runUntil([] { return false; }, milliseconds(250));
    EXPECT_EQ(fired.size(), 1u);
}

TEST(DeadlineTimer, AStoppedTimerStaysSilentUntilStartedAgain) {
    Loop loop;
    int fired = 0;
    Clock::time_point at;
    DeadlineTimer timer(milliseconds(60), [&] {
        ++fired;
        at = Clock::now();
    });
    timer.start();
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    loop.runUntil([] { return false; }, milliseconds(200));
    EXPECT_EQ(fired, 0);

    // Stopped and started again before the first registration came due: one firing, an
    // interval after the second start.
    timer.start();
    loop.runUntil([] { return false; }, milliseconds(30));
    timer.stop();
    const auto restart = Clock::now();
    timer.start();
    loop.runUntil([&] { return fired > 0; }, milliseconds(2000));
    loop.runUntil([] { return false; }, milliseconds(150));
    EXPECT_EQ(fired, 1);
    // The first start would have come due only about 30 ms after the restart, so a firing on the
    // old deadline fails here.
    EXPECT_GE(at - restart, milliseconds(60));
}
