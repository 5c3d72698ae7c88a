// The forward-roll figure: its travel curve, and the clamping of its time.
#include "art/forward_roll.h"

#include <gtest/gtest.h>

#include <cstring>

#include "art/raster.h"

using namespace quillbox;

TEST(ForwardRoll, TravelCurve) {
    EXPECT_NEAR(ForwardRoll::distance, 339.29200658769764, 1e-12);
    EXPECT_EQ(ForwardRoll::position(0), 0);
    EXPECT_EQ(ForwardRoll::position(0.51), 0);
    EXPECT_NEAR(ForwardRoll::position(1.57), ForwardRoll::distance, 1e-9);
    EXPECT_NEAR(ForwardRoll::position(5), ForwardRoll::distance, 1e-9);
    double last = 0;
    for (double t = 0; t <= 2.2; t += 0.001) {
        const double x = ForwardRoll::position(t);
        ASSERT_GE(x, last - 1e-12) << t;
        last = x;
    }
    // The pieces meet: no jump at the breakpoints u = 0.245 and 0.73.
    for (double u : {0.245, 0.73}) {
        const double t = 0.51 + 1.06 * u;
        EXPECT_NEAR(ForwardRoll::position(t - 1e-9), ForwardRoll::position(t + 1e-9), 1e-5) << u;
    }
}

TEST(ForwardRoll, TimeIsClamped) {
    auto frame = [](double t) {
        Raster r(300, 200, 1);
        r.g.translate(60, 184);
        ForwardRoll::draw(r.g, t);
        const std::uint8_t* bits = r.g.pixels();
        return std::vector<std::uint8_t>(bits, bits + 300 * 200 * 4);
    };
    EXPECT_TRUE(frame(-1) == frame(0));
    EXPECT_TRUE(frame(3) == frame(ForwardRoll::duration));
    EXPECT_FALSE(frame(0) == frame(1.0));
    // Something is drawn at every stage, standing on the floor line.
    for (double t : {0.0, 0.8, 1.1, 2.2}) {
        Raster r(800, 200, 1);
        r.g.translate(100, 184);
        ForwardRoll::draw(r.g, t);
        EXPECT_TRUE(r.visible({100 + ForwardRoll::position(t), 182})) << t;
        EXPECT_FALSE(r.visible({100 + ForwardRoll::position(t), 187})) << t;
    }
}
