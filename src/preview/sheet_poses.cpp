#include "preview/sheet_poses.h"

#include <cmath>
#include <numbers>

#include "model/math.h"

namespace quillbox {

namespace {

// The monkey's nap show clip at clip time x. The behaviour layer's show clips compute the
// same pose for every model and clip; this copy of the one the sheet needs goes once they
// exist, and the sheet then asks them.
Pose monkeyNapClip(double x) {
    auto up = [x](double a, double d) { return ease((x - a) / d); };
    auto window = [&](double a, double d, double b, double e) { return up(a, d) * (1 - up(b, e)); };
    const double n = window(0.83, 1.06, 3.84, 1.02);
    const double z = window(0.41, 0.51, 3.91, 0.76);
    Pose p;
    p.t = x + 0.6;
    p.seated = 1;  // the monkey stays seated
    p.nap = n;
    p.crouch = 0.71 * n;
    p.rub = -0.41 * n;
    p.sway = (0.63 + 0.16 * std::sin(3 * x)) * n;
    p.nod = 0.8 * n + 0.5 * window(0.52, 0.22, 0.8, 0.43);
    p.closed = z;
    return p;
}

}  // namespace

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
        poses[4] = monkeyNapClip(2.5);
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
        p.yaw = (2 * u - 1) * 0.5;
        p.turn = 2 * u - 1;
        p.tailLag = 2 * u - 1;
        break;
    case 1:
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
