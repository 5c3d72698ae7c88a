// One frame of a toy play: its age, the room still left beside the pet and the end, the
// pointer in toy space, the rolling toy or the bubbles, and the leaf play: the leaf drifts
// down, the pet walks up to it, leaps or swipes, catches it with a front paw and holds it for
// a moment, and a new leaf follows.
#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "play/front_paws.h"
#include "play/toy_play.h"

namespace quillbox {

using Model = PetShow::Model;

double ToyPlay::roomLeft(const Pet& pet) const {
    const Point a = foot(pet);
    const double s = pet.scale;
    if (!soloWidth) {
        const Rect surface = playSurface(pet);
        const double end = side > 0 ? std::min(surface.maxX(), pet.screen.maxX())
                                    : std::max(surface.minX(), pet.screen.minX());
        return std::min(side * (end - a.x) / s - 23, limit);
    }
    // A solo play holds only while its span stays exactly as it was and still holds it.
    const std::optional<ClosedRange> span = pet.soloSpan();
    if (!span) return 0;
    const double far = a.x + side * limit * s;
    const bool same = std::fabs((span->upper - span->lower) - *soloWidth) < 0.001;
    const auto within = [&](double x) { return x >= span->lower - 0.001 && x <= span->upper + 0.001; };
    return same && within(a.x) && within(far) ? limit : 0;
}

void ToyPlay::tick(double dt, Pet& pet, Model model, const PetSkin* skin, std::optional<Point> mouse) {
    if (finished) return;
    if (!pet.usingToy) {
        // Someone else ended the pet's play; it has been told already.
        finished = true;
        return;
    }
    age += dt;

    const double room = roomLeft(pet);
    if (age >= lifetime() || room < (kind == Prop::roll ? 32 : 38) || std::fabs(room - limit) > 5) {
        finished = true;
        pet.finishToy();
        return;
    }

    const Point a = foot(pet);
    const double x = actor(pet);
    walked = std::max(walked, std::fabs(x));
    const std::optional<Point> pointer =
        !soloWidth && mouse ? std::optional<Point>(relative(*mouse, pet)) : std::nullopt;

    if (ball) {
        ball->tick(dt, age, pet, model, skin, x, side, a.x, room, pointer);
        position = ball->position;
        petHits = ball->petHits;
        userHits = ball->userHits;
        lastTouchGap = ball->lastTouchGap;
    } else if (soap) {
        soap->tick(dt, age, pet, model, skin, x, side, a.x, room, pointer);
        position = soap->position;
        petHits = soap->petHits;
        userHits = soap->userHits;
        lastTouchGap = soap->lastTouchGap;
    } else if (leaf()) {
        leafStep(dt, pet, model, skin, room);
    }
}

double ToyPlay::handHeight(const Pet& pet, Model model) const {
    double reach = 103;
    if (model == Model::cat) {
        reach = 142 + clamp((pet.bounds().maxY() - pet.center.y) / pet.scale, 0, 48);
    } else if (model == Model::monkey) {
        reach = 129;
    }
    const double h = headroom(pet);
    return h < 184 ? 41 : std::min(h - 26, reach);
}

std::vector<FrontPaw> ToyPlay::leafPaws(const Pet& pet, Model model, const PetSkin* skin) const {
    const PetShow::Frame shown = presentation(pet, model);
    const double lift = shown.rise / pet.scale + 7 * shown.pose.hop;
    return frontPaws(shown.pose, skin, model, actor(pet), side, lift);
}

void ToyPlay::leafStep(double dt, Pet& pet, Model model, const PetSkin* skin, double room) {
    const Point a = foot(pet);
    const double s = pet.scale;
    const double x = actor(pet);
    const double h = headroom(pet);
    const bool low = h < 184;

    // Falling: the leaf sways and flutters down from the top to the hand height and hovers.
    bool moving = false;
    const auto fall = [&] {
        *leafAge += dt;
        const double hand = handHeight(pet, model);
        const double top = std::min(223.0, h - 26);
        const double t = *leafAge;
        position = {clamp(launchX + 12 * std::sin(2.5 * t), 36, room),
                    mix(top, hand, ease(t / 2.12)) + 4 * std::sin(3 * t)};
        moving = true;
    };
    if (leafAge) {
        fall();
    } else if (!attack && age + 2 < lifetime()) {
        // A new leaf, ahead of the pet.
        launchX = std::min(x + 149, room);
        leafAge = 0;
        fall();
    }

    // Going for the leaf: walk up to it, or, standing still, attack.
    if (!attack) {
        const double delay = low ? 0.87 : 2.95;
        if (age >= nextAct && !pet.goal && age + delay < lifetime() && moving) {
            const double d = position.x - x;
            if (d > (low ? 88 : 84)) {
                pet.followToy(a.x + side * (position.x - (low ? 82 : 78)) * s);
            } else if (pet.pose.onPaws < 0.18 && pet.pose.walk < 0.14) {
                attack = age;
                struck = false;
            }
        }
    }
    if (!attack) return;

    const double t = age - *attack;
    if (!struck) {
        const bool window = low ? 0.17 < t && t < 0.54 : 0.47 < t && t < 1.38;
        if (window && moving) {
            const std::vector<FrontPaw> paws = leafPaws(pet, model, skin);
            if (!paws.empty()) {
                double gap = INFINITY;
                for (const FrontPaw& paw : paws) gap = std::min(gap, pawGap(paw, position));
                if (gap <= 21) {
                    lastTouchGap = gap;
                    struck = true;
                    petHits += 1;
                    heldLeaf = position;
                    caughtAt = age;
                    leafAge.reset();
                }
            }
        }
    } else if (heldLeaf && t < 2.93) {
        // The caught leaf moves into the foremost front paw and stays with it.
        const std::vector<FrontPaw> paws = leafPaws(pet, model, skin);
        if (!paws.empty()) {
            const FrontPaw* foremost = &paws.front();
            for (const FrontPaw& paw : paws) {
                if (paw.at.x > foremost->at.x) foremost = &paw;
            }
            heldLeaf = toward(position, foremost->at + Point{7, 9}, ease((age - caughtAt) / 0.19));
        }
    } else if (t >= 2.93) {
        heldLeaf.reset();
    }

    if (t >= (low ? 0.84 : 3.46)) {
        attack.reset();
        heldLeaf.reset();
        nextAct = age + (gentle() ? 0.75 : 0.16);
    }
}

}  // namespace quillbox
