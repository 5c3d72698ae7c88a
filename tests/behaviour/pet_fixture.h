// A small desktop for pet tests: the screen, the scale, and helpers that place the pet
// on a hand-made window without going through window navigation.
#pragma once

#include <cstdint>
#include <vector>

#include "behaviour/pet.h"
#include "behaviour/random.h"
#include "model/math.h"

namespace quillbox::testing {

inline const Rect kScreen(0, 0, 1440, 875);
inline constexpr double kScale = 0.8;

inline Pet makePet(std::uint64_t seed = 7, Rect screen = kScreen, double scale = kScale) {
    return Pet(screen, scale, seed);
}

// Windows front to back; the pet stands on `on` with the given footing at x.
inline void standOn(Pet& pet, const std::vector<Ledge>& windows, const Ledge& on, Footing footing, double x) {
    pet.windows = windows;
    pet.focus = on;
    pet.footing = footing;
    pet.center = {x, pet.height(footing, on)};
}

// A pet that may act on its own: the first hour and battery sample has arrived and the
// clock is well past the start.
inline void wakeUp(Pet& pet, double t = 100) {
    pet.pose.t = t;
    pet.daily.ambientReady = true;
    pet.daily.lastEngagement = 0;
    pet.quietUntil = 0;
}

inline Flight flightOf(const LeapKind& kind, Footing from = Footing::dock) {
    Flight flight;
    flight.kind = kind;
    flight.from = from;
    return flight;
}

// The next unit value the pet's stream will give.
inline double nextUnit(const Pet& pet) {
    std::uint64_t state = pet.state;
    return lcgDraw(state);
}

// Sets the stream so that its next draw is exactly u (to the 53 bits a draw keeps). The
// generator's multiplier is odd, so a step can be undone.
inline void forceNextUnit(Pet& pet, double u) {
    constexpr std::uint64_t a = 6364136223846793005ULL;
    constexpr std::uint64_t c = 1442695040888963407ULL;
    std::uint64_t inverse = 1;   // Newton's iteration for the inverse modulo 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - a * inverse;
    const std::uint64_t next = static_cast<std::uint64_t>(u * 0x1p53) << 11;
    pet.state = (next - c) * inverse;
}

}  // namespace quillbox::testing
