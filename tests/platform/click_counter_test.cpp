/*
 * Feeds timed presses to a click counter and checks the running count after each: a press
 * continues the run only if button, distance and time all fit the press before it, and otherwise
 * counts as 1.
 */
#include "platform/click_counter.h"

#include <gtest/gtest.h>

using namespace quillbox;
using namespace quillbox::platform;

TEST(ClickCounter, RunsOfRapidClicks) {
    struct Press {
        std::uint32_t button;
        Point where;
        double t;
        int expected;
    };
    // Interval 0.4 s, distance 5 pixels.
    const std::vector<std::pair<const char*, std::vector<Press>>> runs = {
        {"double and triple", {{1, {10, 10}, 1.0, 1}, {1, {12, 9}, 1.3, 2}, {1, {12, 9}, 1.6, 3}}},
        {"too slow", {{1, {10, 10}, 1.0, 1}, {1, {10, 10}, 1.41, 1}}},
        {"exactly the interval", {{1, {10, 10}, 1.0, 1}, {1, {10, 10}, 1.4, 2}}},
        {"too far", {{1, {10, 10}, 1.0, 1}, {1, {16, 10}, 1.1, 1}}},
        {"another button", {{1, {10, 10}, 1.0, 1}, {3, {10, 10}, 1.1, 1}, {3, {10, 10}, 1.2, 2}}},
        {"clock went back", {{1, {10, 10}, 5.0, 1}, {1, {10, 10}, 4.9, 1}}},
        {"a slow click starts a new run", {{1, {0, 0}, 0, 1}, {1, {0, 0}, 0.2, 2}, {1, {0, 0}, 1.0, 1}, {1, {0, 0}, 1.1, 2}}},
    };
    for (const auto& [name, presses] : runs) {
        // Each run needs a fresh counter, since the last press is remembered. In the triple click
        // the third press comes 0.6 s after the first but 0.3 s after the second, so it still
        // counts.
        ClickCounter counter(0.4, 5);
        for (std::size_t i = 0; i < presses.size(); ++i)
            EXPECT_EQ(counter.press(presses[i].button, presses[i].where, presses[i].t), presses[i].expected)
                << name << ", press " << i;
    }
}
