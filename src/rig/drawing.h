// The pet's silhouette as a handful of control points in the pet frame: head reference point,
// tilt and scale, the hindquarters' anchor, the two body contours, the leg roots and paws and
// the tail. The pet's shape is made by blending the thirteen key drawings below and three
// drawings computed from the pose.
//
// Pet frame: x = 0 on the centre line (x = 100 of the 200-point cell), y down from the top of
// the cell, the surface at y = 184. Key drawings face left (head at negative x); facing()
// mirrors them. Legs are indexed as the feet of a gait: 0 and 2 hind, 1 and 3 front; (0, 1) on
// one side of the body and (2, 3) on the other.
#pragma once

#include <array>

#include "model/geometry.h"

namespace quillbox {

struct Pose;

struct Drawing {
    Point face{};     // the head's reference point
    double tilt = 0;  // the head's rotation, radians, positive clockwise on screen
    double size = 1;  // the head's scale
    Point base{};     // anchor of the hindquarters and tail root on the body's lower edge
    std::array<Point, 8> left{};   // body contour on the -x side, head end to floor end
    std::array<Point, 8> right{};  // body contour on the +x side, same order
    std::array<Point, 4> roots{};  // where the legs leave the body
    std::array<Point, 4> paws{};
    std::array<Point, 4> tail{};   // root to tip

    // Linear blend toward other: t <= 0 gives this drawing, t >= 1 gives other exactly.
    [[nodiscard]] Drawing toward(const Drawing& other, double t) const;
    // Blend toward the mirror image about x = 0 by (x + 1) / 2: -1 keeps the drawing as drawn,
    // +1 mirrors it, 0 is the front view halfway between. The mirror swaps the body's sides.
    [[nodiscard]] Drawing facing(double x) const;
    // A head-local offset turned into the pet frame by the head's tilt and size.
    [[nodiscard]] Point at(double dx, double dy) const;

    // The key drawings, made once on first use and shared.
    static const Drawing& idle();          // neutral stance, front view
    static const Drawing& hello();         // greeting, one front paw raised
    static const Drawing& sit();           // seated
    static const Drawing& stride();        // walking in profile (cat and dog)
    static const Drawing& monkeyStride();  // walking in profile (monkey)
    static const Drawing& supper();        // eating
    static const Drawing& rest();          // lying
    static const Drawing& tucked();        // curled up
    static const Drawing& reach();         // start of a stretch
    static const Drawing& raised();        // end of a stretch; shares reach's paws
    static const Drawing& roll();          // on the back
    static const Drawing& spring();        // hunting pounce
    static const Drawing& jump();          // leap

    // The monkey's leap, shaped by the body pitch.
    static Drawing monkeyJump(const Pose& pose);
    // Clinging to a wall, seen from the back; the paws climb along pose.gripDirection.
    static Drawing climbing(const Pose& pose, bool monkey);
    // Falling, paws spread, swinging with pose.swing.
    static Drawing falling(const Pose& pose);

    bool operator==(const Drawing&) const = default;
};

}  // namespace quillbox
