// The walking solution of one frame: where each foot is in its step cycle, and how the body
// rocks, bobs and slides over the feet. Everything follows from a few pose fields, so a gait can
// be rebuilt from the pose alone.
#pragma once

#include <array>
#include <optional>

namespace quillbox {

struct Pose;

// One foot's state in the step cycle.
struct Contact {
    bool rear = false;   // hind foot when true
    double side = -1;    // -1 or +1: which foot of the pair
    double phase = 0;    // position in the step cycle, 0 <= phase < 1, stance first
    double stance = 0;   // fraction of the cycle the foot is on the ground
    double swing = 0;    // progress through the swing: 0 during stance, rising to 1 at the end of the cycle
    double travel = 0;   // offset along the facing direction, points, positive forward
    double lift = 0;     // normalised height of the foot, 0 on the ground
    double weight = 0;   // the load the foot carries, 0...1
    double roll = 0;     // roll of the toes during the swing
    std::optional<double> placedX{};  // explicit pet-frame x for planted and settling feet

    Contact() = default;
    // The solved contact of one foot for the pose's stride, run and cycle.
    Contact(const Pose& pose, bool rear, double side);

    // The neutral forward position of the foot, points.
    [[nodiscard]] double track(double run) const { return rear ? -2.3 * run - 31 : 3.6 * run + 31; }
    // The pet-frame x of the foot standing at rest for facing sign d (-1 or +1).
    [[nodiscard]] double rest(double d) const { return 9 * side + (rear ? -29 : 25) * d; }
    // The foot height in points that lift 1 stands for.
    [[nodiscard]] double clearance(double run) const { return 2.1 * run + (rear ? 10.5 : 12.8); }

    bool operator==(const Contact&) const = default;
};

struct Gait {
    // No feet, or four in the order rear -1, front -1, rear +1, front +1.
    std::optional<std::array<Contact, 4>> feet{};
    double shoulders = 0;  // vertical bob of the shoulders
    double pelvis = 0;     // vertical bob of the pelvis
    double rock = 0;       // sideways rock of the whole body
    double propel = 0;     // forward push in the step rhythm
    double blade = 0;      // shoulder-blade slide
    double withers = 0;    // withers motion
    double lumbar = 0;     // back sway between shoulders and pelvis
    double haunch = 0;     // haunch slide
    double tailBase = 0;   // tail-base lag (motion chain only)
    double tailEnd = 0;    // tail-end lag (motion chain only)
    double ribTurn = 0;    // rib-cage twist
    double hipTurn = 0;    // hip twist
    bool finishing = false;  // feet still stepping to rest after the pet stopped (motion chain only)

    Gait() = default;
    // Four fresh contacts from the pose, every body value 0; resolved too when solve is set.
    Gait(const Pose& pose, bool solve);

    // Derives the body values from the feet; needs four feet (a gait without them is left alone).
    void resolve(const Pose& pose);

    bool operator==(const Gait&) const = default;
};

}  // namespace quillbox
