/*
 * Runs the soap-bubble play in two stages: a whole wave is planned at once, then played out step
 * by step. Planning fits the moves into the time left and gives each bubble its aim, size and
 * timing. Each step then moves the bubbles, lets a moving pointer burst them and takes the pet
 * through them in order, testing its front paws during a move. A new wave waits until the old list
 * is cleared. Times are stored as ages, so steps must come in order of age.
 */
#include "play/soap_play.h"

#include <algorithm>
#include <cmath>

#include "behaviour/random.h"
#include "model/math.h"
#include "play/front_paws.h"

namespace quillbox {

using Model = PetShow::Model;

// The seed's three low bits set which of two alternating choices comes first: seed 5 sets bothNext
// and rushNext and leaves reachNext false.
SoapPlay::SoapPlay(std::uint64_t seedValue, bool gentlePace)
    : gentle(gentlePace),
      seed(seedValue),
      bothNext((seedValue & 1) != 0),
      reachNext((seedValue & 2) != 0),
      rushNext((seedValue & 4) != 0) {}

double SoapPlay::unit() { return lcgDraw(seed); }

// The bubble is only marked, not erased, so index and the loops over the wave stay valid; the
// burst takes the size the bubble had grown to.
void SoapPlay::pop(std::size_t i) {
    Bubble& b = bubbles[i];
    bursts.push_back({b.center, b.radius * ease((now - b.born) / 0.18), now});
    b.popped = true;
}

void SoapPlay::startWave(Pet& pet, Model model, double actor, double side, double base, double room) {
    const double s = pet.scale;
    double budget = lifetime - now - 0.45;
    const double hp = (pet.bounds().maxY() - pet.center.y) / s;  // headroom above the pet
    const ClosedRange span = pet.playSpan();
    const double edge = side > 0 ? span.upper : span.lower;

    // A rush wave comes quickly; before it the pet may walk to a new spot.
    bool rush = false;
    bool walk = false;
    bool forward = true;
    if (budget < 2.8) {
        rush = true;
        rushNext = false;
    } else if (wave <= 1) {
        rush = rushNext;
        rushNext = !rushNext;
        walk = hp >= 8 && budget > 3.1;
    } else {
        rush = unit() < 0.59;
        rushNext = !rush;
        if (hp >= 8 && budget > 3.1) {
            walk = unit() < 0.41;
            if (walk) forward = actor < 94 || unit() < 0.65;
        }
    }

    double spot = actor;
    bool walked = false;
    if (walk) {
        double step = rush ? pick(16, 32) : pick(76, 107);
        if (!forward) step = -step;
        // The limit is the nearer of the pet's screen span in pet units and 86 short of the wall.
        // With room 200, actor 50 and step 90, the target 140 becomes 114 if the span allows, and
        // the walk costs 64 / 104 + 0.55, about 1.17 s.
        const double farthest = std::max(0.0, std::min((edge - base) * side / s, room - 86));
        const double to = clamp(actor + step, 0, farthest);
        if (std::fabs(to - actor) >= 7) {
            spot = to;
            walked = true;
            pet.followToy(base + side * spot * s);
            budget -= std::fabs(spot - actor) / 104 + 0.55;
        }
    }

    double S = 1;
    // Up to 89 from the anchor the bubbles stay ahead; farther on, the first and fourth rise on
    // side S and the second and third opposite.
    if (spot > 89) S = walked ? (forward ? 1 : -1) : (unit() < 0.48 ? -1 : 1);

    // The cast cuts the fraction off, so a rush plans 3 or 4 bubbles and a calm wave 2 or 3.
    const int count = static_cast<int>(rush ? pick(3, 4.66) : pick(2, 3.74));
    double born = now;
    bool previousJump = rush;  // the first bubble counts a rush as a jump before it
    for (int i = 0; i < count; ++i) {
        bool jump = false;
        if (hp >= 8) {
            if (i == 0) {
                jump = true;
            } else if (i == 2) {
                jump = count == 4 || (count == 3 && unit() < 0.34);
            }
        }
        double w = 0;
        double F = 0;
        if (i == 0 && !rush) {
            w = pick(0.33, 0.57);
            F = pick(0.8, 1.0);
        } else {
            F = previousJump ? pick(0, 0.24) : pick(0.32, 0.78);
        }
        // A jump's time follows from its height: F 0.5 gives H 42 and sqrt(42 / 112) + 0.22, about
        // 0.83 s. The gentle pace lowers and so shortens jumps, but slows ground moves.
        const double H = mix(17, 67, F) * (gentle ? 0.86 : 1);
        const double t = jump ? std::sqrt(H / 112) + 0.22 : mix(0.31, 0.72, F) * (gentle ? 1.09 : 1);
        if (w + t + 0.05 > budget) break;

        Move move = Move::tap;
        if (jump) {
            move = bothNext ? Move::both : Move::leap;
            bothNext = !bothNext;
        } else {
            move = !reachNext ? Move::tap : (room - spot >= 68 && hp >= 8 ? Move::reach : Move::dab);
            reachNext = !reachNext;
        }
        const double sign = (i == 1 || i == 2) && spot > 89 ? -S : S;
        const double height = std::min(H, std::max(0.0, hp));
        const double radius = room - spot < 68 ? pick(21, 22) : pick(13, 21);

        // Where the pet meets the bubble, from its spot.
        double X = 0;
        double Y = 0;
        switch (move) {
            case Move::leap:
                X = model == Model::cat ? 65 : (model == Model::monkey ? 80 : 74);
                Y = height + (model == Model::monkey ? 161 : 147);
                break;
            case Move::both:
                X = model == Model::cat ? 64 : 77;
                Y = height + 135;
                break;
            case Move::reach:
                X = mix(66, 76, F);
                Y = mix(87, 98, F);
                break;
            case Move::tap:
                X = mix(71, 81, F);
                Y = hp < 8 ? pick(27, 33) : mix(42, 30, F);
                break;
            case Move::dab:
                X = 67;
                Y = hp < 8 ? 35 : 45;
                break;
        }
        // Close to the wall the aim is pulled in: a cat's leap from 40 in a room of 90 would meet
        // the bubble at about 105 and is held at 90.
        const double x = clamp(spot + sign * (X + pick(-5, 6)), 10, room);
        if (jump && room < 54) Y = height + 121;
        Bubble b;
        b.move = move;
        b.sign = sign;
        b.born = born;
        b.duration = t;
        b.watch = w;
        b.power = F;
        b.aim = {x, std::min(Y + pick(-4, 5), 225.0)};
        b.center = {x, radius};
        b.radius = radius;
        b.height = height;
        b.drift = pick(-1, 1);
        bubbles.push_back(b);

        // The pause before the next bubble is drawn for the last one too.
        const double gap = rush ? pick(0.1, 0.23) : pick(0.24, 0.49);
        if (i < count - 1) {
            budget -= w + t + 0.05;
            born += gap;
        }
        previousJump = jump;
    }
    wave += 1;
}

void SoapPlay::tick(double dt, double age, Pet& pet, Model model, const PetSkin* skin, double actor, double side,
                    double base, double room, std::optional<Point> mouse) {
    // Old bursts fade out.
    now = age;
    std::erase_if(bursts, [&](const Burst& b) { return now - b.time > 0.35; });

    // A new wave, unless the play is nearly over.
    if (bubbles.empty() && now >= nextWave && now < lifetime - 1.53) startWave(pet, model, actor, side, base, room);

    // Only a moving pointer bursts bubbles.
    const bool pointing = mouse && lastPointer && length(*mouse - *lastPointer) > 0.5;
    // Stored even when absent, so a pointer that comes back needs a second step before it can
    // burst anything.
    lastPointer = mouse;

    // Bubbles show one after another as the way is clear, and rise.
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        Bubble& b = bubbles[i];
        if (b.popped || b.born > now) continue;
        if (!b.visible) {
            bool clear = true;
            for (std::size_t j = static_cast<std::size_t>(index); j < i; ++j) {
                if (!bubbles[j].visible && !bubbles[j].popped) clear = false;
            }
            // A bubble waits while a shown one stands in its column, low enough to be in the way;
            // with radii 15 and 20 the column reaches 43 to either side.
            for (std::size_t k = 0; k < i && clear; ++k) {
                const Bubble& o = bubbles[k];
                if (o.visible && !o.popped && std::fabs(o.center.x - b.aim.x) < o.radius + b.radius + 8 &&
                    o.center.y < b.aim.y + o.radius + b.radius + 8)
                    clear = false;
            }
            // The first bubble may show while the pet is still walking; later ones near the pet
            // wait until it has no goal.
            if (i > 0 && pet.goal && std::fabs(b.aim.x - actor) < 70) clear = false;
            if (!clear) {
                b.born = now;  // it starts over from the floor later
                continue;
            }
            b.visible = true;
            spawned += 1;
        }
        const double a = now - b.born;
        const double T = b.aim.y > 120 ? mix(0.45, 0.7, b.power) : mix(0.27, 0.43, b.power);
        const double k = ease(a / T);
        // The sideways drift of up to 23 fades as k reaches 1, leaving a wobble of 4 about the
        // aim.
        b.center = {clamp(b.aim.x + 4 * std::sin(4 * (b.drift + a)) + 23 * b.drift * (1 - k), 9, room),
                    mix(b.radius, b.aim.y, k) + 4 * std::sin(5 * a + b.drift)};
        if (pointing && length(*mouse - b.center) < b.radius * ease(a / 0.18)) {
            userHits += 1;
            pop(i);
        }
    }

    // The pet goes for the bubbles in turn.
    const auto count = static_cast<int>(bubbles.size());
    if (index >= count) return;
    // Popped bubbles are skipped only between moves, so when the pointer bursts the one the pet is
    // going for, the move still runs to its end.
    if (!start) {
        while (index < count && bubbles[static_cast<std::size_t>(index)].popped) ++index;
        if (index < count) {
            const Bubble& b = bubbles[static_cast<std::size_t>(index)];
            // The pet must have no goal left and have nearly stopped walking, the bubble must have
            // been up a moment, longer for a high aim, and the move must end 0.1 s before the play
            // does.
            if (!pet.goal && pet.pose.walk < 0.15 && pet.pose.onPaws < 0.18 && b.visible &&
                now - b.born > (b.aim.y > 120 ? 0.24 : 0.11) && now + b.watch + b.duration < lifetime - 0.1)
                start = now;
        }
    }
    for (const Bubble& b : bubbles) {
        if (!b.visible || b.popped) continue;
        position = b.center;
        const Point v{side * (b.center.x - actor), 105 - b.center.y};
        const Point aim = v * (1 / std::max(length(v), 54.0));
        // The exponential keeps the smoothing independent of the frame rate; a step of 1/60 s
        // covers about 19 % of the way.
        glance = glance + (aim - glance) * (1 - std::exp(-13 * dt));
        break;
    }
    if (start && index < count) {
        const auto i = static_cast<std::size_t>(index);
        // p is negative while the pet watches. With watch 0.4 and duration 0.8 the paws can hit
        // from 0.51 to 1.06 s after the start.
        const double p = (now - *start - bubbles[i].watch) / bubbles[i].duration;
        if (!bubbles[i].popped && 0.14 < p && p < 0.83) {
            const PetShow::Frame shown = presentation(pet, model, actor, side);
            const double lift = shown.rise / pet.scale + 7 * shown.pose.hop;
            for (const FrontPaw& paw : frontPaws(shown.pose, skin, model, actor, side, lift)) {
                const Bubble& b = bubbles[i];
                const double gap = pawGap(paw, b.center);
                if (gap <= b.radius * ease((now - b.born) / 0.18)) {
                    petHits += 1;
                    lastTouchGap = gap;
                    pop(i);
                    break;
                }
            }
        }
        // Time alone ends the move, hit or miss.
        if (p >= 1) {
            index += 1;
            start.reset();
        }
    }
    if (index >= count) {
        // The wave is over; missed bubbles vanish with it.
        bubbles.clear();
        // Must go back together with the clear, or the next wave's bubbles would be passed over.
        index = 0;
        nextWave = now + pick(0.08, 0.22);
    }
}

}  // namespace quillbox
