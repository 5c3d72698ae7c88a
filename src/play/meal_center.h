// Where the served food is shown, in the pet's screen coordinates (y up): a banana the pet
// holds up while eating follows its paws; any other food stays where it was served.
#pragma once

#include <optional>

#include "behaviour/pet.h"
#include "model/geometry.h"
#include "model/pet_skin.h"

namespace quillbox {

// Absent when no food is out.
std::optional<Point> mealCenter(const Pet& pet, PetSkin::Playbook::Food food);

}  // namespace quillbox
