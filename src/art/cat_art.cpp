// The black cat's details inside its silhouette, and the cat face it shares with described cats.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "model/math.h"
#include "rig/rig.h"
#include "rig/stretch.h"

namespace quillbox {

namespace {
constexpr int innerEar = 0xFFB5AE;
constexpr int catEye = 0xFFDF36;
constexpr int describedNose = 0x8D4543;
}  // namespace

// The two views overlap during a turn: back marks begin above a backView of 0.43, while the face
// stays until T reaches 1 (its argument is 1 at 0.52) and is drawn over them.
void Art::catDetails(const Rig& rig, const Path& coat, const Path& tail) const {
    const Pose& p = rig.a;
    const double v = p.backView();
    const double T = ease((v - 0.03) / 0.49);
    if (v > 0.43) backMarks(rig, ease((v - 0.43) / 0.4), coat, tail);
    // The negated test also leaves on NaN. Past it 1 - T is above zero, so the ears below keep
    // some width.
    if (!(T < 1)) return;

    CanvasSave saved(g);
    if (v > 0) {
        g.clip(coat);
        g.setAlpha(1 - ease((T - 0.66) / 0.34));
    }
    const Drawing& f = rig.form;
    local(f.face.x, f.face.y, f.tilt, f.size, f.size, [&] {
        // A gaze toward one side gives that ear more of the flick: at gaze.x = 0.2 the left factor
        // is 0.46 and the right 0.86. The chin term moves both alike.
        const double Fl = clamp(0.66 - p.gaze.x) * p.flick + 0.45 * p.chin;
        const double Fr = clamp(0.66 + p.gaze.x) * p.flick + 0.45 * p.chin;
        // Built once per thread and reused, so the shape must not depend on the pose; only the
        // transforms around it may.
        thread_local const Path ear = Line(-2.6, 1.8).q(-0.5, -3.2, 0.8, -3.1).q(2.4, -2.5, 2.7, 2.1).z().path;
        local(-26.5 - 2 * Fl, 2 * Fl - 25, 0, -(1 - T), 1, [&] { fill(ear, innerEar); });
        local(26.5 + 2 * Fr, 2 * Fr - 25, 0, 1 - T, 1, [&] { fill(ear, innerEar); });
        catFace(p, T);
    });
}

void Art::backMarks(const Rig& rig, double w, const Path& coat, const Path& tail) const {
    const Pose& p = rig.a;
    const double y0 = rig.form.tail[0].y;
    {
        CanvasSave saved(g);
        g.setAlpha(w);
        g.clip(coat);
        g.clip(Rect(-100, 0, 200, y0 + 7));
        // A light seam where the tail lies over the back, along the outline of its region.
        stroke(tail.normalized(pixels(flatness)), paper, 2.3);
    }
    // Painted after the seam to cover the inner half of its 2.3 width, leaving about 1.15 showing
    // outside the tail. It stands outside the scope above, so neither w nor those clips apply to
    // it.
    fill(tail, ink);
    for (std::size_t i = 0; i < rig.legs.size(); ++i) {
        const Leg& leg = rig.legs[i];
        local(leg.toe.x, leg.toe.y, 0, i < 2 ? -1 : 1, 1, [&] {
            // Alpha is absolute, so both fades have to be multiplied here: a whirlWeight of 0.25
            // and w of 0.8 give 0.6.
            g.setAlpha((1 - p.whirlWeight) * w);
            thread_local const Path hind = Line(-9, -5).q(-11, 4, -5, 8).path;
            thread_local const Path toeLeft = Line(-2, -9).q(-1, -7, -1, -5.5).path;
            thread_local const Path toeRight = Line(2.8, -8.6).l(2.8, -5.7).path;
            if (leg.rear) {
                strokeShape(hind, paper, 1.15);
            } else {
                strokeShape(toeLeft, paper, 1.2);
                strokeShape(toeRight, paper, 1.2);
            }
        });
    }
}

void Art::catFace(const Pose& p, double T) const {
    const double m = Stretch(p).lift * p.stretch;
    const double yawM = mix(p.yaw, 0.63 * p.turn, m);
    const double gazeX = mix(p.gaze.x, 0.46 * p.turn, m);
    const double nodY = mix(2 * p.nod, -8.7, m);
    // The strongest cause of closing wins; they don't add up. A full purr alone gives 0.96, just
    // short of shut.
    const double q = clamp(std::max({p.closed, 0.96 * p.purr, 0.98 * ease((p.bite - 0.55) / 0.42)}));

    local(6.1 * yawM + 39 * p.turn * T, nodY - 2 * T, 0, 1 - 0.58 * T, 1, [&] {
        int feature = paper;
        double s = 1;
        if (skin) {
            if (skin->muzzle) oval(0, 8, 14, 9.7, *skin->muzzle);
            feature = skin->edge();
            s = skin->eyeScale;
        }
        const double big = std::max(s - 1, 0.0);
        // Eyes already enlarged by the skin widen less when alert: a scale of 1.1 halves the 1.35,
        // and from 1.2 on nothing is added.
        const double R = 9.15 + 1.35 * std::max(p.alert, p.expression.curious) * (1 - clamp(5 * big));
        const double D = 15 - 0.8 * std::fabs(yawM);
        for (const double side : {-1.0, 1.0}) {
            const double ys = yawM * side;
            const double r = (1 - 0.068 * std::max(ys, 0.0)) * R;  // the eye on the far side shrinks
            local(side * D, 0.65 * side * yawM - 1 - 15 * big, 0, s, s, [&] {
                const EyeMotion motion(p, side, ease(1 - q), {gazeX, mix(p.gaze.y, -0.95, m)});
                // The return leaves only this eye's lambda; whiskers, nose and mouth are still
                // drawn.
                if (skin && skin->eyeStyle != "round") {
                    styledEye(*skin, side, r, motion);
                    return;
                }
                const int c = skin && skin->eyes ? *skin->eyes : catEye;
                const double w = r + 0.85;
                // An ink eye shifts by up to 1.12 per unit of gaze, so its lid opening is widened
                // by as much.
                const double gw = c == ink ? w + 1.12 : w;
                eyelids(motion, gw, -gw, gw, skin ? skin->edge() : c, 7.2, 2, [&] {
                    // A black eye has no pupil to show the gaze: the whole eye moves instead.
                    const Point o = c == ink ? motion.gaze * (motion.open * 1.12) : Point{};
                    if (skin) oval(o.x, o.y, w, w, charcoal);
                    oval(o.x, o.y, r, r, c);
                    if (c != ink) {
                        const double pr = r * (0.566 - 0.055 * motion.alert) * motion.pupilScale;
                        oval(2.38 * motion.gaze.x - 0.48 * side, 2.38 * motion.gaze.y, pr, pr, ink);
                    }
                });
            });
            // The sign of side mirrors the whiskers, and those on the side turned away shorten: at
            // yawM = 0.5 the scales are 0.75 and -1.07.
            local(25.5 * side, 6, 0, (0.91 - 0.32 * ys) * side, 1, [&] {
                thread_local const Path upper = Line(0, 0).q(7, -2, 14, -1).path;
                thread_local const Path lower = Line(1, 3).q(7, 3.2, 15, 6.2).path;
                strokeShape(upper, feature, 1.03);
                strokeShape(lower, feature, 1.04);
            });
        }
        const int nose = skin ? (skin->nose ? *skin->nose : describedNose) : paper;
        thread_local const Path noseShape =
            Line(-2.8, 4.2).q(0, 3.75, 2.8, 4.2).q(2.25, 5.9, 0, 7.1).q(-2.2, 6, -2.8, 4.2).z().path;
        thread_local const Path mouthShape = Line(-3, 9.7).q(0, 9.6, 0, 6.4).q(0, 9.5, 3, 9.7).path;
        fill(noseShape, nose);
        strokeShape(mouthShape, skin ? skin->mouth() : feature, 1.02);
    });
}

}  // namespace quillbox
