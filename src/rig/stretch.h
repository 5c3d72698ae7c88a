// The weights of a stretch for one pose.
#pragma once

namespace quillbox {

struct Pose;

struct Stretch {
    double plant = 0;  // front paws planted
    double drive = 0;  // from the reaching toward the raised stretch drawing
    double lift = 0;   // rump lift

    Stretch() = default;
    explicit Stretch(const Pose& pose);
};

}  // namespace quillbox
