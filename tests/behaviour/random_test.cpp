/*
 * Pins both random streams, an LCG and SplitMix64, to exact states and exact doubles, so a change
 * in the arithmetic that alters a pet's sequence fails here. For either generator a step advances
 * the state it is given by reference, and a draw turns one step into a number from 0 up to but not
 * including 1. The last test checks the helpers that count the draws between two states.
 */
#include "behaviour/random.h"

#include <gtest/gtest.h>

#include <array>

#include "draws.h"

namespace quillbox {
namespace {

// units[i] is the draw that belongs to states[i].
struct LcgVector {
    std::uint64_t seed;
    std::array<std::uint64_t, 3> states;
    std::array<double, 3> units;
};

TEST(PetStream, KnownAnswers) {
    const std::array<LcgVector, 2> vectors{{
        {1,
         {0x6c576fac43fd007cULL, 0x826886b3864a1b1bULL, 0xa5fae1992097aa0eULL},
         {0.42320917087271326, 0.5094074428837206, 0.6483593939634306}},
        {41,
         {0x392596c03b58df84ULL, 0xd1586003c4bd4783ULL, 0x5eab5c2ef6661056ULL},
         {0.22322981064948821, 0.8177547463608237, 0.36980224749131474}},
    }};
    for (const auto& v : vectors) {
        std::uint64_t steps = v.seed;
        std::uint64_t draws = v.seed;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(lcgStep(steps), v.states[i]) << "seed " << v.seed << " step " << i;
            EXPECT_EQ(lcgDraw(draws), v.units[i]) << "seed " << v.seed << " draw " << i;
            // Two copies of the seed advance side by side. Their equality shows that a draw costs
            // exactly one step.
            EXPECT_EQ(draws, steps);
        }
    }
}

TEST(PetStream, WrapsAndStaysInUnitInterval) {
    std::uint64_t state = ~0ULL;
    // Unsigned arithmetic wraps modulo 2^64, so the expected value can be written out plainly.
    EXPECT_EQ(lcgStep(state), ~0ULL * 6364136223846793005ULL + 1442695040888963407ULL);
    EXPECT_EQ(unitValue(0), 0.0);
    EXPECT_LT(unitValue(~0ULL), 1.0);
    // This is the largest double below 1. Dividing all 64 bits by 2^64 would round up to 1.0, so
    // only the top 53 bits may count.
    EXPECT_EQ(unitValue(~0ULL), 1.0 - 0x1p-53);
}

struct SplitMixVector {
    std::uint64_t seed;
    std::array<std::uint64_t, 3> outputs;
};

// Seed 0 is the generator's published reference sequence; the others are the three
// streams of the preview pet (seed 41): temperament main, life cues, eye expressions.
TEST(SplitMixStream, KnownAnswers) {
    const std::array<SplitMixVector, 4> vectors{{
        {0, {0xE220A8397B1DCDAFULL, 0x6E789E6AA1B965F4ULL, 0x06C45D188009454FULL}},
        {41, {0x118E846EA93BC949ULL, 0x992FFAC69A7ACD4CULL, 0x1B9EC6EBBDA97281ULL}},
        {41 ^ 0x821BF722AD6C3971ULL, {0x070203854723EB16ULL, 0x27FAC0DB240DB983ULL, 0xE8036278DDE6706BULL}},
        {41 ^ 0xD1B54A32D192ED03ULL, {0xD3C702AF3B700FF3ULL, 0xF4F5BE97D21A8C3CULL, 0x6A319D65A6627C6DULL}},
    }};
    for (const auto& v : vectors) {
        std::uint64_t state = v.seed;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(splitMixStep(state), v.outputs[i]) << "seed " << v.seed << " step " << i;
        }
        // The state grows by the same constant at each step, whatever the output, so three steps
        // can be checked with one sum.
        EXPECT_EQ(state, v.seed + 3 * 0x9E3779B97F4A7C15ULL);
    }
    std::uint64_t state = 41;
    EXPECT_EQ(splitMixDraw(state), 0.06858089162527314);
    EXPECT_EQ(splitMixDraw(state), 0.5983883604880972);
}

TEST(DrawCounting, FindsTheStepsBetweenStates) {
    std::uint64_t lcg = 7;
    std::uint64_t mix = 7;
    for (int i = 0; i < 5; ++i) {
        lcgDraw(lcg);
        splitMixDraw(mix);
    }
    EXPECT_EQ(testing::lcgDraws(7, lcg), 5);
    EXPECT_EQ(testing::splitMixDraws(7, mix), 5);
    // Counting goes forwards only. The LCG has a full period, so getting from the later state back
    // to 7 would take 2^64 - 5 steps, far beyond 16.
    EXPECT_EQ(testing::lcgDraws(lcg, 7, 16), std::nullopt);
}

}  // namespace
}  // namespace quillbox
