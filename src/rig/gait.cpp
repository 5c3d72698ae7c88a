/*
 * Turns the pose's stride, run and cycle into four foot contacts, and those into body motion. A
 * Contact is computed from its own phase, with no memory of earlier frames. Gait::resolve then
 * compares the two front feet and the two hind feet to get roll, bob and slide for shoulders and
 * pelvis. Feet may be edited between construction and resolve, which reads their weight, phase and
 * travel.
 */
#include "rig/gait.h"

#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "rig/pose.h"

namespace quillbox {
namespace {

// How firmly a foot carries the body at this point of its stance.
double support(const Contact& k) {
    const double a = clamp(k.phase / k.stance);
    // Two humps over the stance: the landing load peaks at a = 0.11 and is gone by 0.45, the
    // push-off starts at 0.52 and peaks at 0.85, stronger for hind feet.
    return k.weight * (0.65 + 0.4 * ease(a / 0.11) * ease((0.45 - a) / 0.34) +
                       (k.rear ? 0.38 : 0.18) * ease((a - 0.52) / 0.33) * ease((1 - a) / 0.15));
}

struct PairMotion {
    double height;
    double roll;
    double slide;
};

PairMotion pair(const Contact& first, const Contact& second, double amount) {
    const double sa = support(first);
    const double sb = support(second);
    const double e = second.phase - (second.rear ? 0.053 : 0.066);
    return {
        amount * (std::cos(4 * pi * e) + 0.13 * std::sin(8 * pi * e)),
        amount * (0.32 * (sb - sa) / std::max(sa + sb, 0.001) + 0.68 * std::sin(2 * pi * e)),
        amount * (second.travel - first.travel) / 46,
    };
}

}  // namespace

Contact::Contact(const Pose& pose, bool rear_, double side_) : rear(rear_), side(side_) {
    const double run = pose.run;
    // At stride 0 and run 0 the phases are 0.255, 0, 0.755 and 0.5 in foot order.
    phase = frac(pose.stride / (2 * pi) + (rear ? 0.255 + 0.047 * run : 0) + (side > 0 ? 0.5 : 0));
    stance = rear ? 0.6 - 0.06 * run : 0.64 - 0.075 * run;
    swing = clamp((phase - stance) / (1 - stance));
    if (phase < stance) {
        travel = pose.cycle * (0.5 * stance - phase);
    } else {
        // Joins the stance branch at both ends, -0.5 * stance * cycle at lift-off and +0.5 at
        // landing; the cubic term keeps the foot's speed from jumping there.
        travel = pose.cycle *
                 (stance * (ease(swing) - 0.5) - (swing - 1) * (1 - stance) * swing * (2 * swing - 1));
    }
    lift = ease(swing / (rear ? 0.4 : 0.34)) * ease((1 - swing) / (rear ? 0.61 : 0.66));
    weight = ease(phase / (rear ? 0.084 : 0.098)) * ease((stance - phase) / (rear ? 0.092 : 0.113));
    roll = (1 - 1.39 * ease((swing - 0.27) / 0.51)) * lift;
}

Gait::Gait(const Pose& pose, bool solve)
    : feet(std::array<Contact, 4>{Contact(pose, true, -1), Contact(pose, false, -1), Contact(pose, true, 1),
                                  Contact(pose, false, 1)}) {
    if (solve) resolve(pose);
}

void Gait::resolve(const Pose& pose) {
    if (!feet) return;
    // A front view (turn 0) gives amount 0, so the body values stay as they were.
    const double amount = pose.walk * clamp(1 - pose.wall - pose.air - pose.lift - pose.lie) *
                          ease(std::fabs(pose.turn) / 0.85) * (1 - 0.6 * pose.crawl);
    if (amount <= 0) return;
    const std::array<Contact, 4>& f = *feet;
    const PairMotion front = pair(f[1], f[3], amount);
    const PairMotion hind = pair(f[0], f[2], amount);
    rock = 0.54 * front.roll + 0.46 * hind.roll;
    ribTurn = 0.8 * front.roll - 0.42 * hind.roll;
    hipTurn = 0.8 * hind.roll - 0.42 * front.roll;
    shoulders = 4.05 * front.height - 1.14 * front.roll;
    pelvis = 4.6 * hind.height - 1.45 * hind.roll;
    propel = amount * std::sin(4 * pi * (f[0].phase - 0.095));
    blade = front.slide;
    withers = 1.1 * front.slide + 1.5 * front.roll;
    haunch = hind.slide;
    lumbar = 0.45 * shoulders + 0.55 * pelvis;
}

}  // namespace quillbox
