#include "play/meal_center.h"

#include "model/math.h"

namespace quillbox {

std::optional<Point> mealCenter(const Pet& pet, PetSkin::Playbook::Food food) {
    if (food == PetSkin::Playbook::Food::banana && pet.pose.fruitLift() > 0 && pet.food) {
        // The pet frame's y runs down and the pet's centre lies at y 100 in it.
        const Point f = pet.pose.fruitCenter();
        return pet.center + Point{f.x, 100 - f.y} * pet.scale;
    }
    return pet.food;
}

}  // namespace quillbox
