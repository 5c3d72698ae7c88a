// The still poses the preview sheets show, each the default pose with a few fields set.
#pragma once

#include <array>

#include "model/pet_skin.h"
#include "rig/pose.h"

namespace quillbox {

// The six cells of the pose sheet, left to right, top row first: seated, greeting, walking
// with the head turned, stretching, asleep (a monkey sleeps sitting up) and climbing.
std::array<Pose, 6> poseSheetPoses(const PetSkin& skin);

// The turn sheet: row 0 the in-place turn, row 1 the whirl, row 2 walking with the wall pose
// blended in; column 0...6 steps each from its start to its end.
Pose turnSheetPose(int row, int column);

}  // namespace quillbox
