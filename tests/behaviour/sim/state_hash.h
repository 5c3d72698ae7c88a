// A compact fingerprint of a pet's life: every half second of simulated time, the clock,
// activity, footing, position, speed, the pet's random stream and a few weights, folded
// into one 64-bit value (FNV-1a over the exact bits).
#pragma once

#include <cstdint>
#include <cstring>

#include "behaviour/pet.h"

namespace quillbox::sim {

class StateHash {
public:
    void add(std::uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            value_ ^= (bits >> (8 * i)) & 0xFF;
            value_ *= 0x100000001B3ULL;
        }
    }
    void add(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(const Pet& pet) {
        add(pet.pose.t);
        add(static_cast<std::uint64_t>(pet.activity));
        add(static_cast<std::uint64_t>(pet.footing));
        add(pet.center.x);
        add(pet.center.y);
        add(pet.speed);
        add(pet.state);
        add(pet.mind.seed);
        add(pet.mind.cueSeed);
        add(pet.expressions.seed);
        for (const double w : {pet.pose.lie, pet.pose.seated, pet.pose.walk, pet.pose.turn, pet.pose.closed,
                               pet.pose.yaw, pet.pose.expression.curious, pet.mind.energy})
            add(w);
    }
    [[nodiscard]] std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ULL;
};

}  // namespace quillbox::sim
