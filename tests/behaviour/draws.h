// Counting draws: how many steps of a stream lie between two of its states. Tests use it
// to check that an operation takes exactly the draws its outcome calls for.
#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/random.h"

namespace quillbox::testing {

// Steps of the pet's generator from `before` to `after`, searched up to `limit`; absent
// when `after` is not reached.
inline std::optional<int> lcgDraws(std::uint64_t before, std::uint64_t after, int limit = 256) {
    for (int k = 0; k <= limit; ++k) {
        if (before == after) return k;
        lcgStep(before);
    }
    return std::nullopt;
}

// Steps of a SplitMix64 stream from `before` to `after`, searched up to `limit`.
inline std::optional<int> splitMixDraws(std::uint64_t before, std::uint64_t after, int limit = 256) {
    for (int k = 0; k <= limit; ++k) {
        if (before == after) return k;
        splitMixStep(before);
    }
    return std::nullopt;
}

}  // namespace quillbox::testing
