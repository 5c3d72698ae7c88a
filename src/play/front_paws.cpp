/*
 * Solves a pose into a rig and turns the toes of its front legs into toy-space points that can be
 * measured against a toy.
 */
#include "play/front_paws.h"

#include <algorithm>

#include "model/math.h"

namespace quillbox {

std::vector<FrontPaw> frontPaws(const Pose& pose, const PetSkin* skin, PetShow::Model model, double actor,
                                double side, double lift) {
    const Rig rig(pose, skin, pawKind(model));
    const std::vector<Leg> legs =
        model == PetShow::Model::cat ? std::vector<Leg>(rig.legs.begin(), rig.legs.end()) : adjustedPaws(rig);
    std::vector<FrontPaw> paws;
    for (const Leg& leg : legs) {
        if (leg.rear) continue;
        // The cell's y runs down, so without lift a toe at y 170 lands 14 above the floor.
        paws.push_back({{actor + side * leg.toe.x, 184 - leg.toe.y + lift}, leg.width});
    }
    return paws;
}

// Goes negative once the point lies within the paw's width.
double pawGap(const FrontPaw& paw, Point to) { return length(to - paw.at) - paw.width; }

}  // namespace quillbox
