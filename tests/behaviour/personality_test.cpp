#include "behaviour/personality.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "behaviour/random.h"
#include "draws.h"
#include "model/math.h"

namespace quillbox {
namespace {

using testing::splitMixDraws;

constexpr std::array<Stimulus, 7> allStimuli{Stimulus::near,       Stimulus::pointer,   Stimulus::typing,
                                             Stimulus::windowMoved, Stimulus::windowGone, Stimulus::newWindow,
                                             Stimulus::bored};

TEST(Personality, StartsFromThePetSeed) {
    const Personality p(41);
    EXPECT_EQ(p.seed, 41u);
    EXPECT_EQ(p.cueSeed, 41 ^ 0x821BF722AD6C3971ULL);
    EXPECT_EQ(p.mood, 0.68);
    EXPECT_EQ(p.energy, 0.84);
    EXPECT_EQ(p.curiosity, 0.5);
    EXPECT_EQ(p.patience, 0.82);
    EXPECT_EQ(p.temper(), 1.0);
    EXPECT_EQ(p.steadiness(), 1.0);
}

// The outcome decides how many values `choose` takes: 0 when gated, 3 for `ignore`, 5 for
// most responses, 7 for the travelling ones. Runs many seeds and stimuli, asleep and
// awake, and checks every call against its own result.
TEST(Personality, ChooseTakesTheDrawsItsOutcomeNeeds) {
    int seen[12] = {};
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        Personality p(seed);
        double now = 1;
        for (int round = 0; round < 3; ++round) {
            for (const Stimulus stimulus : allStimuli) {
                for (const bool sleeping : {false, true}) {
                    now += 1.3;
                    const std::uint64_t before = p.seed;
                    const std::uint64_t cueBefore = p.cueSeed;
                    const Response r = p.choose(stimulus, sleeping, now);
                    const auto draws = splitMixDraws(before, p.seed, 16);
                    ASSERT_TRUE(draws.has_value());
                    EXPECT_EQ(p.cueSeed, cueBefore);
                    int expected = 5;
                    if (sleeping && stimulus == Stimulus::typing) {
                        expected = 0;
                    } else if (r == Response::ignore) {
                        expected = 3;
                    } else if (r == Response::follow || r == Response::leap) {
                        expected = 7;
                    }
                    EXPECT_EQ(*draws, expected) << "seed " << seed << " response " << static_cast<int>(r);
                    ++seen[static_cast<int>(r)];
                }
            }
        }
    }
    // Every reaction is reachable by some stimulus (wash, nap only when bored).
    for (int r = 0; r < 12; ++r) EXPECT_GT(seen[r], 0) << "response " << r;
}

TEST(Personality, SleepingPetWakesMostForAVanishedWindow) {
    std::array<int, 7> wakes{};
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        for (std::size_t i = 0; i < allStimuli.size(); ++i) {
            Personality p(seed);
            if (p.choose(allStimuli[i], true, 1) == Response::wake) ++wakes[i];
        }
    }
    const auto count = [&](Stimulus s) { return wakes[static_cast<std::size_t>(s)]; };
    EXPECT_EQ(count(Stimulus::typing), 0);
    for (const Stimulus s : allStimuli) {
        if (s == Stimulus::typing || s == Stimulus::windowGone) continue;
        EXPECT_GT(count(s), 0) << static_cast<int>(s);
        EXPECT_GT(count(Stimulus::windowGone), 2 * count(s)) << static_cast<int>(s);
    }
}

TEST(Personality, ChooseGatesDrawNothingAndChangeNothing) {
    Personality asleep(9);
    const Personality before = asleep;
    EXPECT_EQ(asleep.choose(Stimulus::typing, true, 3), Response::ignore);
    EXPECT_EQ(asleep, before);

    Personality awake(9);
    awake.choose(Stimulus::near, false, 5);
    EXPECT_GE(awake.quietUntil, 5 + 0.35);
    EXPECT_LT(awake.quietUntil, 5 + 0.7);
    // Inside the quiet window everything but a vanished window is ignored without a draw;
    // the outputs of the previous call are cleared all the same.
    Personality quiet = awake;
    EXPECT_EQ(quiet.choose(Stimulus::bored, false, awake.quietUntil - 0.001), Response::ignore);
    Personality expected = awake;
    expected.reactionDelay = 0;
    expected.attentionSpan = 0;
    EXPECT_EQ(quiet, expected);

    Personality gone = awake;
    gone.choose(Stimulus::windowGone, false, awake.quietUntil - 0.001);
    EXPECT_GE(splitMixDraws(awake.seed, gone.seed, 16).value_or(0), 3);
}

TEST(Personality, FirstChooseSeesNoGapAndFullNovelty) {
    Personality p(123);
    p.fatigue = 0.4;
    std::uint64_t stream = p.seed;
    const double d1 = splitMixDraw(stream);
    p.choose(Stimulus::pointer, false, 50);
    EXPECT_GE(p.fatigue, 0.4);  // no decay at gap 0 (a swipe or startle would raise it)
    EXPECT_EQ(p.curiosity, clamp(0.5 + (0.5 - 0.5) * std::exp(-0.0 / 8) + 0.13 + 0.21 * (d1 - 0.5)));
    EXPECT_EQ(p.lastTime, 50.0);
    EXPECT_EQ(p.lastStimulus, Stimulus::pointer);
}

TEST(Personality, ResponsesScheduleWithinTheirRanges) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Personality p(seed);
        const Response r = p.choose(Stimulus::windowGone, false, 10);
        ASSERT_NE(r, Response::ignore);  // no ignore candidate for a vanished window
        const double maxDelay = r == Response::startle ? 0.16 : 0.53;
        EXPECT_GE(p.reactionDelay, 0.07);
        EXPECT_LT(p.reactionDelay, maxDelay);
        EXPECT_EQ(p.lastAction, r);
        EXPECT_EQ(p.lastActionTime, 10);
        if (r == Response::leap) {
            EXPECT_GE(p.attentionSpan, 0.55 + Personality::social);
            EXPECT_GT(p.travelAfter, 10 + p.reactionDelay + p.attentionSpan);
            // Before travelAfter a new window cannot make the pet leap.
            for (int i = 0; i < 20; ++i) {
                Personality q = p;
                q.quietUntil = 0;
                EXPECT_NE(q.choose(Stimulus::newWindow, false, 11 + 0.01 * i), Response::leap);
            }
        } else {
            EXPECT_GE(p.attentionSpan, 0.55);
            EXPECT_LT(p.attentionSpan, 1.7);
        }
    }
}

TEST(Personality, StreamsAreIndependentAndCopiesReplay) {
    Personality a(77);
    Personality b(77);
    for (int i = 0; i < 5; ++i) b.chance(LifeCue::idle, 0.5, i);  // idle nudges no trait
    for (int i = 0; i < 30; ++i) {
        const double now = 2.0 * i;
        EXPECT_EQ(a.choose(allStimuli[static_cast<std::size_t>(i % 7)], i % 5 == 0, now),
                  b.choose(allStimuli[static_cast<std::size_t>(i % 7)], i % 5 == 0, now));
        EXPECT_EQ(a.reactionDelay, b.reactionDelay);
        EXPECT_EQ(a.attentionSpan, b.attentionSpan);
    }
    Personality copy = a;
    for (int i = 0; i < 20; ++i) {
        a.advance(0.016, Activity::roam);
        copy.advance(0.016, Activity::roam);
        EXPECT_EQ(a.chance(LifeCue::play, 0.6, 80 + i), copy.chance(LifeCue::play, 0.6, 80 + i));
        EXPECT_EQ(a.frustrated(i % 4), copy.frustrated(i % 4));
        EXPECT_EQ(a.rubResponse(), copy.rubResponse());
    }
    EXPECT_EQ(a, copy);
}

TEST(Personality, ChanceIsCappedAndAnswersItsOneDraw) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        Personality p(seed);
        std::uint64_t stream = p.cueSeed;
        const double u = splitMixDraw(stream);
        EXPECT_EQ(p.chance(LifeCue::power, 50, 3), 0.96 > u);
        EXPECT_EQ(p.cueSeed, stream);
    }
}

TEST(Personality, ChanceNudgesTraits) {
    Personality fresh(5);
    fresh.chance(LifeCue::petting, 0.5, 10);
    EXPECT_DOUBLE_EQ(fresh.patience, 0.82 - (1 - 0.42 * 0.55) * 0.05);
    EXPECT_DOUBLE_EQ(fresh.curiosity, 0.59);
    EXPECT_DOUBLE_EQ(fresh.mood, 0.77);

    // A repeat within 9 s by an impatient pet sours the mood instead.
    Personality weary(5);
    weary.patience = 0.3;
    weary.chance(LifeCue::typing, 0.5, 10);
    const double mood = weary.mood;
    weary.chance(LifeCue::typing, 0.5, 18.9);
    EXPECT_DOUBLE_EQ(weary.mood, mood - 0.07 * 0.35);
    EXPECT_DOUBLE_EQ(weary.curiosity, 0.5 + 0.09 - 0.11);

    Personality back(5);
    back.chance(LifeCue::returning, 0.5, 1);
    EXPECT_DOUBLE_EQ(back.curiosity, 0.68);
    EXPECT_DOUBLE_EQ(back.mood, 0.68 + 0.08 * 0.55);
}

TEST(Personality, FrustratedAfterMisses) {
    struct Case {
        int misses;
        double patienceStep;
        int draws;
    };
    const std::array<Case, 4> cases{{{1, 0.025, 0}, {2, 0.115, 1}, {3, 0.115, 1}, {6, 0.115, 1}}};
    for (const Case& c : cases) {
        Personality p(31);
        std::uint64_t stream = p.cueSeed;
        const double u = splitMixDraw(stream);
        const bool answer = p.frustrated(c.misses);
        EXPECT_DOUBLE_EQ(p.patience, 0.82 - (1 - 0.3 * 0.55) * c.patienceStep) << c.misses;
        EXPECT_EQ(splitMixDraws(Personality(31).cueSeed, p.cueSeed), c.draws) << c.misses;
        if (c.misses >= 2) {
            const double q = clamp((0.8 - p.patience) * 0.55 + (c.misses - 2) * 0.3 + 0.57, 0.01,
                                   c.misses == 2 ? 0.94 : 1);
            EXPECT_EQ(answer, q > u) << c.misses;
        } else {
            EXPECT_FALSE(answer);
        }
    }
    // From three misses with little patience left the pet always gives up.
    Personality spent(31);
    spent.patience = 0;
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(spent.frustrated(3));
}

TEST(Personality, Ambient) {
    struct Case {
        int hour;
        std::optional<double> battery;
        std::optional<bool> charging;
        double night;
        double lowBattery;
        bool pluggedIn;
    };
    const std::array<Case, 9> cases{{
        {0, std::nullopt, std::nullopt, 1, 0, false},
        {5, 0.5, false, 1, 0, false},
        {6, 0.15, false, 0.35, 0.5, false},
        {12, 0.05, std::nullopt, 0, 1, false},
        {21, 0.01, true, 0.35, 0, true},
        {22, 0.25, false, 0.7, 0, false},
        {23, std::nullopt, true, 0.7, 0, false},  // charging with no battery is not plugged in
        {7, 1.0, true, 0, 0, true},
        {20, 0.2, false, 0, 0.25, false},
    }};
    for (const Case& c : cases) {
        Personality p(1);
        p.lowBattery = 0.9;
        p.pluggedIn = true;
        p.ambient(c.hour, c.battery, c.charging);
        EXPECT_EQ(p.night, c.night) << c.hour;
        EXPECT_DOUBLE_EQ(p.lowBattery, c.lowBattery) << c.hour;
        EXPECT_EQ(p.pluggedIn, c.pluggedIn) << c.hour;
    }
}

TEST(Personality, AdvanceDriftsTowardTheActivityTargets) {
    Personality still(3);
    const Personality before = still;
    still.advance(0, Activity::eat);
    still.advance(-1, Activity::eat);
    EXPECT_EQ(still, before);

    Personality eating(3);
    for (int i = 0; i < 600; ++i) eating.advance(0.5, Activity::eat);
    EXPECT_NEAR(eating.energy, 1, 1e-9);
    EXPECT_NEAR(eating.mood, 1, 1e-9);
    EXPECT_NEAR(eating.patience, 1, 1e-9);
    EXPECT_NEAR(eating.curiosity, 0.49 + 0.22 * 0.55, 1e-6);

    // One exact step: energy of a roaming pet at night falls toward 0.15 - 0.36 (clamped to 0).
    Personality roaming(3);
    roaming.night = 1;
    roaming.advance(2, Activity::roam);
    EXPECT_DOUBLE_EQ(roaming.energy, mix(0.84, 0, 1 - std::exp(-2.0 / 38)));
    EXPECT_DOUBLE_EQ(roaming.curiosity, mix(0.5, 0.49 + 0.22 * 0.55 - 0.14, 1 - std::exp(-2.0 / 17)));

    Personality sleeping(3);
    sleeping.pluggedIn = true;
    sleeping.advance(1, Activity::sleep);
    EXPECT_DOUBLE_EQ(sleeping.patience, mix(0.82, 1, 1 - std::exp(-1.0 / 12)));
    EXPECT_DOUBLE_EQ(sleeping.curiosity, mix(0.5, 0.25, 1 - std::exp(-1.0 / 17)));
}

TEST(Personality, RubResponseFollowsItsDraw) {
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        Personality p(seed);
        p.energy = 0.3;  // steadiness below 1 leaves room for every answer
        std::uint64_t stream = p.seed;
        const double u = splitMixDraw(stream);
        const double w = std::min(0.86, 0.6 * p.steadiness());
        const Response expected = w > u ? Response::roll : (u > 0.88 ? Response::stretch : Response::glance);
        EXPECT_EQ(p.rubResponse(), expected);
        EXPECT_EQ(p.seed, stream);
    }
}

}  // namespace
}  // namespace quillbox
