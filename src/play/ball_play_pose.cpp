// The pet's pose while it plays with its rolling toy: the paw's swing, the lean while running
// or turning, the thrust of a drive, the paws pressed down on a pinned toy and the head
// following the toy, faded in at the start and out at the end.
#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "play/ball_play.h"

namespace quillbox {

PetShow::Frame BallPlay::presentation(const Pet& pet, double age, double actor, double side) const {
    const Pose& o = pet.pose;
    Pose p = o;
    const double E = ease(age / 0.23) * ease((lifetime - age) / 0.34);
    const double W = weight(age) * E;
    const double Wt = play == Play::tap ? 0.42 * W : W;
    const double f = direction * side;

    // Lean: into the run toward runTo, or back out of a turn around.
    double L = 0;
    double lean = -f;
    if (runTo) {
        L = ease(1 - std::fabs(*runTo - actor) / 60);
        lean = f;
    } else if (pivotAt) {
        L = ease(1 - (age - *pivotAt) / 0.18);
    }
    const double Lf = L * E;

    // The thrust of a drive draws the paw back first.
    double k = 0;
    if (swingStart && play == Play::drive) {
        const double e = age - *swingStart;
        k = ease(e / 0.096) * ease((0.185 - e) / 0.087) * E;
        p.backswing = k;
    }
    const double B = p.backswing;

    const double P = pinWeight;
    const double G = P * (0.8 + 0.2 * (closing ? std::cos(10 * (age - *closing)) : 1));

    const double dx = side * (position.x - actor);
    const double dy = 89 - position.y;
    const Point v = Point{dx, dy} * (1 / std::max(std::hypot(dx, dy), 76.0));
    const double R = runTo ? 0.48 + 0.52 * Lf : 1;

    p.sway = o.sway - 0.72 * f * k + f * (0.6 * G + 0.65 * Wt) - 0.25 * lean * Lf;
    p.crouch = o.crouch + 0.33 * k + (0.22 * o.run + 0.23) * E + 0.49 * Wt + 0.36 * Lf + 0.79 * G;
    p.pitch = o.pitch - 0.15 * k + 0.14 * Wt - 0.09 * Lf + 0.32 * G;
    p.tipSwing = o.tipSwing - 12 * f * k + f * (13 * P * std::sin(12 * age) + 6 * Wt) + 9 * lean * Lf;
    p.swing = o.swing - f * (0.28 * G + 0.2 * Wt) - 0.27 * lean * Lf;
    p.gaze = o.gaze + (v - o.gaze) * (R * E);
    p.nod = mix(o.nod, 0.55 + 0.38 * Wt + 0.44 * G, E);
    p.yaw = mix(o.yaw, clamp(dx / 95, -1, 1), 0.72 * R * E);
    p.alert = std::max(o.alert, 0.67 * E);
    p.sweep = W;
    p.sweepArc = play == Play::tap ? 0.48 : (play == Play::drive ? 0.99 : 0.12);
    p.sweepSide = play == Play::catchUp ? -f : f;
    p.backswing = B;
    p.ballGrip = P;
    p.ballX = clamp(dx, -71, 71);
    p.expression.curious = std::max(o.expression.curious, 0.7 * Lf);
    p.expression.focused = std::max(o.expression.focused, 0.85 * std::max({Wt, P, B}));
    return {p, 0};
}

}  // namespace quillbox
