// One soap-bubble play: bubbles come in waves of two to four. Before a wave the pet may walk
// to a new spot; each bubble then rises from the floor beside the pet to the point where the
// pet will meet it, and the pet goes for them one after another with a jump (one paw or
// both), a reach, a tap or a dab. A front paw touching a bubble during the move bursts it, and
// so does the moving pointer; a burst leaves a ring of drops for 0.35 s. Toy space as for
// the rolling toy: x along the floor in pet units from the anchor, y up from the floor line.
//
// A plain value with its own seeded random stream.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "behaviour/pet.h"
#include "behaviour/pet_show.h"
#include "model/geometry.h"
#include "model/pet_skin.h"

namespace quillbox {

class Art;

struct SoapPlay {
    enum class Move { leap, both, reach, tap, dab };  // two jumps, three ground moves

    struct Bubble {
        Move move = Move::tap;
        double sign = 1;      // the side of the pet's spot it rises on
        double born = 0;      // age at which it shows
        double duration = 0;  // length of the pet's move on it
        double watch = 0;     // time the pet watches before moving
        double power = 0;     // strength of the move, 0...1
        Point center;
        Point aim;            // where it rises to and the pet meets it
        double radius = 0;
        double height = 0;    // the pet's jump height for it
        double drift = 0;     // wobble, -1...1
        bool popped = false;
        bool visible = false;
        bool operator==(const Bubble&) const = default;
    };

    struct Burst {
        Point center;
        double radius = 0;
        double time = 0;  // age of the burst
        bool operator==(const Burst&) const = default;
    };

    SoapPlay(std::uint64_t seed, bool gentle);

    // One frame, with the same parameters as the rolling toy's step; walks the pet with
    // followToy.
    void tick(double dt, double age, Pet& pet, PetShow::Model model, const PetSkin* skin, double actor, double side,
              double base, double room, std::optional<Point> mouse);

    // The pet's live pose with the head following the leading bubble and the current move,
    // and the rise of a jumping pet in screen points.
    [[nodiscard]] PetShow::Frame presentation(const Pet& pet, PetShow::Model model, double actor, double side) const;
    // The bubbles and the bursts, in the play's toy frame with y down.
    void draw(const Art& art, double age) const;

    // ---- Read by the owner
    double lifetime = 11.6;
    Point position;  // centre of the leading bubble
    int petHits = 0;
    int userHits = 0;
    int spawned = 0;  // bubbles that have shown
    double lastTouchGap = 0;

    // ---- The simulation's own state
    bool gentle = false;
    std::uint64_t seed = 1;
    std::vector<Bubble> bubbles;  // the current wave
    std::vector<Burst> bursts;
    double now = 0;
    double nextWave = 0;
    int wave = 0;
    int index = 0;                 // the bubble the pet deals with next
    std::optional<double> start;   // when the pet's move on it began
    Point glance;                  // smoothed look toward the leading bubble
    std::optional<Point> lastPointer;
    bool bothNext = false;
    bool reachNext = false;
    bool rushNext = false;

    bool operator==(const SoapPlay&) const = default;

private:
    double unit();
    double pick(double a, double b) { return a + (b - a) * unit(); }  // a fresh draw between a and b
    void startWave(Pet& pet, PetShow::Model model, double actor, double side, double base, double room);
    void pop(std::size_t i);
};

}  // namespace quillbox
