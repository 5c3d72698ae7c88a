// The geometry of one eye for a pose: where it looks, how open it is, the lid positions, the
// slant and the pupil size, from the pose and its eye expression.
#pragma once

#include "model/geometry.h"

namespace quillbox {

struct Pose;

struct EyeMotion {
    Point gaze;         // length at most 1
    double alert = 0;
    double open = 1;    // 0 closed ... 1 open
    double upper = 0;   // upper lid lowered, 0...1
    double lower = 0;   // lower lid raised, 0...1
    double slope = 0;   // lid slant
    double joy = 0;
    double side = 1;    // -1 the eye on the left of the face, +1 the right one
    double pupilScale = 1;

    EyeMotion() = default;
    // side: -1 or +1; open: the base openness 0...1; gaze: where the eye looks, as the caller
    // derives it from the pose's gaze.
    EyeMotion(const Pose& pose, double side, double open, Point gaze);

    // Fully open and neutral: drawn without a lid clip.
    [[nodiscard]] bool neutral() const;
};

}  // namespace quillbox
