// The pose that is actually drawn: the pet's own pose with a short keyframed show clip
// mixed in while the pet is quiet (a swat at a caught toy, a purr when stroked, a
// greeting), shaped differently for a cat, a monkey and a dog, and how far the drawing
// rises for the hop of a catch. Nothing here changes the pet.
#pragma once

#include <array>
#include <optional>

#include "model/pet_skin.h"
#include "model/vocabulary.h"
#include "rig/pose.h"

namespace quillbox {

struct Pet;

namespace PetShow {

// The body plan a clip is shaped for. The order is the raw value.
enum class Model : int { cat = 0, monkey = 1, dog = 2 };
inline constexpr std::array<Model, 3> allModels{Model::cat, Model::monkey, Model::dog};

// A described monkey is a monkey whatever the kind; otherwise the kind decides, so a
// described cat or dog takes the model of the kind passed with it.
Model modelFor(PetKind kind, const std::optional<PetSkin>& skin);
// The same for a skin that may be null, without copying it.
Model modelFor(PetKind kind, const PetSkin* skin);

// The clips, by their raw value.
enum Clip : int { catchClip = 0, strokedClip = 1, greetingClip = 2, napClip = 3 };

// A pose with the height the drawing is raised by.
struct Frame {
    Pose pose;
    double rise = 0;
};

// The pose fields a clip mixes into the live pose, in mixing order.
inline constexpr std::array<double Pose::*, 30> channels{
    &Pose::seated, &Pose::lie,     &Pose::lookUp,  &Pose::reachUp, &Pose::paw,     &Pose::crouch,
    &Pose::hello,  &Pose::prepare, &Pose::nuzzle,  &Pose::rub,     &Pose::purr,    &Pose::arch,
    &Pose::nod,    &Pose::yaw,     &Pose::sway,    &Pose::swing,   &Pose::beckon,  &Pose::upright,
    &Pose::hop,    &Pose::alert,   &Pose::closed,  &Pose::pounce,  &Pose::swat,    &Pose::swatPhase,
    &Pose::sniff,  &Pose::landing, &Pose::tipSwing, &Pose::flick,  &Pose::shift,   &Pose::reaction,
};

// One clip at clip time x (seconds, meaningful in 0...5). The rise is in unscaled points.
Frame sample(Model model, int clip, double x);

// The pose to draw for the pet, with a clip mixed in when one plays. catchTime is the
// time into the catch clip while a caught toy is celebrated. The rise is in screen
// points, already scaled and never above the room under the top of the pet's bounds.
Frame live(const Pet& pet, Model model, std::optional<double> catchTime);

}  // namespace PetShow
}  // namespace quillbox
