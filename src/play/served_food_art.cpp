/*
 * Copies the few pet values the serving picture needs into a Serving and hands that to the art.
 */
#include "play/served_food_art.h"

namespace quillbox {

Serving servingOf(const Pet& pet) {
    Serving serving;
    // With no food out, foodX keeps Serving's own default.
    if (pet.food) serving.foodX = pet.food->x;
    serving.centerX = pet.center.x;
    serving.foodLeft = pet.foodLeft;
    serving.t = pet.pose.t;
    serving.fruitLift = pet.pose.fruitLift();
    serving.turn = pet.pose.turn;
    return serving;
}

void serve(const Art& art, PetSkin::Playbook::Food food, const Pet& pet) { art.serve(food, servingOf(pet)); }

}  // namespace quillbox
