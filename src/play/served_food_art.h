// The pet's served food drawn for the pet as it is now: what the serving picture needs of the
// pet value, the drawing itself, and the bowl panel's bitmap kept from frame to frame.
#pragma once

#include <optional>

#include "art/art.h"
#include "art/food_art.h"
#include "art/raster.h"
#include "behaviour/pet.h"
#include "model/pet_skin.h"

namespace quillbox {

// The served food's place, the share not yet eaten, the clock, the lift of a held fruit and
// the pet's facing.
Serving servingOf(const Pet& pet);

// The served food in the 64-point food box, with the bites taken so far, facing the pet, and
// for a lifted banana the hands that hold it.
void serve(const Art& art, PetSkin::Playbook::Food food, const Pet& pet);

// The served food in a bitmap of the 64-point food box, drawn again only when it would look
// different: while the food waits for the pet, and between two bites, it does not change.
class ServedFoodPicture {
public:
    // Brings the bitmap up to the pet's serving, drawn with the skin (the black cat's art
    // otherwise); true when its pixels may have changed.
    bool paint(Raster& raster, PetSkin::Playbook::Food food, const PetSkin* skin, const Pet& pet);
    // The next paint draws, whatever it drew last.
    void forget() { m_drawn.reset(); }

private:
    // What the picture is drawn from: the food, which way it faces and how much is left, and
    // for a banana that a skin's hands may hold up the palms' colour, the lift and the facing.
    struct Drawn {
        const Raster* raster = nullptr;
        PetSkin::Playbook::Food food = PetSkin::Playbook::Food::fish;
        bool mirrored = false;
        std::optional<int> palm;
        double foodLeft = 0;
        double fruitLift = 0;
        double turn = 0;
        bool operator==(const Drawn&) const = default;
    };
    std::optional<Drawn> m_drawn;
};

}  // namespace quillbox
