// Accessories of a pet from a pet file: shirts over the chest, collars and bow ties at the
// neck, earrings on the ears. Each is placed from the rig and the fitted head, faded by its
// view list and swayed with the gait.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "art/fitted_head.h"
#include "art/line.h"
#include "art/pet_view_weights.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox {

namespace {

constexpr int kBandRim = 0x33201F;
constexpr int kWingRim = 0x382321;
constexpr int kKnotRim = 0x35231E;
constexpr int kTagRim = 0x36271C;
constexpr int kTagHighlight = 0xFFF6DA;
// Stands in for a missing accent on the collar's tag and on the bow's knot and folds.
constexpr int kTagDefault = 0xFFD361;
constexpr int kEarringRim = 0x36211E;
constexpr int kStudDefault = 0xFFFCDF;

}  // namespace

void Art::shirt(const PetSkin::Accessory& acc, const PetSkin& skin, const Rig& rig, const PetViewWeights& view,
                double chin) const {
    // An accessory without a view list is fully visible from every side.
    const double b = acc.views ? view.alpha(acc.views) : 1;
    if (b <= 0) return;
    const Pose& p = rig.a;
    const Drawing& form = rig.form;
    const Point m1 = midpoint(form.roots[1], form.roots[3]);
    const Point m0 = midpoint(form.roots[0], form.roots[2]);
    const double cx0 = (m0.x + m1.x) / 2;
    const double cx = mix(cx0, 0.68 * cx0 + 0.32 * form.base.x, view.front);
    // Body width counts for less in side view: a bodyWidth of 1.2 with bodyScale 1 gives 1.164
    // when side is 0 and 1.06 when it is 1.
    const double wf = 1 + (0.82 - 0.52 * view.side) * ((skin.bodyWidth - 1) + 0.4 * (skin.bodyScale - 1));
    const double grow = acc.scale - 1;
    // Only a quarter of the accessory's scale reaches the width, so scale 2 widens by 1.25. The
    // first term is the cap: the outline is 54 wide on each side and drawn at w / 50, so before
    // rotation it stays within 92 of x = 0.
    const double w = std::min((92 - std::fabs(cx)) / 1.1, (53 - 6 * view.side) * (1 + 0.25 * grow) * wf);
    const double top = mix(chin - 11, std::min(m0.y, m1.y) - 43, view.side);
    const double bottom = std::min(form.base.y - mix(18, 8, view.side), 175.0);
    // A crouched body can leave almost no room between neck and base, so the height never falls
    // below 25. With top 120 and bottom 130 the shirt starts at 105, unless the lower limit on
    // upper, 30 plus 75 times tight, moves it down.
    const double hs = std::max(bottom - top, 25.0);
    const double upper = std::max(75 * p.tight + 30, bottom - hs);
    const double rot =
        clamp((1 - view.side) * 0.2 * form.tilt - 0.006 * (m0.y - m1.y) * p.turn * view.side, -0.2, 0.2);
    const int trim = acc.accent ? *acc.accent : PetSkin::contrast(acc.color);

    // The outline is drawn about 60 units high around its own origin, with the shoulders at -30.
    // Placing the origin 0.48 of the height below upper puts them almost exactly there.
    local(cx, upper + 0.48 * hs, rot, w / 50, hs / 60, [&] {
        // A fully visible piece composites exactly as drawn: it needs no layer.
        g.setAlpha(b);
        // Edge, fill and trim overlap, so fading each alone would let the lower ones show through;
        // the layer fades them as one picture.
        if (b < 1) g.beginTransparencyLayer();
        // The outline never changes, only its transform does, so each thread builds the path once.
        thread_local const Path shape = Line(-33, -30)
                                            .c(-44, -27, -52, -14, -54, -4)
                                            .q(-53, 0, -47, 1)
                                            .q(-46, 10, -46, 24)
                                            .q(0, 37, 46, 24)
                                            .q(46, 10, 47, 1)
                                            .q(53, 0, 54, -4)
                                            .c(52, -14, 44, -27, 33, -30)
                                            .q(0, -36, -33, -30)
                                            .z()
                                            .path;
        thread_local const Path hem = Line(-45, 19).q(0, 31, 45, 19).path;
        thread_local const Path leftCuff = Line(-51, -6).l(-44, -3).path;
        thread_local const Path rightCuff = Line(51, -6).l(44, -3).path;
        fillShape(shape, skin.edge(), 3.6);
        fill(shape, acc.color);
        // This transform moves nothing; it confines the clip to the markings, so that the hem and
        // cuffs drawn afterwards are not cut at the outline.
        local(0, 0, 0, 1, 1, [&] {
            g.clip(shape);
            markings(skin, "shirt", Rect(-48, -24, 96, 50), view, 0, acc.views ? &*acc.views : nullptr);
        });
        strokeShape(hem, trim, 2.4);
        strokeShape(leftCuff, trim, 2.8);
        strokeShape(rightCuff, trim, 2.8);
        if (b < 1) g.endTransparencyLayer();
    });
}

void Art::neckwear(const PetSkin::Accessory& acc, const PetSkin& skin, const Rig& rig, const PetViewWeights& view,
                   Point head, double size) const {
    const bool bow = acc.type == "bowtie";
    // Without a view list a bow tie fades out as the pet turns its back, while a collar stays
    // visible all round.
    const double vis = acc.views ? view.alpha(acc.views) : (bow ? 1 - view.back : 1);
    if (vis <= 0) return;
    const double hw = bow ? 19 : 34;
    const int tag = acc.accent ? *acc.accent : kTagDefault;
    const Pose& p = rig.a;

    const double sway = 0.12 * std::sin(p.stride - 0.85) * p.walk + 0.1 * p.swing;
    // Several low postures can overlap, so their sum is capped: a meal of 0.7 with a lie of 0.6
    // counts as 1. At 1 the piece sits 17 below the head instead of 29, and 26 to the side instead
    // of 15 in full side view, both times size.
    const double low = clamp(p.meal + p.roll + p.stretch + p.lie + p.crawl, 0, 1);
    const double rot = clamp(0.55 * rig.form.tilt + sway, -0.32, 0.32);
    double x = head.x + (11 * low + 15) * (-p.turn * view.side) * size;
    const double y = std::min(head.y + (29 - 12 * low) * size + 1.5 * p.walk * std::sin(2 * p.stride), 169.0);
    const double grow = (1 - 0.23 * view.side) * acc.scale;
    // Keeps the half width inside 94 on either side: a collar at grow 1 can move only between -60
    // and 60.
    x = clamp(x, hw * grow - 94, 94 - hw * grow);

    local(x, y, 0.67 * p.turn * view.side * low + rot, grow, grow, [&] {
        g.setAlpha(vis);
        if (vis < 1) g.beginTransparencyLayer();
        if (bow) {
            // One wing is drawn twice, mirrored by the negative x scale.
            for (const double sx : {-1.0, 1.0}) {
                local(0, 0, 0, sx, 1, [&] {
                    thread_local const Path wing =
                        Line(1, 0).c(9, -9, 16, -11, 16, -5).q(18, 0, 16, 6).c(15, 12, 6, 6, 1, 2).z().path;
                    thread_local const Path fold = Line(4, 0).q(8, 0, 10, -2).path;
                    fillShape(wing, kWingRim, 2.6);
                    fill(wing, acc.color);
                    strokeShape(fold, tag, 1.2);
                });
            }
            oval(0, 0, 5.4, 5.7, kKnotRim);
            oval(0, 0, 4.1, 4.4, tag);
        } else {
            thread_local const Path band =
                Line(-31, -6).q(0, 1, 31, -6).q(33, -1, 31, 3).q(0, 12, -31, 3).q(-33, -1, -31, -6).z().path;
            fillShape(band, kBandRim, 2.5);
            fill(band, acc.color);
            // The collar gives up its tag when the pet's list holds a bow tie. The test reads the
            // list, not the bow's current visibility.
            const bool withBow = std::any_of(skin.accessories.begin(), skin.accessories.end(),
                                             [](const PetSkin::Accessory& a) { return a.type == "bowtie"; });
            const double tagAlpha = withBow ? 0 : 1 - view.back;
            if (tagAlpha > 0) {
                g.setAlpha(tagAlpha);
                oval(0, 9, 5.6, 5.8, kTagRim);
                oval(0, 9, 4.3, 4.5, tag);
                oval(-1.5, 7.6, 1, 1, kTagHighlight);
            }
        }
        if (vis < 1) g.endTransparencyLayer();
    });
}

void Art::jewelry(const PetSkin::Accessory& acc, const PetSkin& skin, const Rig& rig, const PetViewWeights& view,
                  double left, double right) const {
    const Pose& p = rig.a;
    const bool both = acc.side == "both";
    // The second term runs on the clock, so earrings still swing slightly when walk is 0.
    const double swing = 0.16 * p.walk * std::sin(p.stride - 1.2) + 0.06 * std::sin(3 * p.t);
    for (const double s : {-1.0, 1.0}) {
        const double lift = s < 0 ? left : right;
        double a = 1;
        if (!both) {
            const char* here = s < 0 ? "left" : "right";
            const char* there = s < 0 ? "right" : "left";
            // Seen from behind, the pet's left ear is on the right of the drawing, so a single
            // earring crosses over with view.back: at 0.25 a "left" one shows 0.75 on the left and
            // 0.25 on the right. A side other than both, left or right gives 0 twice and draws
            // nothing.
            a = mix(acc.side == here ? 1 : 0, acc.side == there ? 1 : 0, view.back);
        }
        if (acc.views) a *= view.alpha(acc.views);
        if (a <= 0) continue;
        const Point at = earAnchor(skin, s, lift);
        // Turning against the tilt keeps the earring hanging closer to straight down.
        local(at.x, at.y, -0.8 * rig.form.tilt + swing, acc.scale, acc.scale, [&] {
            g.setAlpha(a);
            oval(0, 0, 3.3, 3.3, kEarringRim);
            oval(0, 0, 2.2, 2.2, acc.accent ? *acc.accent : kStudDefault);
            thread_local const Path hoop = Line(-1, 2).c(-10, 13, 10, 13, 1, 2).path;
            // The wide stroke goes first; the narrower one over it leaves a rim of 1 on each side.
            strokeShape(hoop, kEarringRim, 4.6);
            strokeShape(hoop, acc.color, 2.6);
        });
    }
}

}  // namespace quillbox
