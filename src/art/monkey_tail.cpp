/*
 * Computes the tail's centre line by blending a free, a climbing and a whirling shape. The pose is
 * first reduced to weights and swings, which give a tip point, a rotation and a length. One helper
 * then turns table offsets into points around that tip, and from these the four joined cubics are
 * built. The root stays at the first form point in every shape.
 */
#include "art/monkey_tail.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/math.h"
#include "rig/pose.h"

namespace quillbox {

namespace {

// One entry of the tip table: the offset from the tip as (x1, x0, y1, y0), where x1 and y1
// are the free tail's offsets (scaled by the facing and the length) and x0, y0 the coiled
// ones; and the whirl target (k along the normal, j back along the whirl direction).
struct TipEntry {
    double x1, x0, y1, y0, k, j;
};

}  // namespace

MonkeyTailCurve monkeyTailCurve(const Pose& p, const std::array<Point, 4>& tau) {
    const double t = p.turn;

    const double cw = ease((1 - p.fall) * p.wall);
    // The freedom to swing: any one of these weights at 1 stops the motions scaled by it.
    const double f = 1 - std::max({p.tight, p.curlUp, p.nap, p.whirlWeight});
    const double air = std::max({p.air, p.pounce, p.huntAir});
    const double rs = clamp(-t * p.rootSwing / 6, -1, 1);
    const double ts = clamp(-t * p.tipSwing / 5, -1, 1);
    const double te = clamp(p.gait.tailEnd / 6, -1, 1);
    const double d = rs - ts;
    const double wk = p.walk * (1 - std::max({air, p.wall, p.fall, p.whirlWeight, p.curlUp}));
    // Strong walking in profile: the turn feeds ease 0 at 0.5 and 1 at 0.95, and other actions
    // cancel it through wk.
    const double pr = ease((std::fabs(t) - 0.5) / 0.45) * wk;

    // With full swing, f and d both 1, the length is 1.08; sitting multiplies that by 0.82.
    const double len = mix((1 + 0.08 * f * d) * (1 - 0.18 * std::max({p.seated, p.hello, p.nap})),
                           0.86 + 0.04 * rs, pr);
    const double wg = (1 - p.nap) * std::sin(2.7 * p.t - 0.6);
    const double tw = 0.15 * p.tipSwing + 2.4 * wg;

    const double p1 = p.pitch + p.swat * (p.swatPhase - 0.5) + 0.5 * p.landing;
    const double p2 = 0.15 * te + 0.3 * ts;
    const double mv = std::max(p.walk, air);
    const double s2 = std::sin(2.1 * p.t - 1.32) * p.tailSettle * (1 - mv);
    const double curl = 0.17 * s2 + p2 + 0.37 * p1;
    const double yb = 7 * p1 + 4 * te + 4 * d - 5 * s2;

    const double x1 = clamp((3 * s2 - 4.5 * mv + 6 * ts) * f * (-t) + 0.24 * tau[3].x - 61 * t, -82, 82);
    const double x2 = mix(x1, -44 * t, p.curlUp);
    const double tx0 = mix(x2, (80 + 1.8 * ts) * (-t), pr);
    const double y1 = yb * f + 3 * wg + tau[3].y - 9;
    // Tight raises the lower limit from 43 to 118. The clamp precedes the curl-up blend, whose
    // target near 155 lies beyond its upper limit of 129.
    const double y2 = clamp(y1, 75 * p.tight + 43, 129);
    const double ty0 = mix(y2, 2 * wg + 155, p.curlUp);

    // Climbing: the tip hangs below the body, leaning with it.
    const double bx = 0.8 * (tau[3].x - 9);
    const double lean = clamp(0.02 * (tau[0].x - bx), -0.36, 0.36);
    const double cy = 169 - 0.012 * bx * bx - 13 * std::max(lean, 0.0);

    const double rot = mix(clamp(curl * f, -0.43, 0.43), lean, cw);
    const double s1 = std::sin(std::numbers::pi * cw), c1 = std::cos(std::numbers::pi * cw);
    const double sr = std::sin(rot), cr = std::cos(rot);
    // At cw 0 this is a plain rotation by rot, at cw 1 the same plus half a turn. Halfway, a tail
    // seen with t at 0 shrinks to a point, while at t of 1 or -1 it keeps its size.
    const double a = c1 * cr + t * s1 * sr;
    const double b = c1 * sr - t * s1 * cr;
    const Point tip{mix(tx0, bx - 4, cw), mix(ty0, cy, cw) - 8 * s1};

    const Point mid{0.75 * tau[3].x, std::min(std::max(ty0, 117 - 0.44 * std::fabs(tau[3].x)), 116.0)};
    const Point dir = unit(mid - tau[0]);
    const Point n = perpendicular(dir);
    const double whirl = p.whirlWeight;

    // Blends the free and coiled offsets, rotates them about the tip, and applies the whirl last
    // so that it can override both.
    auto tipPoint = [&](const TipEntry& e) {
        const double ox = mix(e.x1 * t * len, e.x0, cw);
        const double oy = mix(e.y1 * len, e.y0, cw);
        const Point q = tip + Point{a * ox - b * oy, b * ox + a * oy};
        return toward(q, mid + n * e.k - dir * e.j, whirl);
    };

    MonkeyTailCurve curve;
    curve.start = tau[0];
    curve.tip = tip;
    curve.coil = cw;

    const Point q0 = tipPoint({0, 0, 0, 0, 15, 0});
    // The order of the blends counts here too: climbing pulls the control to the second form
    // point, then the whirl overrides that.
    Point c1p = tau[0] + Point{(5 * rs * f + 27) * (-t), (6 * rs - 8 * air) * f + 0.5 * (tau[1].y - tau[0].y) + 12};
    c1p = toward(c1p, tau[1], cw);
    c1p = toward(c1p, toward(tau[0], q0, 0.42) + Point{0, 8}, whirl);
    Point c2p = tipPoint({-12, 6, 29, 8, 27, 29});
    c2p = toward(c2p, q0 - dir * 17, whirl);
    curve.segments[0] = {c1p, c2p, q0};

    // Controls on either side of a shared end lie nearly opposite each other, which keeps the join
    // smooth: around (22, -14) stand (13, -17) and (30, -12). Change them together.
    curve.segments[1] = {tipPoint({4, -4, -10, -9, 11, -10}), tipPoint({13, -10, -17, -13, 2, -17}),
                         tipPoint({22, -18, -14, -13, -7, -14})};
    curve.segments[2] = {tipPoint({30, -24, -12, -13, -15, -12}), tipPoint({33, -30, -4, -11, -18, -4}),
                         tipPoint({29, -33, 2, -5, -14, 2})};
    // tw shifts the last control and the end alike, so the free tip wags without changing its
    // final direction.
    curve.segments[3] = {tipPoint({24, -36, 10, 1, -9, 10}), tipPoint({13, -32, tw + 9, 7, 2, tw + 9}),
                         tipPoint({12, -26, tw, 6, 3, tw})};
    return curve;
}

}  // namespace quillbox
