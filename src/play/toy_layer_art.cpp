// The toy layer of a toy play: the rolling toy, the bubbles or the leaf, faded in and out,
// drawn from the anchor toward the play's side; and the layer's bitmap kept frame to frame.
#include "play/toy_layer_art.h"

#include <cmath>

#include "art/art.h"
#include "model/math.h"

namespace quillbox {

namespace {

// Toy space: the anchor 58 from the layer's left edge (440 from it, mirrored, for a play to
// the left), the floor line 268 below its top; toy y points up and is drawn at -y.
constexpr double kAnchorRight = 58;
constexpr double kAnchorLeft = 440;
constexpr double kFloor = 268;

// The held or falling leaf's place and size, when it shows.
struct LeafShown {
    Point at;
    double k = 0;
};

std::optional<LeafShown> leafShown(const ToyPlay& toy) {
    // The held leaf shrinks into the paw and vanishes as the hold ends; a new leaf grows in.
    std::optional<LeafShown> shown;
    if (toy.heldLeaf) {
        const double f = toy.attack ? ease((*toy.attack + 2.93 - toy.age) / 0.41) : 1;
        shown = LeafShown{*toy.heldLeaf, (1 - 0.35 * ease((toy.age - toy.caughtAt) / 0.45)) * f};
    } else if (toy.leafAge) {
        shown = LeafShown{toy.position, ease(*toy.leafAge / 0.2)};
    }
    if (shown && !(shown->k > 0.001)) shown.reset();
    return shown;
}

}  // namespace

double toyLayerAlpha(const ToyPlay& toy) { return ease(toy.age / 0.19) * ease((toy.lifetime() - toy.age) / 0.55); }

void ToyPlay::draw(const Art& art) const {
    art.local(side > 0 ? kAnchorRight : kAnchorLeft, kFloor, 0, side, 1, [&] {
        art.g.setAlpha(toyLayerAlpha(*this));
        if (ball) {
            ball->draw(art);
        } else if (soap) {
            soap->draw(art, age);
        } else if (leaf()) {
            if (const auto shown = leafShown(*this)) {
                const Point at = shown->at;
                const double k = shown->k;
                art.local(at.x - 32 * k, -at.y - 32 * k, 0, k, k, [&] { art.leaf(0.48 * std::sin(3.1 * age)); });
            }
        }
    });
}

bool ToyLayerPicture::paint(const ToyPlay& toy, PetKind kind, const PetSkin* skin, double pixelsPerUnit,
                            const std::vector<Rect>& cuts) {
    if (!m_raster || m_raster->scale != pixelsPerUnit) {
        m_raster = std::make_unique<Raster>(static_cast<int>(std::ceil(pixelsPerUnit * ToyPlay::extent.x)),
                                            static_cast<int>(std::ceil(pixelsPerUnit * ToyPlay::extent.y)), pixelsPerUnit);
        m_drawn.reset();
    }
    Drawn now;
    now.kind = kind;
    now.skin = skin;
    now.alpha = toyLayerAlpha(toy);
    now.side = toy.side;
    const bool pinned = toy.ball && toy.ball->pinWeight > 0.5;
    if (toy.ball) {
        now.rollingToy = true;
        now.item = toy.ball->item;
        now.position = toy.ball->position;
        now.angle = toy.ball->angle;
        now.pinWeight = toy.ball->pinWeight;
    }
    const bool same = m_drawn && now.rollingToy && *m_drawn == now && (!pinned || m_paws == toy.ball->paws) &&
                      m_cuts == cuts;
    if (same) return false;

    Raster& raster = *m_raster;
    raster.clear();
    {
        const Art art(raster.g, kind, skin);
        toy.draw(art);
    }
    for (const Rect& cut : cuts) raster.g.clear(cut);
    m_drawn = now;
    if (pinned) {
        m_paws = toy.ball->paws;
    } else {
        m_paws.clear();
    }
    m_cuts = cuts;
    return true;
}

}  // namespace quillbox
