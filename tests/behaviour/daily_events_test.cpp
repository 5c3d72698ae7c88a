#include "behaviour/daily_events.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillbox {
namespace {

// The recognisers live inside the pet's daily events and are copied with it: a copy fed
// the same samples stays equal to the original.
TEST(DailyEvents, CopiesWithTheirRecognisersReplay) {
    DailyEvents daily;
    EXPECT_EQ(daily.alertUntil, -10);
    EXPECT_EQ(daily.neighborSide, 1);
    EXPECT_EQ(daily.pointer.lastMotion, -10);
    EXPECT_EQ(daily.typing.interval, 0.4);

    DailyEvents copy = daily;
    for (int i = 0; i < 240; ++i) {
        const double now = 1 + i / 60.0;
        const Point p{90 * std::cos(i * 0.19), 40 + 90 * std::sin(i * 0.23)};
        const double age = std::fmod(i * 0.07, 0.4);
        EXPECT_EQ(daily.pointer.sample(p, now), copy.pointer.sample(p, now));
        EXPECT_EQ(daily.typing.sample(age, now), copy.typing.sample(age, now));
        ASSERT_EQ(daily, copy) << "frame " << i;
    }
    EXPECT_NE(daily, DailyEvents());
}

}  // namespace
}  // namespace quillbox
