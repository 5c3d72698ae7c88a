// Fitting the head of a pet from a pet file into the pet cell for one rig.
#include "art/art.h"
#include "art/fitted_head.h"
#include "art/line.h"
#include "art/pet_view_weights.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox {

// The monkey is tested first, so its ear style is never consulted. The fluffy head is taken only
// at a scale of exactly 1, since that call receives no scale; floppy ears at 1.2 go to earCrown.
Path crownPath(const PetSkin& skin, double l, double h) {
    const double e = skin.earScale;
    if (skin.species == PetSkin::Species::monkey) return monkeyCrown(e, l, h);
    if (skin.earStyle == "floppy" && e == 1) return Art::fluffyHead(l, h).path;
    return earCrown(skin.earStyle, e, l, h);
}

FittedHead fittedHead(const PetSkin& skin, const Rig& rig) {
    const Pose& p = rig.a;
    const Drawing& form = rig.form;
    const EarLifts lifts = earLifts(p);
    FittedHead fit;
    fit.l = lifts.l;
    fit.h = lifts.h;
    fit.crown = crownPath(skin, lifts.l, lifts.h);

    const HeadMargin margin = headMargin(skin, p);
    fit.adjustNeck = margin.adjustNeck;

    Transform rotation;
    rotation.rotate(form.tilt);
    // Tilted but not yet sized: placeHead works out point and size from this box, so visible
    // earrings have to widen it before that call.
    Rect bb = fit.crown.transformed(rotation).bounds();

    const PetViewWeights view(p);
    for (const PetSkin::Accessory& acc : skin.accessories) {
        if (acc.type != "earring") continue;
        const double a = view.alpha(acc.views);
        // Written this way round, the test also drops a NaN weight before it can reach the box.
        if (!(a > 0)) continue;
        const double r = 12 * acc.scale;
        bb = widenedBox(bb, rotation.map(earAnchor(skin, -1, lifts.l)), r, a);
        bb = widenedBox(bb, rotation.map(earAnchor(skin, 1, lifts.h)), r, a);
    }

    const HeadPlacement place = placeHead(bb, form.face, form.size * skin.headScale, margin.top);
    fit.point = place.point;
    fit.size = place.size;
    Transform placed;
    // Uses the same tilt as the measured box, so that the outline agrees with the placement.
    placed.translate(place.point.x, place.point.y).rotate(form.tilt).scale(place.size, place.size);
    fit.outline = fit.crown.transformed(placed);
    return fit;
}

}  // namespace quillbox
