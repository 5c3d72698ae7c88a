// A pet from a pet file, painted in one fixed order once the pass has its body paths:
// tails, rim, fills, coat patches and socks, shirts, monkey hands, the head, neck pieces,
// earrings, the tail where it lies in front, and the paws.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "art/fitted_head.h"
#include "art/line.h"
#include "art/pet_view_weights.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox {

// Returns the tail as regions to fill: stem and tuft for a curl, a single region for a monkey's
// curl or a stroked curve. grow swells those same parts, so the grown list matches the plain one
// in count and order. An empty list means the pose shows no tail.
std::vector<Path> Art::customTail(const PetSkin& skin, const Rig& rig, const Plume& plume, double tolerance,
                                   double grow) {
    const bool curl = skin.tailStyle == "curl";
    if (curl && skin.species == PetSkin::Species::monkey) return {monkeyTail(rig, tolerance, grow)};
    if (curl) {
        if (!(plume.profile > 0)) return {};
        if (grow > 0) return {plume.stem.dilated(grow, tolerance), plume.tuft.dilated(grow, tolerance)};
        return {plume.stem, plume.tuft};
    }
    double f = 1;
    if (skin.kind() == PetKind::whiteDog) {
        f = std::max(plume.profile, plume.back);
        if (f <= 0) return {};
    }
    // k shrinks the curve toward its root tau[0], which stays put: a short tail on a white dog
    // with f = 0.5 gets k = 0.5 * 0.41 = 0.205.
    const double k = skin.tailStyle == "short" ? f * 0.41 : f;
    const auto& tau = rig.form.tail;
    Path tail;
    tail.moveTo(tau[0]);
    tail.cubicTo(tau[0] + (tau[1] - tau[0]) * k, tau[0] + (tau[2] - tau[0]) * k, tau[0] + (tau[3] - tau[0]) * k);
    // Widening a stroke by twice grow moves each edge out by grow, so no dilation is needed: grow
    // 1.9 turns 13.6 into 17.4.
    return {tail.strokeRegion(13.6 + 2 * grow, tolerance)};
}

void Art::customPet(const PetSkin& skin, const Rig& rig, const std::vector<Path>& body, const Path& torso,
                    const std::vector<Path>& limbs, const std::vector<Leg>& legs, const FittedHead& fit) const {
    const Pose& p = rig.a;
    const bool monkey = skin.species == PetSkin::Species::monkey;
    const Plume plume(rig);
    const std::vector<Path> tails = customTail(skin, rig, plume, pixels(flatness));
    const PetViewWeights view(p);
    const double w = monkey ? 1.15 : (skin.kind() == PetKind::whiteDog ? 2.35 : 1.9);
    const int tailColor = skin.tail ? *skin.tail : skin.coat;

    // Rim and fills.
    std::vector<Path> rim = tails;
    rim.insert(rim.end(), body.begin(), body.end());
    rim.push_back(fit.outline);
    // The tails lead the rim list, and their grown copies use the same w as the rest of the rim,
    // so the border keeps one thickness all round.
    silhouette(rim, w, customTail(skin, rig, plume, pixels(flatness), w));
    g.setFillColor(color(tailColor));
    for (const Path& tail : tails) g.fillPath(tail);
    // The body is filled after the tails and covers their roots; the front-tail step further down
    // paints them again for a view from behind.
    silhouette(body, 0);

    fur(skin, rig, torso, limbs, legs, view, body);
    for (const auto& acc : skin.accessories)
        if (acc.type == "shirt") shirt(acc, skin, rig, view, fit.point.y + 26 * fit.size);
    if (monkey) monkeyHands(skin, rig, legs);

    const double headBack = ease((p.backView() - 0.03) / 0.49);
    const double tilt = rig.form.tilt;
    local(fit.point.x, fit.point.y, tilt, fit.size, fit.size,
          [&] { paintHead(skin, p, fit.crown, fit.l, fit.h, headBack, view); });

    // The outer loop runs over types, so collars are painted before bow ties whatever their order
    // in the skin.
    for (const char* type : {"collar", "bowtie"})
        for (const auto& acc : skin.accessories)
            if (acc.type == type) neckwear(acc, skin, rig, view, fit.point, fit.size);
    const bool anyEarring = std::any_of(skin.accessories.begin(), skin.accessories.end(),
                                        [](const PetSkin::Accessory& a) { return a.type == "earring"; });
    if (anyEarring) {
        // Earrings hang from points in head units, so they need the same frame as paintHead, with
        // the same ear lifts.
        local(fit.point.x, fit.point.y, tilt, fit.size, fit.size, [&] {
            for (const auto& acc : skin.accessories)
                if (acc.type == "earring") jewelry(acc, skin, rig, view, fit.l, fit.h);
        });
    }

    // The tail where the viewer sees it in front of the body.
    auto frontTail = [&](const Path& path) {
        CanvasSave saved(g);
        g.setAlpha(plume.back);
        g.setFillColor(color(tailColor));
        g.fillPath(path);
        stroke(path, skin.edge(), 1.85);
    };
    // The ramp starts at profile 0.58 and is complete at 1; a profile of 0.79 is halfway, before
    // easing.
    const double curlShow = ease((plume.profile - 0.58) / 0.42);
    auto curlLine = [&] {
        CanvasSave saved(g);
        g.setAlpha(std::max(plume.back, curlShow));
        stroke(plume.curl, PetSkin::contrast(tailColor), 1.7);
    };
    if (skin.tailStyle == "curl" && !monkey) {
        // The body fill has covered the tuft in the coat colour, so a tail of another colour is
        // laid over it again; with equal colours the curl line is enough.
        if (plume.profile > 0.58 && tailColor != skin.coat) {
            CanvasSave saved(g);
            g.setAlpha(curlShow);
            g.setFillColor(color(tailColor));
            g.fillPath(plume.tuft);
        }
        if (plume.back > 0) frontTail(plume.tuft);
        curlLine();
    } else if (plume.back > 0 && !tails.empty()) {
        // A monkey's curled tail also comes this way. tails can be empty, so front() depends on
        // the check above.
        frontTail(tails.front().normalized(pixels(flatness)));  // its outline is stroked
    }

    // Paws.
    if (monkey) {
        typingPaws(rig, legs);
        return;
    }
    const std::optional<int> socks = skin.socks();
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const Leg& leg = legs[i];
        const double wash = leg.rear ? 0 : p.wash;
        // Washing counts for front legs alone. With whirlWeight 0.25, roll 0.4, wash 0.8 and back
        // 0, a front paw gets 0.75 * 0.8 = 0.6 and a rear one 0.75 * 0.4 = 0.3.
        const double v = (1 - p.whirlWeight) * std::max({p.roll, wash, plume.back});
        if (v <= 0.02) continue;
        if (socks) {
            // The sock shows only where the limb lies over the head.
            if (!nearby(limbs[i].bounds(), fit.outline.bounds())) continue;
            CanvasSave saved(g);
            g.clip(fit.outline);
            g.setAlpha(v);
            // The layer makes the sock's overlapping paint fade as one picture at v, instead of
            // each stroke showing through the next.
            g.beginTransparencyLayer();
            wristPaint(skin, leg, limbs[i], fit.outline);
            g.endTransparencyLayer();
        } else {
            local(leg.toe.x, leg.toe.y, 0, i < 2 ? -1 : 1, 1, [&] {
                g.setAlpha(v);
                oval(0, 0, leg.width - 0.3, leg.width - 0.3, skin.coat);
                thread_local const Path pad = Line(-10, 4).q(-14, -6, -5, -10).path;
                strokeShape(pad, PetSkin::contrast(skin.coat), 1.6);
            });
        }
    }
    pawMarks(rig, legs);
}

}  // namespace quillbox
