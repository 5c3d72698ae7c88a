// One play with the pet's rolling toy (yarn, ball or chestnut): the toy rolls and bounces along
// the floor beside the pet, the pet taps it, drives it and runs after it, or chases it and pins
// it under its front paws; the pointer can kick it. Everything is in toy space: x along the
// floor in pet units from the play's anchor, growing toward the play's side; y up from the
// floor line. The toy is a disc of radius 21 kept between x = 12 and the right wall.
//
// A plain value with its own seeded random stream: the same seed and the same inputs give
// the same play.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "behaviour/pet.h"
#include "behaviour/pet_show.h"
#include "model/geometry.h"
#include "model/pet_skin.h"
#include "play/front_paws.h"

namespace quillbox {

class Art;

struct BallPlay {
    // The pet's moves with the toy: a light swat, a hard hit it runs after, a hit followed
    // by a chase that ends in a pin.
    enum class Play { tap, drive, catchUp };

    // travel: the free run on the roomier side; start: how far the anchor lies behind the
    // pet; solo: the pet's own short play.
    BallPlay(const PetSkin::Playbook& book, std::uint64_t seed, double room, double travel, double start = 0,
             bool solo = false);

    // One frame. age is the play's age after this step, actor the pet's x in toy space, base
    // the screen x of toy x = 0, room the right wall (at least 12), mouse the pointer in toy
    // space. Steers the pet through its chaseBall and brakeForToy.
    void tick(double dt, double age, Pet& pet, PetShow::Model model, const PetSkin* skin, double actor, double side,
              double base, double room, std::optional<Point> mouse);

    // The pet's pose for this moment of the play; the rise is always 0. Reads only the pose.
    [[nodiscard]] PetShow::Frame presentation(const Pet& pet, double age, double actor, double side) const;
    // The shadow, the toy and, during a pin, the front paws over it; the canvas is in the
    // play's toy frame with y down (a toy point (x, y) is drawn at (x, -y)).
    void draw(const Art& art) const;

    [[nodiscard]] bool pinned() const { return release.has_value(); }
    // The weight of the swing under way at that age, 0...1.
    [[nodiscard]] double weight(double now) const;

    // ---- Fixed at the start
    PetSkin::Playbook::Roll item = PetSkin::Playbook::Roll::yarn;
    bool gentle = false;
    double track = 0;  // usable run: min(travel, room)

    // ---- The simulation's own state
    std::uint64_t seed = 1;
    std::vector<Play> choices;  // moves not yet used in this cycle
    Play play = Play::tap;
    std::optional<double> swingStart;
    bool touched = false;  // the current swing has hit the toy
    double next = 0.32;    // earliest age of the next swing
    double direction = 1;  // toy-space direction the pet drives the toy
    std::optional<double> runTo;
    std::optional<double> pivotAt;
    bool braking = false;
    double pace = 0;       // chase speed, pet units per second
    double pursueAt = 0;   // the pet holds still until this age
    bool catching = false;
    std::optional<double> closing;
    std::optional<double> release;  // when a pinned toy is let go
    std::vector<FrontPaw> paws;     // front paws during a pin attempt
    std::optional<Point> pointer;   // the pointer at the previous step
    double nextPush = 0;
    double drag = 2.6;              // horizontal drag, 1/s

    // ---- Read by the owner
    Point position;
    Point velocity;
    double angle = 0;
    int petHits = 0;
    int userHits = 0;
    double lastTouchGap = 0;
    double lastPush = 0;
    int passes = 0;
    int pins = 0;
    double pinWeight = 0;
    bool solo = false;
    double lifetime = 0;

    bool operator==(const BallPlay&) const = default;

private:
    double unit();  // one unit value of the play's stream
    double pick(double a, double b) { return a + (b - a) * unit(); }  // a fresh draw between a and b
    void windUp(double now);
    void strike(double now, double room);
    [[nodiscard]] std::vector<FrontPaw> frontPawsNow(const Pet& pet, PetShow::Model model, const PetSkin* skin,
                                                     double age, double actor, double side) const;
};

}  // namespace quillbox
