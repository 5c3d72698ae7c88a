// The picture in an import's confirmation: the pet seated, walking with its head turned and
// seen from the back, and under them its food, rolling toy and air toy.
#pragma once

#include <QImage>

#include "model/pet_skin.h"

namespace quillbox {

// 720 x 336 pixels, drawn at 1.2 pixels per point on a 600 x 280-point transparent canvas;
// shown as 360 x 168 points (a device pixel ratio of 2).
[[nodiscard]] QImage importPreview(const PetSkin& skin);

}  // namespace quillbox
