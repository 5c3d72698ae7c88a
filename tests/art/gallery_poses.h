// A dozen poses that show most of what the built-in pets can draw, shared by the gallery tool
// and the drawing tests.
#pragma once

#include <string>
#include <vector>

#include "rig/pose.h"

namespace quillbox::testing {

// Builds a fixed table of named rig poses, each a default Pose with a few fields changed. The
// gallery tool places a pose by its index, whereas the reference table picks five by name, so
// renaming one of those five drops it from the reference row, and changing its values alters a
// compared picture.
struct NamedPose {
    std::string name;
    Pose pose;
};

inline std::vector<NamedPose> galleryPoses() {
    // Every entry starts from a fresh default Pose, so fields left unset keep their defaults and
    // nothing carries over from the entry before.
    auto pose = [](auto&& set) {
        Pose p;
        set(p);
        return p;
    };
    return {
        {"idle", pose([](Pose& p) { p.t = 1.2; p.gaze = {0.2, 0}; })},
        {"walk", pose([](Pose& p) { p.t = 2; p.stride = 1.1; p.walk = 1; p.turn = 1; })},
        {"sit", pose([](Pose& p) { p.t = 3; p.seated = 1; p.turn = -0.3; })},
        {"lie", pose([](Pose& p) { p.t = 4; p.lie = 1; p.turn = 1; })},
        {"sleep", pose([](Pose& p) {
             p.t = 0.64; p.closed = 1; p.nap = 1; p.lie = 1; p.chin = 1; p.tailSettle = 1; p.turn = 1;
         })},
        {"stretch", pose([](Pose& p) { p.t = 5; p.stretchPhase = 0.5; p.stretch = 1; p.turn = -1; })},
        {"leap", pose([](Pose& p) { p.t = 6; p.air = 1; p.pitch = -0.25; p.turn = 1; })},
        {"wall", pose([](Pose& p) { p.t = 7; p.stride = 0.8; p.walk = 0.6; p.wall = 1; })},
        {"fall", pose([](Pose& p) { p.t = 8; p.fall = 1; p.swing = 0.4; })},
        {"typing", pose([](Pose& p) { p.t = 9; p.seated = 1; p.alert = 0.5; p.typing = 1; p.typeLeft = 0.6; })},
        {"swat", pose([](Pose& p) { p.t = 10; p.pounce = 0.6; p.swat = 1; p.swatPhase = 0.45; p.turn = 1; })},
        {"roll", pose([](Pose& p) { p.t = 11; p.roll = 1; p.rollHip = 1; p.fold = 0.6; p.kick = 0.4; p.turn = -1; })},
    };
}

}  // namespace quillbox::testing
