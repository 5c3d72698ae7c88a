/*
 * Evaluates a critically damped spring's closed-form decay toward a target.
 */
#include "rig/spring.h"

#include <cmath>

namespace quillbox {

void Spring::track(double target, double omega, double dt) {
    const double e = x - target;
    // Uses the old x and v, so it must precede both updates.
    const double h = omega * e + v;
    const double g = std::exp(-omega * dt);
    x = target + (e + dt * h) * g;
    v = (v - omega * dt * h) * g;
}

}  // namespace quillbox
