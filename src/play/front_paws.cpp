#include "play/front_paws.h"

#include <algorithm>

#include "model/math.h"

namespace quillbox {

std::vector<Leg> adjustedLegs(const Rig& rig) {
    const Pose& p = rig.a;
    std::vector<Leg> legs(rig.legs.begin(), rig.legs.end());
    const double m = std::max({p.hello, p.upright, p.fall, 0.72 * p.swat});
    const double c = p.contact ? p.contact->weight() : 0;
    const double w = (1 - c) * (1 - p.wall) * m;
    if (w < 0.001) return legs;
    for (Leg& leg : legs) {
        if (leg.rear) continue;
        const Point old = leg.toe;
        const double s = old.x < 0 ? -1 : 1;
        leg.toe.x = clamp(old.x + s * 14 * w * leg.pad, -81, 81);
        leg.toe.y = old.y + (4 * p.hello - 2) * w * leg.pad;
        leg.heel = leg.heel + (leg.toe - old) * 0.55;
    }
    return legs;
}

std::vector<FrontPaw> frontPaws(const Pose& pose, const PetSkin* skin, PetShow::Model model, double actor,
                                double side, double lift) {
    const Rig rig(pose, skin, pawKind(model));
    const std::vector<Leg> legs =
        model == PetShow::Model::cat ? std::vector<Leg>(rig.legs.begin(), rig.legs.end()) : adjustedLegs(rig);
    std::vector<FrontPaw> paws;
    for (const Leg& leg : legs) {
        if (leg.rear) continue;
        paws.push_back({{actor + side * leg.toe.x, 184 - leg.toe.y + lift}, leg.width});
    }
    return paws;
}

double pawGap(const FrontPaw& paw, Point to) { return length(to - paw.at) - paw.width; }

}  // namespace quillbox
