/*
 * Checks how PointerWave tells slow sideways swings, a wave, from fast bursts along either axis, a
 * shake, and what makes it ready to report again. Sweeper owns both the recogniser and the clock,
 * so a second sweep carries on where the first one ended. Copying a Sweeper branches the test from
 * that state, and a change to the copy's clock before the next sweep stands for a pause.
 */
#include "behaviour/pointer_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quillbox {
namespace {

// Moves the pointer through turning points in straight segments of `segment` seconds,
// sampled at 60 Hz, and collects every gesture reported.
struct Sweeper {
    PointerWave wave;
    double now = 1;

    std::vector<PointerGesture> sweep(const std::vector<Point>& turns, double segment) {
        std::vector<PointerGesture> seen;
        const int frames = static_cast<int>(std::lround(segment * 60));
        // The first point is sampled without moving the clock. In a later sweep it is therefore
        // the sample that reveals a pause or a jump since the last one.
        if (auto g = wave.sample(turns.front(), now, true)) seen.push_back(*g);
        for (std::size_t i = 1; i < turns.size(); ++i) {
            for (int k = 1; k <= frames; ++k) {
                const double f = static_cast<double>(k) / frames;
                const Point p{turns[i - 1].x + (turns[i].x - turns[i - 1].x) * f,
                              turns[i - 1].y + (turns[i].y - turns[i - 1].y) * f};
                now += 1.0 / 60;
                if (auto g = wave.sample(p, now, true)) seen.push_back(*g);
            }
        }
        return seen;
    }
};

struct Case {
    std::string name;
    std::vector<Point> turns;
    double segment;
    std::vector<PointerGesture> expected;
};

TEST(PointerWave, RecognisesWavesAndShakes) {
    // Five turning points make four swings. Over 80 points a segment of 0.3 s means about 267
    // points per second, and one of 0.1 s means 800. The reported place is the middle of the
    // turning points: 500 and 580 give 540, and heights of 400 and 435 give 417.5.
    const std::vector<Case> cases{
        {"three slow swings", {{500, 400}, {580, 400}, {500, 400}, {580, 400}}, 0.3, {}},
        {"four slow swings wave",
         {{500, 400}, {580, 400}, {500, 400}, {580, 400}, {500, 400}},
         0.3,
         {PointerGesture::wave({540, 400})}},
        {"three fast swings", {{500, 400}, {580, 400}, {500, 400}, {580, 400}}, 0.1, {}},
        {"four fast swings shake",
         {{500, 400}, {580, 400}, {500, 400}, {580, 400}, {500, 400}},
         0.1,
         {PointerGesture::shake({540, 400})}},
        {"vertical burst shakes",
         {{500, 400}, {500, 480}, {500, 400}, {500, 480}, {500, 400}},
         0.1,
         {PointerGesture::shake({500, 440})}},
        {"vertical slow swings are no wave",
         {{500, 400}, {500, 480}, {500, 400}, {500, 480}, {500, 400}},
         0.3,
         {}},
        {"turning points 36 apart in height",
         {{500, 400}, {580, 436}, {500, 400}, {580, 436}, {500, 400}},
         0.3,
         {}},
        {"turning points 35 apart in height wave",
         {{500, 400}, {580, 435}, {500, 400}, {580, 435}, {500, 400}},
         0.3,
         {PointerGesture::wave({540, 417.5})}},
        {"swings too far apart in time",
         {{500, 400}, {580, 400}, {500, 400}, {580, 400}, {500, 400}},
         0.5,
         {}},
        {"swings too short", {{500, 400}, {522, 400}, {500, 400}, {522, 400}, {500, 400}}, 0.1, {}},
    };
    for (const Case& c : cases) {
        Sweeper s;
        // The full list is compared, so a gesture reported twice in one sweep fails as well.
        EXPECT_EQ(s.sweep(c.turns, c.segment), c.expected) << c.name;
    }
}

TEST(PointerWave, StaysLatchedUntilAReset) {
    const std::vector<Point> swings{{500, 400}, {580, 400}, {500, 400}, {580, 400}, {500, 400}};
    Sweeper s;
    ASSERT_EQ(s.sweep(swings, 0.3).size(), 1u);
    EXPECT_TRUE(s.wave.latched);
    // The swings end where they begin, so the repeat joins on without a jump or a pause and the
    // latch holds.
    EXPECT_TRUE(s.sweep(swings, 0.3).empty());

    // A pause of more than 0.33 s restarts the axes and frees the recogniser.
    Sweeper paused = s;
    paused.now += 0.34;
    EXPECT_EQ(paused.sweep(swings, 0.3).size(), 1u);
    // So does a jump of more than 160 points.
    Sweeper jumped = s;
    // The last sweep ended at 500, so starting at 700 is a jump of 200.
    EXPECT_EQ(jumped.sweep({{700, 400}, {780, 400}, {700, 400}, {780, 400}, {700, 400}}, 0.3).size(), 1u);
    // A shorter pause is no reset.
    Sweeper held = s;
    // The pointer is first sampled at its resting place after 0.283 s and moves again one frame
    // later, 0.3 s after it stopped. Both gaps stay below 0.33 s.
    held.now += 0.3 - 1.0 / 60;
    EXPECT_TRUE(held.sweep(swings, 0.3).empty());

    Sweeper disabled = s;
    EXPECT_EQ(disabled.wave.sample({500, 400}, disabled.now, false), std::nullopt);
    // A disabled sample wipes the whole state, the latch included, and does not even keep the
    // point it was given.
    EXPECT_EQ(disabled.wave, PointerWave());
}

TEST(PointerWave, JumpClearsThePeaks) {
    PointerWave wave;
    wave.sample({0, 0}, 1, true);
    wave.sample({30, 0}, 1.02, true);
    ASSERT_EQ(wave.horizontal.strokes, 1);
    wave.sample({200, 0}, 1.04, true);  // 170 points away
    // The axes restarted without a peak, so this sample only sets a new one.
    EXPECT_EQ(wave.horizontal.strokes, 0);
    // The jump's own sample is kept as the new starting peak, so later swings are measured from
    // 200 and not from the old place.
    EXPECT_EQ(wave.horizontal.peak, (Point{200, 0}));
}

}  // namespace
}  // namespace quillbox
