// The play sheet: one row for each kind of play (the food, the rolling toy, the air toy), each
// with three pictures of the pet taken around the first moment it touches its food or toy.
// The rows run the desktop's own pet and toy play code on a fixed invented screen in steps of
// 1/60 s with no pointer, so a pet description whose body or playbook does not work in play
// fails here with the row's message.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/raster.h"
#include "behaviour/pet.h"
#include "behaviour/pet_show.h"
#include "model/pet_skin.h"
#include "play/prop.h"
#include "play/toy_play.h"

namespace quillbox {

// One kept frame of a row: the pet and its toy play (none in the food row) after the frame.
struct PlayShot {
    Pet pet;
    std::optional<ToyPlay> toy;
};

// The simulated row: the three frames to draw (the first shown, the first contact, and the
// last frame kept after it), the index of the contact frame and how many frames ran.
struct PlayRow {
    std::vector<PlayShot> shots;
    int contact = 0;
    int frames = 0;
};

// Runs the row of one kind of play. Throws PreviewError with playRowError(kind) when the toy
// play ends, maxFrames frames have run or the food is gone before the contact and the frames
// kept after it.
PlayRow playRow(Prop kind, const PetSkin& skin, PetShow::Model model, int maxFrames = 1200);

// Where a row's pictures go on the sheet. In pet units from the first picture's pet, each
// picture reaches from -100 to at most m (its pet, and its food or toy); scaled by k, that
// span is centred in its 360-point column and at most 338 points wide.
struct PlayLayout {
    double m = 100;
    double k = 1;
    double floor = 0;  // sheet y of the floor line
    [[nodiscard]] double columnX(int j) const { return 360 * j + 180 - (m - 100) * k / 2; }
};
PlayLayout playLayout(const std::vector<PlayShot>& shots, Prop kind);

// "第 2 行（roll）未完成首次接触，请检查宠物体型和道具设置。" for the rolling toy's row.
std::string playRowError(Prop kind);

// The whole sheet, 1620 x 1260 pixels (1080 x 840 points, three rows of 280). Throws the
// first row's error.
std::unique_ptr<Raster> playSheet(const PetSkin& skin);

}  // namespace quillbox
