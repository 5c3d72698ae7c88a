// The pose the pet is drawn in while a toy play runs. The rolling toy and the bubbles shape
// it themselves; for the leaf (and the rare food play) the pet looks at the toy, swipes at a
// leaf under a low ceiling and, with room above, leaps for it in its catch clip.
#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "play/toy_play.h"

namespace quillbox {

PetShow::Frame ToyPlay::presentation(const Pet& pet, PetShow::Model model) const {
    const double A = attack ? age - *attack : -1;  // time into the current attack
    const double x = actor(pet);
    if (ball) return ball->presentation(pet, age, x, side);
    if (soap) return soap->presentation(pet, model, x, side);

    const double h = headroom(pet);
    const bool leap = A >= 0 && h >= 184;
    PetShow::Frame shown = PetShow::live(pet, model, leap ? std::optional<double>(1.45 * A) : std::nullopt);
    Pose& p = shown.pose;
    if (leap) {
        p.sway *= side;
        p.rub *= side;
        p.gaze.x *= side;
        p.yaw *= side;
        p.swing *= side;
        p.side = side;
    }

    // The toy play's own shaping fades in over 0.26 s and out over the last 0.43 s.
    const double L = gentle() ? 11.8 : 10.6;
    const double w = ease(age / 0.26) * ease((L - age) / 0.43);

    if (!(leap && A <= 2.84)) {
        // Looking at the toy from 106 above the floor, in the pet's frame with y down.
        const Point d{side * (position.x - x), 106 - position.y};
        const Point n = d * (1 / std::max(length(d), 60.0));
        p.gaze = toward(p.gaze, n, w);
        p.yaw = mix(p.yaw, side * clamp((position.x - x) / 120, -0.7, 0.7), 0.72 * w);
        p.nod = mix(p.nod, clamp((106 - position.y) / 100, -0.7, 0.7), 0.78 * w);
        if (h < 184 && A >= 0) {
            // Under a low ceiling: a quick crouch, then the paw stretched toward the leaf.
            const double reach = ease((A - 0.08) / 0.27) * ease((0.7 - A) / 0.29);
            const double dip = ease(A / 0.12) * ease((0.26 - A) / 0.13);
            p.sway += side * (0.62 * reach - 0.33 * dip);
            p.crouch += 0.32 * dip;
            p.nod += 0.25 * reach;
            p.testPaw = reach;
            switch (model) {
                case PetShow::Model::cat: p.flick += 0.45 * reach; break;
                case PetShow::Model::monkey:
                    p.swing += 0.52 * side * reach;
                    p.rub -= 0.28 * side * reach;
                    p.arch += 0.26 * reach;
                    break;
                case PetShow::Model::dog:
                    p.sniff = std::max(p.sniff, dip);
                    p.hop += 0.18 * reach;
                    break;
            }
            p.side = side;
        }
    }

    p.expression.curious = std::max(p.expression.curious, 0.72 * w * std::max(p.reachUp, p.paw));
    p.expression.focused = std::max(p.expression.focused, 0.82 * w * std::max(p.crouch, p.testPaw));
    return shown;
}

}  // namespace quillbox
