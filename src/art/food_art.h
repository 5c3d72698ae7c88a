// The shapes of the served food: each item's outline around (0, 0) in item coordinates, and
// what is left of it once the pet has eaten some. Bites eat the item from its right-hand end.
#pragma once

#include <optional>
#include <vector>

#include "art/canvas.h"
#include "model/pet_skin.h"

namespace quillbox {

// What the serving picture needs of the pet, in screen points.
struct Serving {
    std::optional<double> foodX;  // x of the served food; absent when no food is out
    double centerX = 0;           // x of the pet's centre
    double foodLeft = 1;          // share of the food not yet eaten
    double t = 0;                 // the pet clock
    double fruitLift = 0;         // how far a held fruit is raised (the pose's fruitLift)
    double turn = -1;             // the pose's facing
};

// The outline of a fish, banana or biscuit (the biscuit, a bone, turned by -0.32 radians).
// Not for kibble, which is drawn as a bowl.
Path foodOutline(PetSkin::Playbook::Food food);

// What is left of the item at the share `remaining` (1 whole, 0 eaten): the outline cut by a
// scalloped edge that moves left with each of three bites: the widest piece the cut leaves (see
// widestPiece). An empty path when nothing is left.
Path foodPiece(PetSkin::Playbook::Food food, double remaining);

// The piece whose tight box is widest; of equally wide ones the leftmost, then the highest,
// whatever order the pieces come in. An empty path when there is none.
Path widestPiece(const std::vector<Path>& pieces);

}  // namespace quillbox
