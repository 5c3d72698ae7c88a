// Where the pet's front paws are in a toy play: the pose is solved into a rig and each front
// leg's toe is carried into toy space (x along the floor from the play's anchor, growing
// toward the play's side; y up from the floor line). The toy simulations test their hits
// against these points.
#pragma once

#include <vector>

#include "behaviour/pet_show.h"
#include "model/geometry.h"
#include "model/pet_skin.h"
#include "rig/leg.h"
#include "rig/pose.h"
#include "rig/rig.h"

namespace quillbox {

struct FrontPaw {
    Point at;            // toy space
    double width = 0;    // the paw's width in pet units
    bool operator==(const FrontPaw&) const = default;
};

// The kind a toy play solves its paw rig with: the white dog for the dog body plan, the
// black cat otherwise (a skin's own kind wins inside the rig).
constexpr PetKind pawKind(PetShow::Model model) {
    return model == PetShow::Model::dog ? PetKind::whiteDog : PetKind::blackCat;
}

// The front paws of the pet shown in `pose`: the cat uses the rig's legs as they are, the
// monkey and the dog the adjusted ones. A toe at (x, y) in the pet cell lands at
// (actor + side x, 184 - y + lift) in toy space; lift raises the paws with a drawn rise.
std::vector<FrontPaw> frontPaws(const Pose& pose, const PetSkin* skin, PetShow::Model model, double actor,
                                double side, double lift);

// The gap between a paw's rim and a point: its distance minus the paw's width.
double pawGap(const FrontPaw& paw, Point to);

}  // namespace quillbox
