// A small stage for toy-play tests: the pet the preview sheet uses (a 1300 x 880 screen at
// scale 0.8, seed 41, resting near the left edge), helpers that start a play the way the
// desktop does and run it frame by frame in the desktop's order (the pet, then its toy).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "behaviour/pet.h"
#include "behaviour/pet_show.h"
#include "model/pet_skin.h"
#include "play/toy_play.h"

namespace quillbox::testing {

inline const Rect kStage(0, 0, 1300, 880);
inline constexpr double kStageScale = 0.8;
inline constexpr double kFrame = 1.0 / 60;

// A settled pet at x on the floor of the stage.
inline Pet stagePet(double x = 93, std::uint64_t seed = 41, Rect screen = kStage, double scale = kStageScale) {
    Pet pet(screen, scale, seed);
    pet.blinkStream = seed;  // blinks from a seeded stream, so whole plays replay exactly
    pet.center.x = x;
    pet.rest();
    for (int i = 0; i < 120; ++i) pet.tick(kFrame, Point{0, 0}, false);
    return pet;
}

// The desktop's start of a picked toy: the pet is prepared, then the play made beside it.
inline ToyPlay startPlay(Pet& pet, Prop kind, const PetSkin::Playbook& book) {
    pet.prepareToy(false);
    return ToyPlay(kind, pet, book);
}

struct PlayRun {
    Pet pet;
    ToyPlay toy;
    int frames = 0;
};

// Runs the play to its end (or maxFrames), the pet first and then the toy each frame.
// each: called after every frame.
inline PlayRun runPlay(Pet pet, ToyPlay toy, PetShow::Model model, const PetSkin* skin = nullptr,
                       const std::function<void(const Pet&, const ToyPlay&, int)>& each = {},
                       int maxFrames = 1500, std::function<std::optional<Point>(int)> mouse = {}) {
    int f = 0;
    for (; f < maxFrames && !toy.finished; ++f) {
        pet.tick(kFrame, Point{0, 0}, false);
        toy.tick(kFrame, pet, model, skin, mouse ? mouse(f) : std::nullopt);
        if (each) each(pet, toy, f);
    }
    return {pet, toy, f};
}

inline PetSkin::Playbook book(PetSkin::Playbook::Roll roll, PetSkin::Playbook::Air air, PetSkin::Playbook::Pace pace) {
    return PetSkin::Playbook(PetSkin::Playbook::Food::fish, roll, air, pace);
}

}  // namespace quillbox::testing
