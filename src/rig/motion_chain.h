// The pet's secondary motion: head, shoulders, haunches, tail and weight lag behind the posture
// the frame asks for, and the feet stay planted while the body moves over them. update() is the
// last step of every pet frame.
#pragma once

#include <array>
#include <optional>

#include "model/geometry.h"
#include "rig/spring.h"

namespace quillbox {

struct Pose;

struct MotionChain {
    // Feet held on the ground across frames, in the gait's foot order.
    struct Footprints {
        struct Foot {
            double x = 0;       // pet-frame x of the foot, not mirrored
            double swing = 0;   // swing progress reached at the previous frame
            double height = 0;  // height above the floor at the previous frame, points
            double curl = 0;    // toe roll at the previous frame
            double delay = 0;   // seconds after settling starts at which this foot steps to rest
            double firstSwing = 0;    // the contact's swing when the foot was captured (0 when planted)
            double residualLift = 0;  // lift still carried when recaptured; fades out
            double residualCurl = 0;  // roll still carried when recaptured; fades out
            bool operator==(const Foot&) const = default;
        };
        std::optional<std::array<Foot, 4>> held{};  // absent: no foot is held
        double settling = 0;   // seconds since the pet came to rest with feet held; 0 while walking
        double direction = 0;  // facing (-1 or +1) the held feet were captured for
        bool operator==(const Footprints&) const = default;
    };

    Spring yaw;       // head turn
    Spring pitch;     // head nod
    Spring shoulder;  // shoulder lead
    Spring neck;      // neck height
    Spring crown;     // head bob, following the neck
    Spring haunch;    // hip and tail-root swing
    Spring tip;       // tail-tip swing
    Spring trailing{-1, 0};  // lagged facing, for the tail
    Spring weight;    // weight transfer (body lean)
    Spring tailPose;  // tail settling while lying or seated
    Spring tailRoll;  // tail roll following the hip roll
    Spring balance;   // sideways balance
    double lastSpeed = 0;  // the speed given to the previous update
    Footprints footprints{};
    Spring baseY;  // lagged pelvis height (tail base)
    Spring endY;   // lag of baseY (tail end)
    Spring spine;  // lagged lumbar sway

    // Solves the frame's gait, keeps or releases held feet, steps the springs and writes gait,
    // carry, tailSettle, rollTail, yaw, nod, transfer, shoulderLead, headBob, rootSwing,
    // tipSwing and tailLag back into the pose; no other field changes.
    //   dt: frame time, seconds. displacement: the pet's movement this frame over its scale
    //   (only x is read). speed: the walking speed. remaining: the horizontal distance in pet
    //   points still to walk to a goal on the pet's own level, absent otherwise.
    void update(Pose& pose, double dt, Point displacement, double speed, std::optional<double> remaining);

    bool operator==(const MotionChain&) const = default;
};

}  // namespace quillbox
