#include "play/served_food_art.h"

namespace quillbox {

Serving servingOf(const Pet& pet) {
    Serving serving;
    if (pet.food) serving.foodX = pet.food->x;
    serving.centerX = pet.center.x;
    serving.foodLeft = pet.foodLeft;
    serving.t = pet.pose.t;
    serving.fruitLift = pet.pose.fruitLift();
    serving.turn = pet.pose.turn;
    return serving;
}

void serve(const Art& art, PetSkin::Playbook::Food food, const Pet& pet) { art.serve(food, servingOf(pet)); }

bool ServedFoodPicture::paint(Raster& raster, PetSkin::Playbook::Food food, const PetSkin* skin, const Pet& pet) {
    const Serving serving = servingOf(pet);
    Drawn now;
    now.raster = &raster;
    now.food = food;
    now.mirrored = (serving.foodX ? *serving.foodX : 0) > serving.centerX;
    now.foodLeft = serving.foodLeft;
    // The clock is not drawn; the skin only colours the hands on a banana, which the lift and
    // the facing place.
    if (food == PetSkin::Playbook::Food::banana && skin) {
        now.palm = skin->paws ? *skin->paws : skin->coat;
        now.fruitLift = serving.fruitLift;
        now.turn = serving.turn;
    }
    if (m_drawn == now) return false;
    raster.clear();
    {
        const Art art(raster.g, PetKind::blackCat, skin);
        art.serve(food, serving);
    }
    m_drawn = now;
    return true;
}

}  // namespace quillbox
