/*
 * Plays pointer paths to PointerPlay and checks which of its motions, circle, pass or approach, it
 * reports. The builders circle, line and inAndOut return a path over a fraction 0...1, and trace
 * spreads that path over a duration, so speed can be varied without touching the shape. The later
 * tests call sample and Loop::trace directly to look at the state left by a single step.
 */
#include "behaviour/pointer_play.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace quillbox {
namespace {

using Motion = PointerPlay::Motion;

// Samples a path at 60 Hz for `duration` seconds from `start` and collects what is reported.
std::vector<Motion> trace(PointerPlay& play, const std::function<Point(double)>& path, double duration,
                          double start = 1) {
    std::vector<Motion> seen;
    // Rounded so that a product just under a whole number does not lose a frame. The duration must
    // give at least one frame, since the fraction below divides by the count.
    const int frames = static_cast<int>(std::lround(duration * 60));
    // Both ends are sampled: 0.5 s gives 30 steps and 31 samples.
    for (int i = 0; i <= frames; ++i) {
        const double f = static_cast<double>(i) / frames;
        if (auto m = play.sample(path(f), start + f * duration)) seen.push_back(*m);
    }
    return seen;
}

// A little more than one turn leaves room beyond the full circle. Over 0.5 s each step turns by
// 6.91 / 30, about 0.23 radians, far below the step limit tested in PointerPlayLoop.
std::function<Point(double)> circle(Point centre, double radius, double turns = 1.1) {
    return [=](double f) {
        const double a = 2 * std::numbers::pi * turns * f;
        return Point{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    };
}

std::function<Point(double)> line(Point from, Point to) {
    return [=](double f) { return Point{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}; };
}

// Each half runs its own line from 0 to 1, and at f = 0.5 the second one starts exactly at the
// near point.
std::function<Point(double)> inAndOut(Point far, Point near) {
    return [=](double f) { return f < 0.5 ? line(far, near)(2 * f) : line(near, far)(2 * f - 1); };
}

struct Case {
    std::string name;
    std::function<Point(double)> path;
    double duration;
    std::vector<Motion> expected;
};

TEST(PointerPlay, RecognisesPlayfulMotions) {
    // The fast and the slow pass cover the same 240 points, at 1200 and at 480 points per second.
    const std::vector<Case> cases{
        {"circle around the head", circle({0, 28}, 60), 0.5, {Motion::circle}},
        {"circle above the head", circle({0, 105}, 70), 0.6, {Motion::circle}},
        {"circle too tight", circle({0, 28}, 20), 0.5, {}},
        {"circle too slow to finish in time", circle({0, 28}, 60), 4.0, {}},
        {"fast pass", line({-120, 0}, {120, 0}), 0.2, {Motion::pass}},
        {"slow pass", line({-120, 0}, {120, 0}), 0.5, {}},
        {"pass from the same side", line({60, 0}, {200, 0}), 0.1, {}},
        {"pass too high", line({-120, 80}, {120, 80}), 0.2, {}},
        {"approach", line({250, 0}, {120, 0}), 1.0, {Motion::approach}},
        {"approach stopping too far", line({250, 0}, {160, 0}), 1.0, {}},
        {"in and out again", inAndOut({250, 0}, {170, 0}), 1.0, {}},
    };
    for (const Case& c : cases) {
        PointerPlay play;
        // Comparing the whole list also catches a motion that is reported twice. The fresh
        // recogniser keeps one case's cooldown out of the next.
        EXPECT_EQ(trace(play, c.path, c.duration), c.expected) << c.name;
    }
}

TEST(PointerPlay, ReportsNothingDuringTheCooldown) {
    PointerPlay play;
    ASSERT_EQ(trace(play, circle({0, 28}, 60), 0.5, 1), std::vector<Motion>{Motion::circle});
    // The cooldown is a moment on the sample clock and not a length, so it can serve as a start
    // time below. Being later than 2.5, it covers the whole second circle, which runs from 2 to
    // 2.5.
    const double cooldown = play.cooldown;
    EXPECT_GT(cooldown, 2.5);
    EXPECT_EQ(trace(play, circle({0, 28}, 60), 0.5, 2), std::vector<Motion>{});
    EXPECT_EQ(play.prior, std::nullopt);
    EXPECT_EQ(trace(play, circle({0, 28}, 60), 0.5, cooldown), std::vector<Motion>{Motion::circle});
}

TEST(PointerPlay, ForgetsPartialMotions) {
    // A pass interrupted by a jump, a pause or leaving the disc starts over.
    PointerPlay play;
    trace(play, line({-120, 0}, {0, 0}), 0.1, 1);
    // Without a run in progress the checks for 0 below would prove nothing.
    EXPECT_NE(play.run, 0);
    // Each variant starts from a copy of this state, with the last sample at the origin at 1.1, so
    // one cause is tested at a time.
    const PointerPlay midway = play;

    PointerPlay jumped = midway;
    EXPECT_EQ(jumped.sample({143.5, 0}, 1.12), std::nullopt);
    EXPECT_EQ(jumped.run, 0);
    // After a jump the new point becomes the start of the next motion, whereas leaving the disc
    // drops the previous sample altogether.
    EXPECT_EQ(jumped.prior, (Point{143.5, 0}));

    PointerPlay paused = midway;
    EXPECT_EQ(paused.sample({5, 0}, 1.1 + 0.24), std::nullopt);
    EXPECT_EQ(paused.run, 0);

    PointerPlay gone = midway;
    EXPECT_EQ(gone.sample({315, 0}, 1.12), std::nullopt);
    EXPECT_EQ(gone.prior, std::nullopt);

    // A step of 0.6 or less is no motion and keeps the previous sample.
    PointerPlay still = midway;
    EXPECT_EQ(still.sample({0.6, 0}, 1.12), std::nullopt);
    EXPECT_EQ(still, midway);
}

TEST(PointerPlayLoop, Trace) {
    auto at = [](double angle) { return Point{60 * std::cos(angle), 60 * std::sin(angle)}; };
    PointerPlay::Loop loop;
    EXPECT_FALSE(loop.trace(at(0), at(1.17), 1));
    EXPECT_NEAR(loop.angle, 1.17, 1e-12);
    EXPECT_EQ(loop.since, 1);
    // A step over the limit restarts the turning without counting.
    EXPECT_FALSE(loop.trace(at(1.17), at(1.17 + 1.19), 1.1));
    EXPECT_EQ(loop.angle, 0);
    EXPECT_EQ(loop.since, 1.1);
    // Leaving the ring clears the turning but keeps its start.
    loop.angle = 3;
    // The point lies about 14 from the centre, inside the ring's inner edge.
    EXPECT_FALSE(loop.trace(at(0), {10, 10}, 1.2));
    EXPECT_EQ(loop.angle, 0);
    EXPECT_EQ(loop.since, 1.1);
}

}  // namespace
}  // namespace quillbox
