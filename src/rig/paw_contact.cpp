/*
 * Blends the drawing and the legs toward a landing pose around the moment of touchdown, time 0.
 * weight() sets how much of it shows, and apply() builds a target drawing for the style, mirrors
 * it to the facing and places each leg against it. Front paws land first and hind paws follow once
 * the body has compressed. Both the drawing and the legs are changed in place.
 */
#include "rig/paw_contact.h"

#include <cmath>

#include "model/math.h"
#include "rig/drawing.h"
#include "rig/leg.h"
#include "rig/pose.h"

namespace quillbox {
namespace {

struct Timing {
    double lead;       // how long before touchdown the contact starts to show
    double ramp;       // how long it takes to reach full weight
    double fadeStart;  // when it starts to fade after touchdown
    double duration;   // when it has faded out
};

// Indexed by PawContact::Style.
constexpr Timing timings[] = {
    {0.21, 0.1806, 0.175, 0.43},      // leap
    {0.135, 0.1161, 0.096, 0.2},      // running
    {0.142, 0.12212, 0.1128, 0.235},  // swat
    {0.105, 0.0903, 0.1008, 0.21},    // hunt
};

// The table has to keep the order of the Style values, as the enum is used directly as an index.
const Timing& timing(PawContact::Style style) { return timings[static_cast<int>(style)]; }

}  // namespace

double PawContact::duration() const { return timing(style).duration; }

double PawContact::weight() const {
    const Timing& k = timing(style);
    // A leap starts to show at -0.21 s, is at full weight from about -0.03 s, fades from 0.175 s
    // and is gone at 0.43 s.
    return ease((k.lead + time) / k.ramp) * ease((k.duration - time) / (k.duration - k.fadeStart));
}

void PawContact::apply(Drawing& drawing, std::array<Leg, 4>& legs, const Pose& pose, bool dog, bool monkey) const {
    const double w = weight();
    if (w <= 0) return;

    // The curves below are laid out on the leap's time scale; the shorter styles run through them
    // 1.68 times faster.
    const double tau = time * (style == Style::leap ? 1 : 1.68);
    const double pre = ease((tau + 0.155) / 0.155);
    const double k1 = dog ? 0.074 : 0.091;
    // The impact pulse: zero at touchdown, fading from 0.095 and over by 0.235.
    const double P = ease(tau / k1) * ease((0.235 - tau) / 0.14);
    const double Q = 0.64 + 0.36 * power;
    // The compression time.
    const double K = (0.8 + 0.2 * power) * (monkey ? 0.158 : (dog ? 0.107 : 0.136));
    // A1 reaches 1 exactly at tau = K, when the hind feet begin to land, so the terms in 1 - A1
    // are the hindquarters still coming down.
    const double A1 = ease((tau + 0.022) / (0.022 + K));
    const double A2 = ease((tau - 0.043) / (0.018 + K));
    const double A3 = ease((0.33 - tau) / 0.135);
    const double A4 = ease((tau - K) / 0.13);
    const double R = A2 * A3;
    const double k4 = dog ? -9 : -5;
    const double X1 = k4 * P * Q - 3 * R;
    const double Y0 = 6 * R * Q + (monkey ? -31 : -26) * (1 - A1);
    const double k3 = dog ? 14 : 18;
    // Front offset, positive down: -19 early in the approach, -13 at touchdown, then a dip with
    // the impact. The constants cancel (6 - 19 + 13), so it ends at 0.
    const double Y1 = k3 * P * Q + 6 * pre - 19 + 13 * A4;

    // The front of the body (small x) leans most; points at x >= 40 not at all.
    const auto lean = [&](Point p) {
        // e runs from 0 at x = 40 to 1 at x = -38. Points at the rear have no sideways shift but
        // still move vertically by Y0.
        const double e = ease((40 - p.x) / 78);
        return p + Point{X1 * e, mix(Y0, Y1, e)};
    };

    // A copy, so the shared key drawing stays untouched. It faces left until facing() below, which
    // lean relies on.
    Drawing D = monkey ? Drawing::monkeyStride() : Drawing::stride();
    D.face = lean(D.face) + Point{-1.5, 2 * pose.nod + 2.7 * P};
    D.tilt = D.tilt + 0.045 * pose.yaw - 0.095 * P + 0.14 * (1 - A1);
    D.base = lean(D.base);
    for (Point& p : D.left) p = lean(p);
    for (Point& p : D.right) p = lean(p);
    for (Point& p : D.roots) p = lean(p);
    const double Z = ease((tau + 0.035) / 0.16) * ease((0.38 - tau) / 0.21);
    const double T = 20 * (1 - pre) - 18 * Z + 3 * pose.tipSwing;
    // The root moves fully with the hindquarters and the tip mostly by T; the clamp keeps the tail
    // above the surface at 184.
    const double tailDrop[4] = {Y0, T / 3 + 0.75 * Y0, 2 * T / 3 + 0.5 * Y0, T + 0.25 * Y0};
    for (int i = 0; i < 4; ++i) D.tail[i].y = clamp(D.tail[i].y + tailDrop[i], 36, 167);

    if (style == Style::hunt) {
        // At A1 = 1 this is the lying drawing exactly, with nothing left of the stride.
        D = D.toward(Drawing::rest(), 0.59 + 0.41 * A1);
        D.face.y -= 6 * (1 - A1);
        D.tail[2].y -= 20 * Z;
        D.tail[3].y -= 30 * Z;
    } else if (style == Style::swat) {
        const double L = 14 + 8 * P * Q;
        const double B = -18 * (1 - A1);
        // Drops the leaned stride and starts again from the front view; L lowers the front while B
        // holds the rear up until it lands.
        D = Drawing::idle();
        D.face.y += L;
        D.tilt += 0.08 * pose.side * (1 - A1);
        D.base.y += B;
        for (int i = 0; i < 8; ++i) {
            const double down = mix(L, B, ease(i / 7.0));
            D.left[i].y += down;
            D.right[i].y += down;
        }
        D.roots[1].y += L;
        D.roots[3].y += L;
        D.roots[0].y += B;
        D.roots[2].y += B;
        for (Point& p : D.tail) p.y -= 19 * (1 - A1) + 10 * Z;
    }

    // Has to come before the legs, which take their root targets from the mirrored D.
    D = D.facing(pose.turn);
    drawing = drawing.toward(D, w);

    const double turn = pose.turn;
    for (int i = 0; i < 4; ++i) {
        Leg& leg = legs[i];
        const double s = i < 2 ? -1 : 1;
        const bool hind = i % 2 == 0;
        const bool leading = i < 2 ? turn < 0 : turn > 0;
        double o, h, x;
        if (hind) {
            // o is this foot's own touchdown in tau; b falls from 1 to 0 by then, bringing the
            // height h down with it.
            o = leading ? K + 0.018 : K;
            const double b = ease((o - tau) / (o + 0.035));
            h = b * (monkey ? 43 : (dog ? 28 : 36));
            x = 10 * s - (27 + b * (monkey ? -6 : 20)) * turn;
        } else {
            o = dog ? (leading ? 0.043 : 0) : (leading ? 0 : (monkey ? 0.032 : 0.007));
            const double b = ease((o - tau) / 0.148);
            if (monkey) {
                h = 52 * b;
                x = (20 * b + (leading ? 59 : 33)) * turn;
            } else {
                h = 32 * b;
                x = (14 * b + (leading ? (dog ? 53 : 55) : (dog ? 27 : 29))) * turn;
            }
        }
        // These styles replace only the x position; the landing times and heights above still
        // apply.
        if (style == Style::swat) x = (hind ? 22 : 42) * s;
        if (style == Style::hunt) x = 11 * s + (hind ? -49 : 65) * turn;

        const double d = tau - o;
        const double q1 = ease((d + 0.052) / 0.052);  // touching the floor
        // Load starts only after the paw is down, while q1 is already complete at touchdown.
        const double q2 = ease(d / 0.037);            // loaded
        const double th = hind ? 12.4 : (monkey ? 10.6 : 11.3);
        double slide = clamp(travel, -34, 34);
        // Hind paws take up the slide only after K, not while they are still coming down.
        if (hind) slide = slide * ease((tau - K) / 0.14);

        // A landed paw sits at 184 - 9.5 = 174.5; before contact it is held at its full thickness
        // th plus h.
        const Point pawTarget{x - slide, 184 - mix(th, 9.5, q1) - h};
        // Taken from D and not from drawing, which already contains w; otherwise the blend would
        // be applied twice.
        const Point rootTarget = D.roots[i];
        const double lambda = hind ? (monkey ? 15 : 9) * (1 - A1) + 6 * R
                                   : -(2 + 3 * (1 - q1) + (monkey ? 14 : 10) * P * Q);
        const double ox = style == Style::swat ? 7 * s : lambda * turn;
        const double oy = hind ? -6 * (1 - A1) : 1;
        const Point heelTarget = rootTarget + (pawTarget - rootTarget) * 0.54 + Point{ox, oy};

        leg.root = quillbox::toward(leg.root, rootTarget, w);
        leg.heel = quillbox::toward(leg.heel, heelTarget, w);
        leg.toe = quillbox::toward(leg.toe, pawTarget, w);
        leg.load = mix(leg.load, q2, w);
        leg.width = mix(leg.width, th, w);
        leg.floor = mix(leg.floor, q1, w);
        leg.pad = leg.pad * (1 - w);
        leg.curl = leg.curl * (1 - w);
        // Overwrites the blended paw so that the drawing and the leg agree on where it is.
        drawing.paws[i] = leg.toe;
    }
}

}  // namespace quillbox
