// Described pets, for now as a plain silhouette (body and a round head) in their coat and
// edge colours with the paw marks; the full painter and head fit replace this file.
#include "art/art.h"
#include "art/fitted_head.h"
#include "rig/rig.h"

namespace quillbox {

FittedHead fittedHead(const PetSkin&, const Rig& rig) {
    FittedHead fit;
    fit.point = rig.form.face;
    fit.size = rig.form.size;
    fit.crown = Path::ellipse(Rect(-40, -38, 80, 72));
    Transform t;
    t.translate(fit.point.x, fit.point.y).rotate(rig.form.tilt).scale(fit.size, fit.size);
    fit.outline = fit.crown.transformed(t);
    return fit;
}

std::vector<Path> Art::customTail(const PetSkin&, const Rig&, const Plume&) { return {}; }

void Art::customPet(const PetSkin&, const Rig& rig, const std::vector<Path>& body, const Path&,
                    const std::vector<Path>&, const std::vector<Leg>& legs, const FittedHead& fit) const {
    std::vector<Path> layers = body;
    layers.push_back(fit.outline);
    silhouette(layers, 1.9);
    silhouette(layers, 0);
    pawMarks(rig, legs);
}

}  // namespace quillbox
