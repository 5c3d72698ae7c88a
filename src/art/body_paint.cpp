// What lies on the body of a pet from a pet file: the body patches and back pattern on the
// torso, the chest bib, and on each leg the paw disc, the sock and its cuff line.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "art/art.h"
#include "art/fitted_head.h"
#include "art/line.h"
#include "art/pet_view_weights.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox {

namespace {

// The toe frame of a leg: at the toe, turned so that +y runs along the toe axis.
void enterToeFrame(Canvas& g, const Leg& leg) {
    const Point a = toeAxis(leg);
    g.translate(leg.toe.x, leg.toe.y);
    g.rotate(-std::atan2(a.x, a.y));
}

}  // namespace

bool nearby(const Rect& a, const Rect& b) {
    // A margin of 2 points covers the stroke's half-width and the antialiased pixels at the
    // edges of clips and shapes at every bitmap scale the pet is drawn at.
    constexpr double margin = 2;
    return a.minX() - margin <= b.maxX() && b.minX() - margin <= a.maxX() && a.minY() - margin <= b.maxY() &&
           b.minY() - margin <= a.maxY();
}

void Art::wristPaint(const PetSkin& skin, const Leg& leg, const Path& limb, const Path& over) const {
    const double tw = toeWidth(leg), th = toeHeight(leg);
    const std::optional<int> socks = skin.socks();
    {
        CanvasSave saved(g);
        g.clip(limb);
        enterToeFrame(g, leg);
        oval(0, -2, 4 + tw, 7 + th, skin.coat);
        if (socks) {
            fill(Line(-tw, 0)
                     .c(-tw, -0.8 * th, -0.62 * tw, -0.81 * th, 0, -0.81 * th)
                     .c(0.62 * tw, -0.81 * th, tw, -0.8 * th, tw, 0)
                     .l(tw, th + 1)
                     .l(-tw, th + 1)
                     .z(),
                 *socks);
        }
    }
    if (!socks || skin.species == PetSkin::Species::monkey) return;
    // The limb's own outline shows only across the top of the sock, where it lies over `over`.
    const Point a = toeAxis(leg);
    const double theta = std::atan2(a.x, a.y);
    // Nothing shows unless the limb, `over` and the cuff's rectangle (here as the box of its
    // corners in the pet cell) all meet.
    const Rect cuff(-3 - tw, -0.42 * th, 2 * tw + 6, 2 * th);
    Transform toeFrame;
    toeFrame.translate(leg.toe.x, leg.toe.y).rotate(-theta);
    Rect reach = Rect::null();
    for (const Point corner : {Point{cuff.minX(), cuff.minY()}, Point{cuff.maxX(), cuff.minY()},
                               Point{cuff.minX(), cuff.maxY()}, Point{cuff.maxX(), cuff.maxY()}}) {
        const Point q = toeFrame.map(corner);
        reach = reach.united(Rect(q.x, q.y, 0, 0));
    }
    const Rect overBox = over.bounds(), limbBox = limb.bounds();
    if (!nearby(limbBox, overBox) || !nearby(reach, overBox) || !nearby(reach, limbBox)) return;
    CanvasSave saved(g);
    g.clip(over);
    g.translate(leg.toe.x, leg.toe.y);
    g.rotate(-theta);
    g.clip(cuff);
    g.rotate(theta);  // back to the pet cell: the limb is stroked where it lies
    g.translate(-leg.toe.x, -leg.toe.y);
    g.setAlpha(0.8);
    stroke(limb, PetSkin::contrast(*socks), 1.3);
}

void Art::torsoPaint(const PetSkin& skin, const Rig& rig, const PetViewWeights& view) const {
    const Pose& p = rig.a;
    const Drawing& form = rig.form;
    const Point m1 = midpoint(form.roots[1], form.roots[3]);
    const Point m0 = midpoint(form.roots[0], form.roots[2]);
    const Point d = m0 - m1;
    const double baseY = form.base.y;

    const double a = clamp(std::atan(d.y * d.x / std::max(d.x * d.x, 900.0)), -0.4, 0.4);
    const double skew = clamp(-d.x / std::max(std::fabs(d.y), 36.0), -0.32, 0.32);
    const double rot = (1 - 0.84 * std::max(p.wall, p.whirlWeight)) * mix(skew, a, view.side + view.flank);

    const double w = mix(110, 132, view.side) * skin.bodyWidth;
    const double top = mix(std::min(baseY - 63 * skin.bodyScale, m1.y - 11), (m1.y + m0.y) / 2 - 49, view.side);
    const double hh = std::max(baseY - top, 34.0);

    local((m1.x + m0.x) / 2, top + hh / 2, rot, 1, 1,
          [&] { markings(skin, "body", Rect(-w / 2, -hh / 2, w, hh), view, p.turn, nullptr); });

    if (skin.chest && view.back < 1) {
        local(m1.x, mix(top + 0.25 * hh, m1.y - 7, view.side), rot, skin.bodyWidth * mix(0.87, 0.72, view.side),
              hh / mix(79, 96, view.side), [&] {
                  g.setAlpha(1 - view.back);
                  fill(Line(0, 31).c(-14, 30, -28, 7, -27, -18).q(0, -41, 27, -18).c(28, 7, 14, 30, 0, 31).z(),
                       *skin.chest);
              });
    }
}

void Art::fur(const PetSkin& skin, const Rig& rig, const Path& torso, const std::vector<Path>& limbs,
              const std::vector<Leg>& legs, const PetViewWeights& view, const std::vector<Path>& body) const {
    assert(limbs.size() >= 4 && legs.size() >= 4);
    CanvasSave saved(g);
    if (body.size() == 1) g.clip(body[0]);

    bool torsoFlag = (skin.chest && view.back < 1) || !skin.backPaint.surface.empty();
    if (!torsoFlag) {
        for (const auto& patch : skin.bodyPaint)
            if (view.alpha(patch.views) > 0) torsoFlag = true;
        if (!torsoFlag && !skin.socks()) return;
    }
    auto wrist = [&](std::size_t i) { wristPaint(skin, legs[i], limbs[i], torso); };

    if (view.side > 0) {
        wrist(0);
        wrist(1);
    }
    local(0, 0, 0, 1, 1, [&] {
        g.clip(torso);
        if (view.side > 0) {
            g.setFillColor(color(skin.coat));
            g.fillPath(torso);
        }
        if (torsoFlag) torsoPaint(skin, rig, view);
    });
    if (view.side == 0) {
        wrist(0);
        wrist(1);
    } else if (view.side < 1) {
        // The side -1 paws that lie over the torso keep their socks as the pet turns to the viewer.
        local(0, 0, 0, 1, 1, [&] {
            g.clip(torso);
            g.setAlpha(1 - view.side);
            g.beginTransparencyLayer();
            wrist(0);
            wrist(1);
            g.endTransparencyLayer();
        });
    }
    wrist(2);
    wrist(3);
}

}  // namespace quillbox
