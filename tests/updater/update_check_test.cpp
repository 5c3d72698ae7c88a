// The update checker: the schedule's timing from the stored time, the statuses a feedback
// closure hears, and joining a running check.
#include "updater/update_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "updater/fake_loop.h"

namespace quillbox {
namespace {

using Status = UpdateCheck::Status;
using testing::FakeLoop;

constexpr double epoch = 1.8e9;  // the wall clock at the fake loop's time 0

// Build 42 is one above the rig's running build 41. The optional fields can stay empty because the
// offer is a fake that only compares the release.
MacRelease newer() { return {"1.2", 42, "notes", std::nullopt, std::nullopt, std::nullopt}; }

// A checker over a fake loop, a fake feed and a fake offer. The feed answers after one
// loop turn when `answer` is set; otherwise the fetch waits until the test completes it.
struct CheckRig {
    std::shared_ptr<FakeLoop> loop = std::make_shared<FakeLoop>();
    double stored = 0;
    // Loop times rather than wall times, one per call, so the size also counts how often a check
    // was stored.
    std::vector<double> storedAt;
    RunningVersion running{"1.0", 41};
    std::optional<UpdateCheck::FeedResult> answer = UpdateCheck::FeedResult{true, std::nullopt};
    std::vector<double> fetchTimes;
    std::function<void(UpdateCheck::FeedResult)> pending;
    bool offerResult = true;
    int offers = 0;
    std::shared_ptr<UpdateCheck> check;

    // The services capture this rig by pointer, so a rig must stay where it was built and not be
    // copied or moved.
    CheckRig() {
        UpdateCheck::Services services;
        services.loop = loop;
        // Wall clock and loop run on one time: after advance(8) the checker reads epoch + 8.
        services.now = [this] { return epoch + loop->now(); };
        services.loadLastCheck = [this] { return stored; };
        services.storeLastCheck = [this](double t) {
            stored = t;
            storedAt.push_back(loop->now());
        };
        services.running = [this] { return running; };
        services.latest = [this](std::int64_t installed, std::function<void(UpdateCheck::FeedResult)> done) {
            EXPECT_EQ(installed, running.installed);
            fetchTimes.push_back(loop->now());
            if (answer) {
                // The answer is copied when the fetch starts, so a test that changes it later
                // affects the next fetch and not this one.
                loop->after(0, [done, a = *answer] { done(a); });
            } else {
                pending = std::move(done);
            }
        };
        services.offer = [this](const MacRelease& release, std::int64_t installed, const std::string& version,
                                std::function<void(bool)> done) {
            EXPECT_EQ(release, newer());
            EXPECT_EQ(installed, 41);
            EXPECT_EQ(version, "1.0");
            ++offers;
            // The offer's result takes a loop turn of its own, after the one that brought the
            // feed's answer.
            loop->after(0, [done, r = offerResult] { done(r); });
        };
        check = UpdateCheck::make(services);
    }

    // Needs a fetch that is waiting: calling it with pending empty would throw
    // std::bad_function_call.
    void complete(UpdateCheck::FeedResult result) {
        // Taken out and cleared before the call, so that a fetch started from inside done can set
        // pending again without losing it.
        auto done = std::move(pending);
        pending = nullptr;
        done(result);
        loop->advance(0);
    }
};

// Records what one feedback closure hears.
struct Heard {
    std::vector<Status> statuses;
    // The closure points at this object, which therefore has to outlive the last status it is
    // sent.
    UpdateCheck::Feedback closure() {
        return [this](Status s) { statuses.push_back(s); };
    }
};

// The delay is what is left of 86400 s, rounded up to whole seconds: 3600.25 s after a check,
// 82799.75 remain and the result is 82800. Stored times that make no sense give 0, so a bad value
// leads to a check now and not to a wait without end.
TEST(UpdateCheck, DelayTable) {
    const double t = epoch;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double since, now, expected;
        const char* why;
    };
    const Case cases[] = {
        {0, t, 0, "never checked"},
        {-5, t, 0, "a negative stored time"},
        {t, t, 86400, "checked just now"},
        {t - 3600.25, t, 82800, "an hour and a quarter second ago rounds up"},
        {t - 86399.5, t, 1, "half a second before the day is up"},
        {t - 86400, t, 0, "exactly a day ago"},
        {t - 86400.5, t, 0, "overdue"},
        {t + 5, t, 0, "the clock was set back"},
        {nan, t, 0, "a corrupt stored time"},
        {std::numeric_limits<double>::infinity(), t, 0, "an infinite stored time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const double wait = UpdateCheck::delay(c.since, c.now);
        EXPECT_EQ(wait, c.expected);
        // Rounding -0.5 up yields -0.0, which EXPECT_EQ takes as equal to 0, so the sign is
        // checked separately. The case 86400.5 s ago is where this can happen.
        EXPECT_FALSE(std::signbit(wait));
    }
}

TEST(UpdateCheck, ScheduleTimesChecksFromTheStoredTime) {
    struct Case {
        const char* why;
        double stored;
        bool accepted;
        double runFor;
        std::vector<double> checks;  // loop times of the feed fetches
    };
    // The first look at the stored time comes at loop time 8. With a time stored 82800 s before
    // the start, 82808 s have passed by then, 3592 remain, and the fetch falls at 8 + 3592 = 3600.
    // A failed check stores nothing and is repeated 3600 s later, giving 8, 3608 and 7208.
    const Case cases[] = {
        {"first check after 8 s, the next a day after it", 0, true, 86400 + 100, {8, 86408}},
        {"failing checks retry every hour", 0, false, 7300, {8, 3608, 7208}},
        {"stored 23 hours before start: about an hour more", epoch - 82800, true, 4000, {3600}},
        {"stored in the future: right after the start delay", epoch + 500, true, 100, {8}},
        {"a corrupt stored time counts as never", std::numeric_limits<double>::quiet_NaN(), true, 100, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CheckRig rig;
        rig.stored = c.stored;
        rig.answer = UpdateCheck::FeedResult{c.accepted, std::nullopt};
        rig.check->schedule();
        rig.loop->advance(c.runFor);
        EXPECT_EQ(rig.fetchTimes, c.checks);
        // A wait longer than longestSleep has to be made up of several sleeps, whatever the total
        // is.
        for (double d : rig.loop->delays()) EXPECT_LE(d, UpdateCheck::longestSleep);
    }
}

TEST(UpdateCheck, ASecondScheduleStartsNoSecondLoop) {
    CheckRig rig;
    rig.check->schedule();
    rig.check->schedule();
    // Runs past 3608, an hour after the first check, where a second loop could show itself by
    // another fetch. The single loop's next check is a day away.
    rig.loop->advance(3700);
    EXPECT_EQ(rig.fetchTimes, (std::vector<double>{8}));
}

TEST(UpdateCheck, StatusesOfOneCheck) {
    struct Case {
        const char* why;
        UpdateCheck::FeedResult feed;
        bool offered;
        std::vector<Status> heard;
        bool stores;
    };
    // Whether the time is stored depends on the feed alone: an accepted feed counts as a check
    // even when the offer then fails, so the third case hears failed and still stores.
    const Case cases[] = {
        {"nothing newer", {true, std::nullopt}, true, {Status::checking, Status::current}, true},
        {"a newer build offered", {true, newer()}, true, {Status::checking, Status::available}, true},
        {"a newer build that cannot be offered", {true, newer()}, false, {Status::checking, Status::failed}, true},
        {"the feed failed", {false, std::nullopt}, true, {Status::checking, Status::failed}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CheckRig rig;
        rig.answer = c.feed;
        rig.offerResult = c.offered;
        Heard heard;
        rig.check->run(heard.closure());
        // The fake feed answers through the loop, so the check is still open when run returns.
        EXPECT_TRUE(rig.check->isChecking());
        // One advance(0) has to carry both turns, the feed's answer and then the offer's, before
        // the final status is heard.
        rig.loop->advance(0);
        EXPECT_EQ(heard.statuses, c.heard);
        EXPECT_EQ(rig.storedAt.size(), c.stores ? 1u : 0u);
        EXPECT_EQ(rig.offers, c.feed.release ? 1 : 0);
        EXPECT_FALSE(rig.check->isChecking());
    }
}

// The fetch hangs, so the second run meets an open check. It hears checking at once without a new
// fetch and replaces the first closure, which gets no final status.
TEST(UpdateCheck, ALaterClosureJoinsAndTakesOverTheFinalStatus) {
    CheckRig rig;
    rig.answer.reset();
    Heard first, second;
    rig.check->run(first.closure());
    rig.check->run(second.closure());
    EXPECT_EQ(rig.fetchTimes.size(), 1u);
    rig.complete({true, std::nullopt});
    EXPECT_EQ(first.statuses, (std::vector<Status>{Status::checking}));
    EXPECT_EQ(second.statuses, (std::vector<Status>{Status::checking, Status::current}));
}

TEST(UpdateCheck, AClickDuringAnAutomaticCheckJoinsIt) {
    CheckRig rig;
    rig.answer.reset();
    rig.check->schedule();
    rig.loop->advance(8);
    // Makes sure the scheduled check is open before the click; otherwise the click would start a
    // check of its own and prove nothing about joining.
    ASSERT_EQ(rig.fetchTimes.size(), 1u);
    Heard click;
    rig.check->run(click.closure());
    EXPECT_EQ(click.statuses, (std::vector<Status>{Status::checking}));
    rig.complete({true, std::nullopt});
    EXPECT_EQ(click.statuses, (std::vector<Status>{Status::checking, Status::current}));
    EXPECT_EQ(rig.fetchTimes.size(), 1u);
}

TEST(UpdateCheck, TheLoopDoesNotWaitForAManualCheckItJoins) {
    CheckRig rig;
    rig.answer.reset();
    rig.check->run();  // a manual check that hangs on the feed
    rig.check->schedule();
    rig.loop->advance(8);
    EXPECT_EQ(rig.fetchTimes.size(), 1u);
    // A failed feed stores no time, so a check is still due when the loop wakes at 8 + 3600 =
    // 3608. An accepted one would have put it off by about a day.
    rig.complete({false, std::nullopt});
    rig.answer = UpdateCheck::FeedResult{true, std::nullopt};
    rig.loop->advance(3600);  // the loop slept an hour after joining, then checks itself
    EXPECT_EQ(rig.fetchTimes, (std::vector<double>{0, 3608}));
}

TEST(UpdateCheck, AFailureThenASuccessStoresTheTimeOnce) {
    CheckRig rig;
    rig.answer = UpdateCheck::FeedResult{false, std::nullopt};
    rig.check->run();
    // schedule was not called, so an hour passes without a retry and the second run is the test's
    // own.
    rig.loop->advance(3600);
    EXPECT_TRUE(rig.storedAt.empty());
    rig.answer = UpdateCheck::FeedResult{true, std::nullopt};
    rig.check->run();
    rig.loop->advance(0);
    EXPECT_EQ(rig.storedAt, (std::vector<double>{3600}));
    EXPECT_EQ(rig.stored, epoch + 3600);
}

TEST(UpdateCheck, AReleasedCheckerHearsNothingMore) {
    CheckRig rig;
    rig.answer.reset();
    Heard heard;
    rig.check->schedule();
    rig.check->run(heard.closure());
    // Drops the rig's hold on the checker while a fetch is open and the schedule's first wait is
    // running. The feed's callback in pending outlives it and must still be callable.
    rig.check.reset();
    rig.complete({true, std::nullopt});
    // Goes beyond the start delay and a full day, so a schedule that was still alive would have
    // fetched again.
    rig.loop->advance(90000);
    EXPECT_EQ(heard.statuses, (std::vector<Status>{Status::checking}));
    EXPECT_EQ(rig.fetchTimes.size(), 1u);
}

TEST(RunningVersion, BuildNumberText) {
    struct Case {
        const char* text;
        std::int64_t expected;
    };
    // The whole text must be one decimal number with at most one sign; anything else gives 0,
    // including digits of other scripts. INT64_MIN has to parse although its positive value does
    // not fit, and one past INT64_MAX gives 0 and is not clamped.
    const Case cases[] = {
        {"42", 42}, {"+42", 42}, {"-5", -5}, {"007", 7}, {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN}, {" 42", 0}, {"42 ", 0}, {"42a", 0}, {"4.2", 0}, {"", 0},
        {"+", 0}, {"-", 0}, {"+-5", 0}, {"++5", 0}, {"9223372036854775808", 0}, {"٤٢", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseBuildNumber(c.text), c.expected);
    }
}

TEST(RunningVersion, ValuesThatAreNotStrings) {
    EXPECT_EQ(runningVersion({{"CFBundleShortVersionString", "1.4"}, {"CFBundleVersion", "57"}}).installed, 57);
    // Numbers are not converted: 1.4 gives an empty version and 57 gives build 0, where the string
    // "57" gives 57.
    const RunningVersion odd = runningVersion({{"CFBundleShortVersionString", 1.4}, {"CFBundleVersion", 57}});
    EXPECT_EQ(odd.version, "");
    EXPECT_EQ(odd.installed, 0);
    EXPECT_EQ(runningVersion(nlohmann::json::array()).installed, 0);
    EXPECT_EQ(readRunningVersion(std::nullopt).installed, 0);
    EXPECT_EQ(readRunningVersion("/nonexistent/QUILLBOX.app").installed, 0);
}

// The directory above Contents/bin must end in .app and have a name before that suffix, so
// "/x/.app" is no bundle.
TEST(RunningVersion, BundleOfAnExecutable) {
    EXPECT_EQ(bundleOfExecutable("/home/a/Apps/QUILLBOX.app/Contents/bin/QUILLBOX"), "/home/a/Apps/QUILLBOX.app");
    EXPECT_EQ(bundleOfExecutable("/usr/bin/quillbox"), std::nullopt);
    EXPECT_EQ(bundleOfExecutable("/opt/QUILLBOX/Contents/bin/QUILLBOX"), std::nullopt);
    EXPECT_EQ(bundleOfExecutable("/x/.app/Contents/bin/QUILLBOX"), std::nullopt);
}

}  // namespace
}  // namespace quillbox
