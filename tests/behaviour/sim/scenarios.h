// Scripted stretches of a pet's life for the simulation tests, the film strip and the
// benchmark: each one a script of inputs over a few minutes.
#pragma once

#include <string>
#include <vector>

#include "sim/frame_driver.h"

namespace quillbox::sim {

struct Scenario {
    std::string name;
    double minutes = 3;
    Script script;
};

// The screens the tests run on: a large screen with an offset origin, a laptop screen,
// and one so narrow that the pet's bounds have no width.
std::vector<Rect> screens();

// Every scenario of a pet alone on its screen (windows only where named).
std::vector<Scenario> scenarios();

// A pet as the desktop creates it, with the blink intervals taken from a stream of its
// own so that runs replay exactly.
Pet makeSimPet(std::uint64_t seed, Rect screen, double scale);

// The fingerprint of ten simulated minutes of the pointer scenario (seed 2024, the large
// screen, scale 0.8, 1/60 s frames), sampled every half second. Every build type must
// give kTenMinuteHash; a change of behaviour that is meant changes it on purpose.
std::uint64_t tenMinuteHash();
inline constexpr std::uint64_t kTenMinuteHash = 0x2a74a3ec33e905f6ULL;

}  // namespace quillbox::sim
