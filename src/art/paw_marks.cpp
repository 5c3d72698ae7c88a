// Marks over the painted limbs: toe lines, the crawling forearm, pads, and the typing paws.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox {

namespace {
constexpr int catPad = 0xFFB5AE;
constexpr int dogPad = 0xF48073;
}  // namespace

// The order of legs matters: the first two entries are drawn mirrored, with sx of -1, and the
// crawl mark reads entries 1 and 3. Every mark is placed relative to a leg's toe, so it follows
// whichever paws the caller passes in.
void Art::pawMarks(const Rig& rig, const std::vector<Leg>& legs) const {
    const Pose& p = rig.a;
    const int mark = skin ? skin->edge() : (kind == PetKind::blackCat ? paper : charcoal);
    const int pad = kind == PetKind::blackCat ? catPad : dogPad;
    const bool socks = skin && skin->socks();
    const double contact = p.contact ? p.contact->weight() : 0;

    if (p.crawl > 0.01 && legs.size() >= 4) {
        // Places the forearm line between the toes of legs 1 and 3 according to which one leads
        // along the turn. With turn 1, leg 3 ahead by 6 gives 6 / 12 + 0.5 = 1, at its own toe;
        // behind by 6 gives 0, at leg 1.
        const double t = ease((legs[3].toe.x - legs[1].toe.x) * p.turn / 12 + 0.5);
        const Point P = toward(legs[1].toe, legs[3].toe, t);
        local(P.x, P.y, 0, p.turn < 0 ? -1 : 1, 1, [&] {
            g.setAlpha(0.86 * p.crawl);
            thread_local const Path forearm = Line(-17, -6).q(-5, -12, 4, -7).path;
            strokeShape(forearm, mark, 1.25);
        });
    }

    for (std::size_t i = 0; i < legs.size(); ++i) {
        const Leg& leg = legs[i];
        const double sx = i < 2 ? -1 : 1;
        if (!leg.rear) {
            // The strongest pose that puts the paw to use. At 1 it removes the resting toe lines
            // altogether.
            const double u = std::max({contact, p.walk, p.onPaws, p.meal, p.launchStance, p.wall, p.air, p.lift,
                                       p.fall, leg.pad, p.typing, p.curlUp, p.crawl});
            // A product, so one factor at zero is enough to hide the toe lines. At a wall weight
            // of 0.48 the first factor still leaves 0.52, but the last is already 0.
            const double tw = (1 - u) * (1 - p.huntReach) *
                              mix(0.85, 1, std::max({p.wash, p.seated, p.fold, p.perch, p.stretch, p.lie})) *
                              (1 - p.roll) * (1 - ease(p.wall / 0.48));
            if (tw > 0.01 && !socks) {
                const double rot = mix(-0.2, 0.97, std::max({p.seated, p.wash, p.fold, p.lie, p.stretch})) * sx;
                local(leg.toe.x, leg.toe.y, rot, sx, 1, [&] {
                    g.setAlpha(tw);
                    thread_local const Path toes = Line(-11, -6).q(-13, 3, -7, 8).path;
                    strokeShape(toes, mark, kind == PetKind::whiteDog ? 1.65 : 0.93);
                });
            }
            if (p.huntReach > 0.01) {
                local(leg.toe.x, leg.toe.y, 0, p.turn < 0 ? -1 : 1, 1, [&] {
                    g.setAlpha(0.92 * p.huntReach);
                    thread_local const Path under = Line(-13, 2).q(-8, 11, 3, 9).path;
                    thread_local const Path over = Line(-14, -6).q(-6, -13, 4, -9).path;
                    // With turn 1, the legs with sx of 1 get the lower curve and the first two the
                    // upper one; a negative turn swaps them.
                    strokeShape(p.turn * sx > 0 ? under : over, mark, 1.3);
                });
            }
        }
        // Outside the rear check, so hind paws show pads too. The weight is also the scale, so a
        // pad grows out of the toe point instead of fading in.
        if (leg.pad > 0.01) {
            local(leg.toe.x, leg.toe.y, 0.33 * sx + 0.19 * p.beckon + 0.27 * p.kick, leg.pad, leg.pad, [&] {
                ovalIn(Rect(-2.85, -0.83, 5.7, 4.96), pad);
                ovalIn(Rect(-5.46, -4.374, 2.32, 3.06), pad);
                ovalIn(Rect(-1.16, -6.18, 2.32, 3.06), pad);
                ovalIn(Rect(3.14, -4.374, 2.32, 3.06), pad);
            });
        }
    }
    // Comes after the loop because its filled ovals have to cover the marks already drawn there.
    typingPaws(rig, legs);
}

void Art::typingPaws(const Rig& rig, const std::vector<Leg>& legs) const {
    const Pose& p = rig.a;
    if (!(p.typing > 0.01)) return;
    int f = ink, l = paper;
    if (skin) {
        f = skin->paws ? *skin->paws : skin->coat;
        l = PetSkin::contrast(f);
    } else if (kind == PetKind::whiteDog) {
        f = white;
        l = charcoal;
    }
    const bool socks = skin && skin->socks();
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const Leg& leg = legs[i];
        if (leg.rear) continue;
        const double sx = i < 2 ? -1 : 1;
        const Point d = leg.toe - leg.root;
        // Half the paw's height: 20 units tall off the floor, 16.4 when fully on it. The same
        // weight takes the tilt of the leg out, so a paw on the floor lies level.
        const double L = mix(10, 8.2, leg.floor);
        // atan2 of (x, y), not (y, x): the angle of the leg from the vertical.
        local(leg.toe.x, leg.toe.y, -std::atan2(d.x, d.y) * (1 - leg.floor), sx, 1, [&] {
            g.setAlpha(p.typing);
            // With socks the fill is left out and only the outline is stroked.
            if (!socks) ovalIn(Rect(-10, -L, 20, 2 * L), f);
            stroke(Line(-10, -6).c(-11, 4, -8, L, 0, L).q(4, L, 6, L - 2), l, 1.3);
        });
    }
}

}  // namespace quillbox
