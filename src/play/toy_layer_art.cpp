// The toy layer of a toy play: the rolling toy, the bubbles or the leaf, faded in and out,
// drawn from the anchor toward the play's side.
#include <cmath>

#include "art/art.h"
#include "model/math.h"
#include "play/toy_play.h"

namespace quillbox {

void ToyPlay::draw(const Art& art) const {
    const double alpha = ease(age / 0.19) * ease((lifetime() - age) / 0.55);
    // Toy space: the anchor 58 from the layer's left edge (440 from it, mirrored, for a play
    // to the left), the floor line 268 below its top; toy y points up and is drawn at -y.
    art.local(side > 0 ? 58 : 440, 268, 0, side, 1, [&] {
        art.g.setAlpha(alpha);
        if (ball) {
            ball->draw(art);
        } else if (soap) {
            soap->draw(art, age);
        } else if (leaf()) {
            // The held leaf shrinks into the paw and vanishes as the hold ends; a new leaf
            // grows in.
            std::optional<Point> at;
            double k = 0;
            if (heldLeaf) {
                const double f = attack ? ease((*attack + 2.93 - age) / 0.41) : 1;
                at = heldLeaf;
                k = (1 - 0.35 * ease((age - caughtAt) / 0.45)) * f;
            } else if (leafAge) {
                at = position;
                k = ease(*leafAge / 0.2);
            }
            if (at && k > 0.001) {
                art.local(at->x - 32 * k, -at->y - 32 * k, 0, k, k, [&] { art.leaf(0.48 * std::sin(3.1 * age)); });
            }
        }
    });
}

}  // namespace quillbox
