// The pet's pose while it plays with bubbles: the live pose with the head following the
// leading bubble and, during a move, the watch, the crouch and the jump, reach, tap or dab
// toward the bubble, with the rise of a jumping pet.
#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "play/soap_play.h"

namespace quillbox {

// Builds one drawn frame from the pet's live pose without changing the play or the pet. Gaze, yaw
// and nod are first drawn toward the stored glance, whether or not a move is running. During a
// move, elapsed time becomes a progress value, from which overlapping watch, crouch and act
// weights are made. These weights first shape the pose shared by all moves, then the switch adds
// what belongs to the bubble's own move.
PetShow::Frame SoapPlay::presentation(const Pet& pet, PetShow::Model model, double actor, double side) const {
    PetShow::Frame shown = PetShow::live(pet, model, std::nullopt);
    Pose& p = shown.pose;
    const double E = ease(now / 0.22) * ease((lifetime - now) / 0.42);
    p.gaze = p.gaze + (glance - p.gaze) * E;
    p.yaw = mix(p.yaw, glance.x, 0.78 * E);
    p.nod = mix(p.nod, glance.y, 0.72 * E);
    p.alert = std::max(p.alert, 0.66 * E);
    // Without a running move only the glance shaping applies; this also keeps start and the bubble
    // lookup below from being read when there is none.
    if (!start || index >= static_cast<int>(bubbles.size())) return shown;

    const Bubble& b = bubbles[static_cast<std::size_t>(index)];
    const double el = now - *start;
    // Progress stays 0 through the watch, then runs to 1 over the duration: with watch 0.5 and
    // duration 2, an elapsed 1.5 gives 0.5.
    const double pr = clamp((el - b.watch) / b.duration, 0, 1);
    const double sd = side * b.sign;
    const double F = b.power;
    // A bubble with no watch time skips the division by it.
    const double wv = b.watch > 0 ? ease(el / b.watch) * ease((0.23 - pr) / 0.12) : 0;
    // The larger weight wins instead of the sum, so the watch crouch passes into the move's own
    // without doubling.
    const double cw = std::max(wv, mix(0.36, 1, F) * ease(pr / 0.13) * ease((0.28 - pr) / 0.13));
    const double act = ease((pr - 0.12) / 0.29) * ease((0.83 - pr) / 0.3);
    const double rf = mix(0.47, 1.18, F);
    const bool dog = model == PetShow::Model::dog;

    // Every move: face the bubble, watch it, crouch, then act.
    p.side = sd;
    p.expression.focused = std::max(p.expression.focused, 0.84 * cw);
    p.expression.curious = std::max(p.expression.curious, (0.43 + 0.42 * F) * act);
    p.closed = p.closed * (1 - std::max(act, wv));
    p.flick = p.flick + 0.48 * act;
    p.swing = p.swing + sd * (0.49 * rf * act - 0.36 * cw);
    p.sway = p.sway + sd * (0.64 * rf * act - 0.52 * cw);
    p.crouch = p.crouch + 0.46 * cw;
    p.shift = p.shift + 0.65 * wv;
    p.chin = p.chin + 0.42 * wv * p.lie;
    p.tipSwing = p.tipSwing - 13 * sd * wv;

    switch (b.move) {
        case Move::leap:
        case Move::both: {
            const double q = (pr - 0.47) / 0.295;
            // Peaks at progress 0.47 and is zero at 0.175 and 0.765; at 0.6175, q is 0.5 and the
            // arc 0.75.
            const double J = clamp(1 - q * q, 0, 1);  // the jump arc
            const double Lf = ease(pr / 0.19) * ease(4 * (1 - pr));
            const double Ld = ease((pr - 0.765) / 0.075) * ease((1 - pr) / 0.14);  // landing
            p.pounce = J;
            p.lookUp = std::max({p.lookUp, 0.71 * wv, ease((0.79 - pr) / 0.27) * ease(pr / 0.19)});
            // Contact time is negative in the air and reaches zero as the arc ends.
            p.contact = PawContact{pr - 0.765, F, PawContact::Style::swat, 0};
            // A near aim takes precedence even over a move of both.
            if (b.aim.x < 54 && actor < 1) {
                p.reachUp = act;
            } else if (b.move == Move::both) {
                p.upright = act;
            } else {
                p.swat = act;
                p.swatPhase = ease((pr - 0.16) / 0.62);
            }
            p.seated = p.seated * (1 - std::max(Lf, 0.42 * wv));
            // Comes on top of the shared 0.46, so leaps crouch by 0.93 of the weight.
            p.crouch += 0.47 * cw;
            p.landing = p.landing + mix(0.32, 0.95, F) * Ld;
            p.tipSwing += 10 * sd * std::sin(2 * pi * pr) * Lf;
            if (dog) {
                p.hop = 0.62 * J;
                p.sniff = Lf;
            }
            // The rise is in screen points and stops at the upper bound: height 60, arc 0.75 and
            // scale 2 ask for 90, but with 50 left it is 50.
            shown.rise = std::min(std::max(0.0, pet.bounds().maxY() - pet.center.y), b.height * J * pet.scale);
            break;
        }
        case Move::reach:
            p.paw = mix(0.84, 1, F) * act;
            p.arch = p.arch + 0.24 * act;
            p.rub = p.rub + 0.34 * sd * act;
            break;
        case Move::tap:
            p.nod += 0.32 * act;
            p.rub = p.rub - 0.12 * sd * act;
            // Scaled by lie, so at lie 0 the live tap stays and testPaw alone carries the move.
            p.tap = std::max(p.tap, p.lie * act);
            p.testPaw = mix(0.86, 1, F) * act;
            if (dog) p.sniff = act;
            break;
        case Move::dab:
            p.nod -= 0.25 * act;
            p.rub = p.rub - 0.59 * sd * act;
            p.tap = std::max(p.tap, p.lie * act);
            p.testPaw = 0.73 * act;
            if (dog) p.sniff = act;
            break;
    }
    return shown;
}

}  // namespace quillbox
