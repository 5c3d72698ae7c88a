/*
 * Blends one figure through three fixed drawings with overlapping time windows and rolls it along
 * the floor. The rig's seated pose is the base; draw() shifts it into the roll frame, then pulls
 * it toward the lean, the crouch and the tuck by weights that rise and fall with time. position()
 * gives the travel, and the same number divided by the radius gives the turn, so sliding and
 * turning cannot drift apart. The outlines must be finished before painting, because their lowest
 * rotated point sets the height of the whole figure.
 */
#include "art/forward_roll.h"

#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox::ForwardRoll {

namespace {

using P = Point;

// The three roll drawings, in the roll frame: origin at the pet-frame point (0, 130), facing right.
const Drawing& lean() {
    // The points are blended one by one with the rig's form and the other drawings, so their order
    // must match: roots[j] and paws[j] belong to rig.legs[j], and the tail runs from root to tip.
    static const Drawing d{
        .face = {26, -21}, .tilt = 0.32, .size = 1, .base = {-3, 46},
        .left = {P{-25, -48}, P{-45, -37}, P{-52, -11}, P{-57, 6}, P{-55, 29}, P{-43, 40}, P{-34, 47}, P{-16, 46}},
        .right = {P{70, -6}, P{67, 9}, P{57, 15}, P{48, 21}, P{50, 34}, P{36, 42}, P{28, 47}, P{11, 46}},
        .roots = {P{-33, 24}, P{1, 12}, P{-19, 26}, P{30, 8}},
        .paws = {P{-39, 44}, P{11, 43}, P{-20, 43}, P{43, 44}},
        .tail = {P{-43, 18}, P{-77, 26}, P{-91, -7}, P{-80, -21}},
    };
    return d;
}

const Drawing& crouched() {
    static const Drawing d{
        .face = {26, 12}, .tilt = 0.86, .size = 1, .base = {3, 47},
        .left = {P{17, -48}, P{-10, -61}, P{-35, -40}, P{-56, -23}, P{-61, 12}, P{-45, 33}, P{-35, 46}, P{-10, 47}},
        .right = {P{55, 44}, P{49, 44}, P{38, 50}, P{31, 51}, P{25, 49}, P{19, 48}, P{13, 47}, P{7, 47}},
        .roots = {P{-33, 15}, P{4, 15}, P{-20, 19}, P{26, 17}},
        .paws = {P{-39, 44}, P{7, 43}, P{-21, 44}, P{43, 44}},
        .tail = {P{-44, 6}, P{-76, -9}, P{-89, -60}, P{-61, -62}},
    };
    return d;
}

const Drawing& tucked() {
    static const Drawing d{
        .face = {13, 3}, .tilt = 1.48, .size = 1, .base = {13, 54},
        .left = {P{8, -55}, P{-19, -59}, P{-39, -37}, P{-60, -15}, P{-57, 17}, P{-40, 36}, P{-30, 48}, P{-15, 54}},
        .right = {P{22, 45}, P{19, 47}, P{15, 49}, P{12, 51}, P{9, 52}, P{7, 53}, P{4, 54}, P{2, 54}},
        .roots = {P{-32, -3}, P{-16, -5}, P{-31, 2}, P{8, 19}},
        .paws = {P{-28, 16}, P{-9, -11}, P{-27, 17}, P{-8, 11}},
        .tail = {P{-42, -8}, P{-38, -39}, P{-13, -51}, P{13, -43}},
    };
    return d;
}

// Only positions move; tilt and size do not depend on where the origin lies. A base at (-3, 176)
// in the pet frame becomes (-3, 46), the lean's own base.
Drawing intoRollFrame(Drawing d) {
    const Point up{0, 130};
    d.face = d.face - up;
    d.base = d.base - up;
    for (Point& p : d.left) p = p - up;
    for (Point& p : d.right) p = p - up;
    for (Point& p : d.roots) p = p - up;
    for (Point& p : d.paws) p = p - up;
    for (Point& p : d.tail) p = p - up;
    return d;
}

}  // namespace

// The three pieces meet in value and speed: at u = 0.245 both formulas give 0.1225 with slope 1,
// and at u = 0.73 both give 0.6075. The end value is 0.7425, so dividing by it makes the travel
// exactly one distance. Changing a breakpoint means recomputing 0.1225 and 0.7425 too.
double position(double t) {
    const double u = clamp((t - 0.51) / 1.06);
    double g;
    if (u < 0.245) {
        const double v = u / 0.245;
        g = 0.245 * v * v * v * (1 - 0.5 * v);
    } else if (u > 0.73) {
        const double v = (1 - u) / 0.27;
        g = 0.7425 - 0.27 * v * v * v * (1 - 0.5 * v);
    } else {
        g = u - 0.1225;
    }
    return distance * g / 0.7425;
}

void draw(Canvas& g, double time) {
    const double T = clamp(time, 0, duration);
    // The second argument is a length, not an end time: w(0.49, 0.245) rises from 0.49 s to 0.735
    // s. A product with 1 - w(...) is therefore a weight that comes and goes; K is full from 0.735
    // s to 1.38 s.
    auto w = [T](double a, double b) { return ease((T - a) / b); };
    const double L = w(0.1, 0.23) * (1 - w(1.68, 0.32));
    const double C = w(0.285, 0.245) * (1 - w(1.49, 0.21));
    const double K = w(0.49, 0.245) * (1 - w(1.38, 0.215));
    const double H = w(0, 0.16) * (1 - w(1.73, 0.34));
    const double X = w(1.43, 0.18) * (1 - w(1.635, 0.195));
    const double Tt = w(0.545, 0.205) * (1 - w(1.49, 0.29));
    const double p = position(T);
    // Rolling without slipping: the angle is arc length over radius, so the full distance ends at
    // 2 pi and the figure stands upright again.
    const double a = p / radius;

    Pose pose;
    pose.t = T + 0.52;
    pose.seated = 1;
    pose.turn = 1;
    pose.tailLag = 1;
    pose.yaw = 0.8 * H * (1 - C);
    pose.nod = 0.88 * L - 0.43 * w(1.76, 0.13) * (1 - w(1.9, 0.21));
    pose.gaze = {(1 - C) * H, -0.22 * H + 0.68 * L};
    // The two terms, the blink at 1.84 s and the eyes shut during the roll, may be added because
    // their windows do not overlap: the roll's ends at 1.605 s.
    pose.closed = w(1.84, 0.06) * (1 - w(1.92, 0.1)) + w(0.35, 0.13) * (1 - w(1.475, 0.13));
    pose.alert = w(1.49, 0.2) * (1 - ease(4 * (T - 1.75))) + w(0, 0.12) * (1 - w(0.23, 0.2));
    pose.flick = 0.52 * w(0.08, 0.11) * (1 - w(0.2, 0.11)) + 0.74 * w(1.52, 0.11) * (1 - w(1.65, 0.2));

    const Rig rig(pose);
    const Drawing base = intoRollFrame(rig.form);
    const Point up{0, 130};

    // The order matters: each step starts from the result of the one before, so a full tuck hides
    // the lean and the crouch, and they show through again as K falls.
    Drawing F = base.toward(lean(), L).toward(crouched(), C).toward(tucked(), K);
    F.face.x -= 4 * w(0.01, 0.09) * (1 - w(0.11, 0.15));
    F.face.y += 6 * w(0.26, 0.14) * (1 - w(0.43, 0.12)) - 7 * w(1.57, 0.15) * (1 - w(1.78, 0.17)) +
                1.6 * K * std::sin(a + 0.4);
    F.tilt += 0.14 * w(0.19, 0.18) * (1 - w(0.4, 0.14)) - 0.17 * w(1.54, 0.17) * (1 - w(1.77, 0.17)) +
              0.07 * K * std::sin(a - 0.38);
    // The vector (sin a, cos a) turns into straight down once the canvas is rotated by a, so
    // subtracting it lifts the head away from the floor, whatever the angle.
    F.face = F.face - Point{std::sin(a), std::cos(a)} * (4.5 * K * w(0.65, 0.088) * (1 - w(0.82, 0.105)));

    // Replaces the tail blended above. k runs from 0 at the root to 1 at the tip, and later
    // windows for larger k make the tip trail: the crouch lets go of the root by 1.85 s, of the
    // tip by 2.07 s.
    for (int i = 0; i < 4; ++i) {
        const double k = i / 3.0;
        Point q = toward(base.tail[i], lean().tail[i], L);
        q = toward(q, crouched().tail[i], w(0.16 + 0.075 * k, 0.34 - 0.015 * k) * (1 - ease((T - 1.57) / (0.28 + 0.22 * k))));
        q = toward(q, tucked().tail[i], Tt);
        q.x += 5 * k * std::sin(a - 0.65) * Tt;
        q.y -= 19 * k * w(1.62, 0.19) * (1 - w(1.83, 0.34));
        F.tail[i] = q;
    }

    std::vector<Leg> legs;
    for (int j = 0; j < 4; ++j) {
        const Leg& leg = rig.legs[j];
        const bool r = leg.rear;
        const bool q = j >= 2;
        const double P = w(q ? 0.16 : 0.1, q ? 0.17 : 0.19) * (1 - w(q ? 1.75 : 1.675, q ? 0.23 : 0.212));
        const double s = r ? (q ? 0.57 : 0.595) : (q ? 0.495 : 0.46);
        const double e = r ? (q ? 1.515 : 1.53) : (q ? 1.37 : 1.395);
        // A is this leg's own tuck weight. Front legs fold and unfold before the rear ones, so the
        // four paws do not move as one.
        const double A = w(s, 0.167) * (1 - w(e, 0.16));
        // "The rig's paw" is the form's paw, as "lean's paw" is the lean drawing's.
        Point toe = toward(base.paws[j], lean().paws[j], P);
        toe = toward(toe, crouched().paws[j], C);
        if (!r) {
            toe.x += (q ? 14 : 5) * X;
            // Lifts a front paw in an arc of up to 9 points while it steps, and leaves it in place
            // at P = 0 and P = 1.
            toe.y += 9 * std::sin(-std::numbers::pi * P) * (1 - C);
        }
        toe = toward(toe, tucked().paws[j], A);
        toe.y -= (q ? 1.7 : 0.9) * K * A * std::sin(a + (r ? 0.2 : 0.75));
        const Point root = F.roots[j];
        const Point h0 = root + (toe - root) * 0.49 + Point{r ? -9.0 : -5.0, r ? 1.0 : 3.0};
        // The rig's heel is still in the pet frame and needs the shift; h0 is built from points
        // already shifted.
        const Point heel = toward(leg.heel - up, h0, L);
        legs.push_back(Leg{.rear = r, .root = root, .heel = heel, .toe = toe, .load = leg.load, .width = leg.width,
                           .pad = 0, .floor = (1 - A) * mix(leg.floor, 1, P), .curl = 0});
    }

    CanvasSave saved(g);
    const Art art(g);
    const Path body = art.profile(F, pose);
    Path centre;
    centre.moveTo(F.tail[0]);
    centre.cubicTo(F.tail[1], F.tail[2], F.tail[3]);
    const Path tail = centre.stroked(13.6);
    std::vector<Path> paths{body, tail};
    for (const Leg& leg : legs) paths.push_back(Art::paw(leg));
    // At full tuck this disc keeps the lowest point at least 54 below the pivot, so the roll stays
    // round where the body's outline is flatter.
    if (K > 0) paths.push_back(Path::ellipse(Rect(-radius * K, -radius * K, 2 * radius * K, 2 * radius * K)));

    g.translate(p, 0);
    {
        const double R = 45 + 12 * X + 7 * C - 14 * K;
        CanvasSave shadow(g);
        g.setAlpha(0.08);
        g.setFillColor(color(Art::ink));
        g.fillEllipse(Rect(-R, -3.6, 2 * R, 7));
    }
    const double sa = std::sin(a);
    const double s = 1 - 0.067 * X - 0.028 * C * (1 - K) - 0.019 * K * sa * sa;
    // Widening by 1 / s keeps the area. The scale comes before the lift by m, so it acts about the
    // floor line and the contact point stays at y = 0.
    g.scale(1 / s, s);
    // The lowest point of the rotated outline touches the floor (tight boxes: control points
    // would lift it).
    Transform turned;
    turned.rotate(a);
    double m = -1e300;
    for (const Path& path : paths) m = std::max(m, path.transformed(turned).bounds().maxY());
    g.translate(0, -m);
    g.rotate(a);
    art.silhouette(paths, 1.02);
    art.silhouette(paths, 0);

    const double W = w(0.615, 0.12) * (1 - w(1.375, 0.085));
    if (Tt > 0) {
        art.local(0, 0, [&] {
            g.setAlpha(0.83 * Tt);
            // Keeps the tail's light edge inside the body, where it is needed to tell tail from
            // body; the outer outline stays as the silhouette drew it.
            g.clip(body);
            art.stroke(tail, Art::paper, 1.32);
            art.fill(tail, Art::ink);
        });
    }
    art.local(F.face.x, F.face.y, F.tilt, 1, 1, [&] {
        if (W > 0) {
            art.local(0, 0, [&] {
                g.setAlpha(0.92 * W);
                art.stroke(Line(-22, -30).q(-16, -26, -11, -21).q(0, -23, 11, -21).q(16, -26, 22, -30), Art::paper, 1.15);
            });
        }
        // The gaze shares out the flick: looking ahead gives both ears 0.66 of it, while gaze.x =
        // 1 leaves the left still and moves the right by the full 2 * flick.
        const double fl = 2 * pose.flick * clamp(0.66 - pose.gaze.x);
        const double fr = 2 * pose.flick * clamp(0.66 + pose.gaze.x);
        const Line ear = Line(-2.6, 1.8).q(-0.5, -3.2, 0.8, -3.1).q(2.4, -2.5, 2.7, 2.1).z();
        art.local(-26.5 - fl, fl - 25, 0, -1, 1, [&] { art.fill(ear, 0xFFB5AE); });
        art.local(26.5 + fr, fr - 25, [&] { art.fill(ear, 0xFFB5AE); });
        art.catFace(pose, 0);
    });
    Line toeLine(-11, -6);
    toeLine.q(-13, 3, -7, 8);
    if (W > 0) toeLine.q(-4, 11, 1, 10);
    // 0.94 at rest, 0 once the lean is full, and 0.94 again while W is 1 in the tuck.
    const double toeAlpha = std::min(1.0, 0.94 * (1 - L + W));
    art.local(legs[1].toe.x, legs[1].toe.y, -(0.97 - 0.63 * K), -1, 1, [&] {
        g.setAlpha(toeAlpha);
        art.stroke(toeLine, Art::paper, 1.12);
    });
    art.local(legs[3].toe.x, legs[3].toe.y, 0.97 - 0.63 * K, 1, 1, [&] {
        g.setAlpha(toeAlpha);
        art.stroke(toeLine, Art::paper, 1.12);
    });
    if (W > 0) {
        art.local(legs[2].toe.x, legs[2].toe.y, 0.67, 1, 1, [&] {
            g.setAlpha(W);
            art.stroke(Line(-11, 0).c(-12, 8, -3, 14, 6, 10).q(11, 8, 11, 3), Art::paper, 1.28);
            art.oval(0, 1.65, 2.85, 2.48, 0xFFB5AE);
            art.oval(-4.3, -2.844, 1.16, 1.53, 0xFFB5AE);
            art.oval(0, -4.65, 1.16, 1.53, 0xFFB5AE);
            art.oval(4.3, -2.844, 1.16, 1.53, 0xFFB5AE);
        });
    }
}

}  // namespace quillbox::ForwardRoll
