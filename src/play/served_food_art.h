// The pet's served food drawn for the pet as it is now: what the serving picture needs of the
// pet value, and the drawing itself.
#pragma once

#include "art/art.h"
#include "art/food_art.h"
#include "behaviour/pet.h"
#include "model/pet_skin.h"

namespace quillbox {

// The served food's place, the share not yet eaten, the clock, the lift of a held fruit and
// the pet's facing.
Serving servingOf(const Pet& pet);

// The served food in the 64-point food box, with the bites taken so far, facing the pet, and
// for a lifted banana the hands that hold it.
void serve(const Art& art, PetSkin::Playbook::Food food, const Pet& pet);

}  // namespace quillbox
