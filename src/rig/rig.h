// The pet's geometry for one pose: the pose as finally used, the blended silhouette, four legs,
// and the hip and chest points, all in the pet frame (see drawing.h). Solving is a pure
// function of its inputs: nothing is cached and the same pose always gives the same rig.
#pragma once

#include <array>
#include <vector>

#include "model/geometry.h"
#include "model/vocabulary.h"
#include "rig/drawing.h"
#include "rig/leg.h"
#include "rig/pose.h"

namespace quillbox {

struct PetSkin;

struct Rig {
    Pose a;                   // the pose after the solver's own gesture arbitration and spin
    Drawing form;             // the final silhouette
    std::array<Leg, 4> legs;  // gait order: hind -1, front -1, hind +1, front +1
    Point hips{};             // where the drawing places the haunch
    Point chest{};

    // bodyScale and bodyWidth: the body's vertical and horizontal proportions (1 = nominal).
    // monkey: monkey variants of several drawings and gestures. handFeed: the pet eats from its
    // hands (walking yields to eating, the meal is seated). dog: the dog's jump and landing.
    explicit Rig(const Pose& pose, double bodyScale = 1, double bodyWidth = 1, bool monkey = false,
                 bool handFeed = false, bool dog = false);
    // The proportions and flags of a described pet, or of the built-in kind when skin is null.
    // A skin's own kind wins over the kind argument.
    Rig(const Pose& pose, const PetSkin* skin, PetKind kind = PetKind::blackCat);

    [[nodiscard]] Point face() const { return form.face; }

    bool operator==(const Rig&) const = default;
};

// The rig's legs with the front paws spread and raised the way the dog and the monkey are
// drawn holding them while greeting, standing, falling or swatting (toe x kept within
// +-81); hind legs unchanged. The drawing and the toy plays' paw hits both use it.
[[nodiscard]] std::vector<Leg> adjustedPaws(const Rig& rig);

}  // namespace quillbox
