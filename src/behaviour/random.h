// The seeded random streams of the pet. Everything the pet decides on its own comes from
// one of these, so the same seed and the same inputs replay the same pet bit for bit.
//
// - The pet's own stream: a 64-bit linear congruential generator whose state is the
//   `Pet::state` field. One draw is one step of the generator.
// - SplitMix64 streams: the temperament runs two, the eye expressions one, each seeded
//   from the pet's seed combined with a fixed constant.
//
// The streams are free functions over a plain 64-bit state so that the state stays an
// ordinary field of its owner and copies of the owner carry their stream with them.
#pragma once

#include <cstdint>

namespace quillbox {

// The unit value of a 64-bit word: its top 53 bits as a fraction in [0, 1).
constexpr double unitValue(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1p-53;
}

// One step of the pet's generator (wrapping arithmetic). Returns the new state, which is
// also what a toy play takes as its seed.
constexpr std::uint64_t lcgStep(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state;
}

// One draw from the pet's stream: a step, then the unit value of the new state.
constexpr double lcgDraw(std::uint64_t& state) { return unitValue(lcgStep(state)); }

// One step of a SplitMix64 stream: advances the state and returns the mixed output word.
constexpr std::uint64_t splitMixStep(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// One draw from a SplitMix64 stream: the unit value of the next output word.
constexpr double splitMixDraw(std::uint64_t& state) { return unitValue(splitMixStep(state)); }

}  // namespace quillbox
