// The shapes of the served food: each item's outline around (0, 0) in item coordinates, and
// what is left of it once the pet has eaten some. Bites eat the item from its right-hand end.
#pragma once

#include "art/canvas.h"
#include "model/pet_skin.h"

namespace quillbox {

// The outline of a fish, banana or biscuit (the biscuit, a bone, turned by -0.32 radians).
// Not for kibble, which is drawn as a bowl.
Path foodOutline(PetSkin::Playbook::Food food);

// What is left of the item at the share `remaining` (1 whole, 0 eaten): the outline cut by a
// scalloped edge that moves left with each of three bites. Of the pieces the cut leaves, the
// widest is kept; of equally wide pieces the first in the order the cut produced them. An
// empty path when nothing is left.
Path foodPiece(PetSkin::Playbook::Food food, double remaining);

}  // namespace quillbox
