// Starting a toy play beside the pet (from the palette or on the pet's own) and the geometry
// that ties it to the screen.
#include "play/toy_play.h"

#include <algorithm>
#include <cmath>

#include "model/math.h"

namespace quillbox {

namespace {

// The left edge the anchor is kept relative to: the pet's window, else its screen.
double ledgeLeft(const Pet& pet) {
    const std::optional<Ledge> ledge = pet.ledge();
    return ledge ? ledge->frame.minX() : pet.screen.minX();
}

}  // namespace

Rect playSurface(const Pet& pet) {
    if (pet.footing == Footing::shelf) {
        const std::optional<Rect> control = pet.controlFrame();
        return control ? *control : pet.screen;
    }
    const std::optional<Ledge> ledge = pet.ledge();
    return ledge ? ledge->frame : pet.screen;
}

ToyPlay::ToyPlay(Prop kindValue, const Pet& pet, const PetSkin::Playbook& bookValue) : kind(kindValue), book(bookValue) {
    const double s = pet.scale;
    const Point c = pet.center;
    const ClosedRange span = pet.playSpan();
    const double left = (c.x - span.lower) / s;
    const double right = (span.upper - c.x) / s;
    side = right >= left ? 1 : -1;

    // The free distance to the surface's end on the play side, within the screen.
    const Rect surface = playSurface(pet);
    const double free = side > 0 ? (std::min(surface.maxX(), pet.screen.maxX()) - c.x) / s
                                 : (c.x - std::max(surface.minX(), pet.screen.minX())) / s;
    const bool nearTop = c.y > pet.bounds().maxY();
    const double ceiling = nearTop ? 82 : 385;

    // With plenty of room a rolling toy starts behind the pet.
    const double M = std::max(left, right);
    double start = 0;
    if (kind == Prop::roll && M >= 106 && left + right >= 169 && ceiling > M) {
        start = std::max(0.0, std::min({left, right, ceiling - M}));
    }
    offset = c.x - s * side * start - ledgeLeft(pet);
    limit = std::max(kind == Prop::roll ? 32.0 : 48.0, std::min({M + start + 88, free + start - 23, ceiling}));
    launchX = std::min(limit, 162.0);
    position = {launchX, 34};
    nextAct = gentle() ? 0.75 : 0.46;

    switch (kind) {
        case Prop::roll:
            ball = BallPlay(book, pet.toySeed, limit, nearTop ? 0 : M + start, start, false);
            position = ball->position;
            break;
        case Prop::air:
            if (leaf()) {
                leafAge = 0;
            } else {
                soap = SoapPlay(pet.toySeed, gentle());
            }
            break;
        case Prop::food: break;  // no toy: the play only ages and looks at `position`
    }
}

std::optional<ToyPlay> ToyPlay::solo(Pet& pet, const PetSkin::Playbook& book) {
    if (!pet.canPlaceToy() || pet.usingToy || pet.chasingWindow() || pet.food || pet.goal) return std::nullopt;
    if (pet.activity != Activity::rest && pet.activity != Activity::sit && pet.activity != Activity::idle)
        return std::nullopt;
    const std::optional<ClosedRange> span = pet.soloSpan();
    if (!span) return std::nullopt;
    const double s = pet.scale;
    const Point c = pet.center;
    const double left = (c.x - span->lower) / s;
    const double right = (span->upper - c.x) / s;
    if (std::max(left, right) < 150) return std::nullopt;

    pet.prepareToy(true);
    const std::uint64_t seed = pet.toySeed;

    ToyPlay play;
    play.kind = Prop::roll;
    play.book = book;
    // Toward the side with room enough; with room on both, the seed's top bit decides.
    if (left < 150) {
        play.side = 1;
    } else if (right < 150) {
        play.side = -1;
    } else {
        play.side = (seed >> 63) != 0 ? -1 : 1;
    }
    play.limit = std::min(play.side > 0 ? right : left, 236.0);
    play.offset = c.x - ledgeLeft(pet);
    play.ball = BallPlay(book, seed, play.limit, play.limit, 0, true);
    play.position = play.ball->position;
    play.soloWidth = span->upper - span->lower;
    play.nextAct = 0;
    play.launchX = 0;
    return play;
}

double ToyPlay::lifetime() const {
    if (ball) return ball->lifetime;
    if (soap) return soap->lifetime;
    return gentle() ? 11.8 : 10.6;
}

Point ToyPlay::foot(const Pet& pet) const { return {ledgeLeft(pet) + offset, pet.center.y - 84 * pet.scale}; }

Rect ToyPlay::rect(const Pet& pet) const {
    const Point a = foot(pet);
    const double s = pet.scale;
    return Rect(side > 0 ? a.x - 58 * s : a.x - 440 * s, a.y - 16 * s, extent.x * s, extent.y * s);
}

Point ToyPlay::relative(Point p, const Pet& pet) const {
    const Point a = foot(pet);
    const double s = pet.scale;
    return {(p.x - a.x) / s * side, (p.y - a.y) / s};
}

double ToyPlay::actor(const Pet& pet) const { return side * (pet.center.x - foot(pet).x) / pet.scale; }

double ToyPlay::headroom(const Pet& pet) const { return (pet.screen.maxY() - foot(pet).y) / pet.scale; }

}  // namespace quillbox
