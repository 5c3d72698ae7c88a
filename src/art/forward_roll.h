// A finished, self-contained figure: the black cat tucks, rolls forward once over its back along
// the floor and stands up again, in 2.2 seconds.
#pragma once

#include <numbers>

#include "art/canvas.h"

namespace quillbox::ForwardRoll {

inline constexpr double duration = 2.2;                              // seconds
inline constexpr double radius = 54;                                 // points
inline constexpr double distance = 2 * std::numbers::pi * radius;   // one revolution, 339.29...

// The forward travel at time t: still until 0.51 s, a smooth start, constant speed, a smooth
// stop, and exactly one distance from 1.57 s on.
double position(double t);

// Paints the figure at time t (clamped to 0...duration) with its point of floor contact at the
// canvas origin moved forward by the travel. The canvas state is restored afterwards.
void draw(Canvas& g, double t);

}  // namespace quillbox::ForwardRoll
