/*
 * Builds poses from fixed numbers, starting from a default Pose and setting only the fields a cell
 * needs. No clock or random source is read, so the same arguments give the same pose.
 */
#include "preview/sheet_poses.h"

#include <cmath>
#include <numbers>

#include "behaviour/pet_show.h"

namespace quillbox {

std::array<Pose, 6> poseSheetPoses(const PetSkin& skin) {
    std::array<Pose, 6> poses{};
    poses[0].t = 0.6;
    poses[0].seated = 1;

    poses[1].t = 0.33;
    poses[1].hello = 1;

    poses[2].t = 0.28;
    poses[2].stride = 1.4;
    poses[2].walk = 1;
    poses[2].yaw = -0.55;

    poses[3].t = 0.35;
    poses[3].stretchPhase = 0.55;
    poses[3].stretch = 1;

    if (skin.species == PetSkin::Species::monkey) {
        // A monkey sleeps sitting up: the nap show clip, well past its fall into sleep.
        poses[4] = PetShow::sample(PetShow::Model::monkey, PetShow::napClip, 2.5).pose;
    } else {
        poses[4].t = 0.2;
        poses[4].closed = 1;
        poses[4].nap = 1;
        poses[4].lie = 1;
        poses[4].chin = 1;
    }

    poses[5].t = 0.22;
    poses[5].stride = 0.4;
    poses[5].walk = 1;
    poses[5].wall = 1;
    return poses;
}

Pose turnSheetPose(int row, int column) {
    // Columns 0 to 6 give u from 0 to 1; column 3 gives 0.5.
    const double u = column / 6.0;
    Pose p;
    p.t = u;
    switch (row) {
    case 0:
        p.stride = 1.4;
        p.walk = 1;
        p.onPaws = 1;
        p.pivot = 1;
        p.turnProgress = u;
        // Runs from -0.5 to 0.5 and is 0 at column 3, as are turn and tailLag.
        p.yaw = (2 * u - 1) * 0.5;
        p.turn = 2 * u - 1;
        p.tailLag = 2 * u - 1;
        break;
    case 1:
        // Goes from a quarter turn (pi / 2) through pi at column 3 to 3 pi / 2.
        p.whirl = (u + 0.5) * std::numbers::pi;
        p.whirlWeight = 1;
        break;
    default:
        p.stride = 0.6;
        p.walk = 1;
        p.wall = u;
        break;
    }
    return p;
}

}  // namespace quillbox
