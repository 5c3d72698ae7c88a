// One toy play of the pet: with the toy the user picked (its rolling toy, soap bubbles or a
// falling leaf) or with its rolling toy on its own (a solo play). The toy play decides where
// beside the pet the play happens and how much room it has, owns the toy's simulation (the
// leaf it runs itself), ages and ends itself, steers the pet, gives the pet's pose while it
// plays and draws the toy layer.
//
// Toy space: x along the floor in pet units from the anchor (foot), growing in the screen
// direction `side`; y up from the floor line. A toy point (x, y) lies on screen at
// (anchor x + x side scale, anchor y + y scale). The pet's own toy x is its actor position.
// The anchor is kept relative to the left edge of the window the pet stands on, so the play
// travels with the window.
//
// A plain value: copy it freely; the same pet seed gives the same play.
#pragma once

#include <optional>

#include "behaviour/pet.h"
#include "behaviour/pet_show.h"
#include "model/geometry.h"
#include "model/pet_skin.h"
#include "play/ball_play.h"
#include "play/prop.h"
#include "play/soap_play.h"

namespace quillbox {

class Art;

struct ToyPlay {
    // Width and height of the toy layer in pet units: 58 behind the anchor and 440 ahead,
    // 16 below the floor line and 268 above it.
    static constexpr Point extent{498, 284};

    // A new play beside the pet. The caller has prepared the pet first (prepareToy with
    // solo false), which draws the fresh toySeed the play is seeded from.
    ToyPlay(Prop kind, const Pet& pet, const PetSkin::Playbook& book);

    // A solo play with the rolling toy when the pet may play on its own now (and then the
    // pet is prepared for it); nothing, and the pet untouched, otherwise.
    static std::optional<ToyPlay> solo(Pet& pet, const PetSkin::Playbook& book);

    // One frame: ages the play, ends it when its time is over or its room is gone (telling
    // the pet with finishToy), and runs the toy. mouse is the pointer in global points.
    // Once finished, a step changes nothing.
    void tick(double dt, Pet& pet, PetShow::Model model, const PetSkin* skin, std::optional<Point> mouse);

    // The pose to draw the pet in and its rise in screen points. Changes nothing.
    [[nodiscard]] PetShow::Frame presentation(const Pet& pet, PetShow::Model model) const;
    // The toy, faded in and out, on a canvas in pet units with y down, extent in size and
    // cleared by the caller (the toy layer drawing, library play_art).
    void draw(const Art& art) const;

    // The anchor, the toy layer's rectangle and a point in toy space, in global points.
    [[nodiscard]] Point foot(const Pet& pet) const;
    [[nodiscard]] Rect rect(const Pet& pet) const;
    [[nodiscard]] Point relative(Point p, const Pet& pet) const;

    [[nodiscard]] double lifetime() const;
    [[nodiscard]] bool isSolo() const { return soloWidth.has_value(); }

    // ---- State, in declaration order
    Prop kind = Prop::roll;
    PetSkin::Playbook book;
    std::optional<BallPlay> ball;    // exactly in roll plays
    std::optional<SoapPlay> soap;    // exactly in air plays with bubbles
    std::optional<Point> heldLeaf;   // where the caught leaf is drawn
    double caughtAt = 0;
    double side = 1;
    double offset = 0;   // anchor x minus the left edge of the pet's ledge (or screen), points
    double limit = 0;    // the far end of the play room
    double age = 0;
    Point position;      // the toy, toy space
    double launchX = 0;  // where the current leaf falls from
    double nextAct = 0;  // earliest age of the pet's next go at the leaf
    std::optional<double> attack;   // when the current leap or swipe at the leaf began
    bool struck = false;            // the current attack caught the leaf
    std::optional<double> leafAge;  // while the leaf falls or hovers
    int petHits = 0;
    int userHits = 0;
    double walked = 0;  // the farthest the pet has been from the anchor, pet units
    double lastTouchGap = 0;
    bool finished = false;
    std::optional<double> soloWidth;  // width of the solo span, points; exactly in solo plays

    bool operator==(const ToyPlay&) const = default;

private:
    ToyPlay() = default;
    [[nodiscard]] bool leaf() const { return kind == Prop::air && book.air == PetSkin::Playbook::Air::leaf; }
    [[nodiscard]] bool gentle() const { return book.pace == PetSkin::Playbook::Pace::gentle; }
    [[nodiscard]] double actor(const Pet& pet) const;
    [[nodiscard]] double headroom(const Pet& pet) const;
    [[nodiscard]] double handHeight(const Pet& pet, PetShow::Model model) const;
    [[nodiscard]] double roomLeft(const Pet& pet) const;
    void leafStep(double dt, Pet& pet, PetShow::Model model, const PetSkin* skin, double room);
    [[nodiscard]] std::vector<FrontPaw> leafPaws(const Pet& pet, PetShow::Model model, const PetSkin* skin) const;
};

// The surface a play measures its room on: the shelf control on a shelf, else the pet's
// window, else (also on a shelf without a control) the screen.
Rect playSurface(const Pet& pet);

}  // namespace quillbox
