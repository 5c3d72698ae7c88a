#include "behaviour/typing_rhythm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/math.h"

namespace quillbox {
namespace {

using Change = TypingRhythm::Change;

// The clock the caller uses is its own: the same key ages give the same changes on any base.
class TypingRhythmOnClock : public ::testing::TestWithParam<double> {};

TEST_P(TypingRhythmOnClock, BurstBeginsBeatsAndEnds) {
    const double base = GetParam();
    TypingRhythm typing;

    EXPECT_EQ(typing.sample(0.01, base + 1.0), Change::began);
    EXPECT_EQ(typing.speed, 0);
    EXPECT_EQ(typing.burst, 1);
    // The same press seen again on the next sample.
    EXPECT_EQ(typing.sample(0.06, base + 1.05), std::nullopt);

    EXPECT_EQ(typing.sample(0.01, base + 1.2), Change::beat);
    EXPECT_NEAR(typing.interval, 0.2, 1e-9);
    EXPECT_EQ(typing.burst, 2);
    EXPECT_NEAR(typing.speed, ease(0.14 / 0.23) * ease(1.0 / 3), 1e-9);
    EXPECT_NEAR(typing.speed, 0.171, 0.001);

    // Quiet samples before the burst times out, then one `ended`, then nothing.
    EXPECT_EQ(typing.sample(0.5, base + 1.7), std::nullopt);
    EXPECT_EQ(typing.sample(1.0, base + 2.2), Change::ended);
    EXPECT_FALSE(typing.active);
    EXPECT_EQ(typing.speed, 0);
    EXPECT_EQ(typing.sample(1.2, base + 2.4), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TypingRhythmOnClock, ::testing::Values(0.0, 86400.0 * 3));

TEST(TypingRhythm, FastTypingReachesFullSpeedFromTheFourthPress) {
    TypingRhythm typing;
    double now = 10;
    EXPECT_EQ(typing.sample(0, now), Change::began);
    for (int press = 2; press <= 7; ++press) {
        now += 0.1;
        EXPECT_EQ(typing.sample(0, now), Change::beat);
        EXPECT_EQ(typing.burst, std::min(press, 5));
        if (press >= 4) EXPECT_DOUBLE_EQ(typing.speed, 1);
        else EXPECT_LT(typing.speed, 1);
    }
}

TEST(TypingRhythm, LongGapStartsANewBurst) {
    TypingRhythm typing(true, 0.8);
    typing.last = 4.0;
    typing.burst = 5;
    EXPECT_EQ(typing.sample(0.1, 5.06), Change::began);  // key at 4.96: 0.96 s after the last
    EXPECT_EQ(typing.burst, 1);
    EXPECT_EQ(typing.interval, 0.4);
    EXPECT_EQ(typing.speed, 0);
}

TEST(TypingRhythm, OddSamplesReportNoKey) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    TypingRhythm idle;
    for (const double age : {inf, nan, -0.01, 0.17, 5.0}) {
        EXPECT_EQ(idle.sample(age, 3), std::nullopt) << age;
    }
    EXPECT_EQ(idle, TypingRhythm());

    TypingRhythm typing;
    typing.sample(0, 1);
    const TypingRhythm before = typing;
    EXPECT_EQ(typing.sample(0, nan), std::nullopt);
    EXPECT_EQ(typing.sample(0, inf), std::nullopt);
    EXPECT_EQ(typing, before);
    // A key that keeps reading as fresh without a clock running ends nothing either.
    EXPECT_EQ(typing.sample(nan, 2.5), Change::ended);
}

}  // namespace
}  // namespace quillbox
