// The monkey of a pet file: crown, face mask, eyes, nostrils and mouth, hands and tail.
#include "art/fitted_head.h"

#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "art/line.h"
#include "art/monkey_tail.h"
#include "art/pet_view_weights.h"
#include "model/math.h"
#include "rig/rig.h"
#include "rig/stretch.h"

namespace quillbox {

namespace {

// Fallback colours, used when the pet file sets no ears or muzzle colour.
constexpr int kInnerEar = 0xF49C6D;
constexpr int kFace = 0xFFCB87;

// Starts and ends at the dip in the middle of the brow. The halves are not mirror images: the
// right cheek turns at (25, 10), the left at (-25, 12).
Line faceMask() {
    return Line(0, -11)
        .c(11, -24, 33, -20, 33, -3)
        .c(33, 6, 25, 7, 25, 10)
        .c(29, 23, 17, 28, 0, 28)
        .c(-18, 28, -28, 22, -25, 12)
        .c(-24, 8, -33, 6, -33, -3)
        .c(-33, -20, -11, -24, 0, -11)
        .z();
}

}  // namespace

// Strokes the centre line into a filled region. grow is added on each side, so 1 gives a width of
// 11.6; at -5 the width is negative and strokeRegion returns an empty path.
Path Art::monkeyTail(const Rig& rig, double tolerance, double grow) {
    const MonkeyTailCurve curve = monkeyTailCurve(rig.a, rig.form.tail);
    Path line;
    line.moveTo(curve.start);
    for (const auto& s : curve.segments) line.cubicTo(s.control1, s.control2, s.end);
    return line.strokeRegion(9.6 + 2 * grow, tolerance);
}

// Draws one eye about the origin, which monkeyFeatures has already placed and scaled; side is -1
// or 1. The eyeball and pupil are painted inside the eyelids callback, between the lid heights top
// and bottom computed first.
void Art::monkeyEye(const PetSkin& skin, const Pose& p, double side, double open, Point gaze, double yaw,
                    int line) const {
    const EyeMotion motion(p, side, open, gaze);
    const bool squint = skin.eyeStyle == "squint";
    const bool aloof = skin.eyeStyle == "aloof";
    const double gh = squint ? 0.35 : 1;
    // Turning makes the eyes unequal: at yaw 1 the radius is 7.95 for side 1 and 9.25 for side -1.
    const double r = 8.6 - 0.65 * side * yaw;
    const int eyeColor = skin.eyes ? *skin.eyes : paper;
    double o = -9, top, bottom;
    if (aloof) {
        // The flat upper edge of the aloof eye. With alert 0 and side 1, o is -4.4, top -6.2 and
        // bottom 9.1.
        o = -3 * motion.alert - 1.6 * side - 2.8;
        top = o - 1.8;
        bottom = 0.25 * o + 10.2;
    } else {
        top = -(0.8 + r) * gh;
        bottom = (0.8 + r) * gh;
    }
    local(0, 0, aloof ? 0.11 * side : 0, 1, 1, [&] {
        eyelids(motion, 1.4 + r, top, bottom, line, 6, 2.15, [&] {
            CanvasSave saved(g);
            double k1;
            if (aloof) {
                const Line ball = Line(-r, o).q(0, o - 0.75, r, o).c(r, 11.8, -r, 11.8, -r, o).z();
                fill(ball, eyeColor, 2.6);
                g.clip(ball.path);
                k1 = 2.45;
            } else {
                const double rr = r + 0.7;
                oval(0, 0, rr, rr * gh, eyeColor);
                g.clip(Path::ellipse(Rect(-rr, -rr * gh, 2 * rr, 2 * rr * gh)));
                k1 = 1.35;
            }
            // At gaze 0 the pupil sits at -1.75 in both eyes; that offset fades out towards the
            // extremes, so gaze 1 and -1 give 3.6 and -3.6.
            const double gx = motion.gaze.x;
            oval(3.6 * gx - 1.75 * (1 - std::fabs(gx)), (k1 * p.expression.annoyed + 2.5 * motion.gaze.y + 0.1) * gh,
                 4.45 * motion.pupilScale, 4.7 * gh * motion.pupilScale, ink);
        });
    });
}

void Art::monkeyFeatures(const PetSkin& skin, const Pose& p, int faceColor, double open, Point gaze, double yaw,
                         double headBack) const {
    const int line = PetSkin::contrast(faceColor);
    const int nose = skin.nose ? *skin.nose : line;
    CanvasSave saved(g);
    // The argument of ease runs from 0 at headBack 0.42 to 1 at headBack 1, so the fade belongs to
    // the later part of the turn.
    const double alpha = 1 - ease((headBack - 0.42) / 0.58);
    g.setAlpha(alpha);
    if (alpha < 1) g.beginTransparencyLayer();  // fully shown, the face composites as drawn
    fill(faceMask(), faceColor);
    local(-15, -1 - 0.9 * yaw, 0, skin.eyeScale, skin.eyeScale, [&] { monkeyEye(skin, p, -1, open, gaze, yaw, line); });
    local(-2.25, 9, -0.42, 1, 1, [&] { oval(0, 0, 1.05, 1.65, nose); });
    local(15, 0.9 * yaw - 1, 0, skin.eyeScale, skin.eyeScale, [&] { monkeyEye(skin, p, 1, open, gaze, yaw, line); });
    local(2.25, 9, 0.42, 1, 1, [&] { oval(0, 0, 1.05, 1.65, nose); });
    // Awake, a is 1 and the right corner of the mouth rises to 12.2; at a full nap a is 0 and both
    // ends lie level at 17. Closed eyes alone leave 0.4.
    const double a = 1 - std::max(p.nap, 0.6 * p.closed);
    stroke(Line(-7, 17).q(4, 18 + a, 10, 17 - 4.8 * a), line, 1.95);
    // Must use the same test as the begin above, or the layers no longer pair up.
    if (alpha < 1) g.endTransparencyLayer();
}

// Paints from back to front: inner ears, cap, face, then head patches. The ears come before the
// clip because they lie outside the cap.
void Art::monkeyHead(const PetSkin& skin, const Pose& p, double l, double h, double headBack) const {
    const double e = skin.earScale;
    const int inner = skin.ears ? *skin.ears : kInnerEar;
    local(0, 0, 0, 1, 1, [&] {
        g.setAlpha(1 - headBack);
        local(-41, l + 4, 0, -e, e, [&] { oval(2, 0, 10.2, 9.8, inner); });
        local(41, h + 4, 0, e, e, [&] { oval(2, 0, 10.2, 9.8, inner); });
    });
    const Path cap = monkeyCap();
    g.setFillColor(color(skin.coat));
    g.fillPath(cap);
    // Keeps face and patches within the cap. This method does not undo the clip itself, so it
    // still applies to what is drawn next under the same canvas state.
    g.clip(cap);

    // As the stretch takes over, yaw and gaze follow the body's turn and the eyes look up, instead
    // of following the pose's own values.
    const double s = Stretch(p).lift * p.stretch;
    const double yaw = mix(p.yaw, 0.72 * p.turn, s);
    const Point gaze{mix(p.gaze.x, 0.5 * p.turn, s), mix(p.gaze.y, -0.9, s)};
    const double open = ease(1 - std::max({p.closed, 0.97 * p.purr, ease((p.bite - 0.58) / 0.37)}));
    if (headBack < 1) {
        const int faceColor = skin.muzzle ? *skin.muzzle : kFace;
        // The face slides sideways and narrows as the head turns away: with yaw 0, turn 1 and
        // headBack 0.5 it moves by 17 and is 0.76 wide.
        local(34 * p.turn * headBack + 7 * yaw, mix(2.1 * p.nod, -3, s), 0, 1 - 0.1 * std::fabs(yaw) - 0.48 * headBack,
              1, [&] { monkeyFeatures(skin, p, faceColor, open, gaze, yaw, headBack); });
    }
    // A turn of 0 keeps markings from mirroring side patches, and the null garment lets every view
    // with weight take part.
    markings(skin, "head", Rect(-41, -33, 82, 65), PetViewWeights(p), 0, nullptr);
}

// Each limb gets two strengths: m for the short toe lines on a wall or a shown pad, and o for the
// outline of a resting front hand. Rear legs have no o, so they appear through m alone.
void Art::monkeyHands(const PetSkin& skin, const Rig& rig, const std::vector<Leg>& legs) const {
    const Pose& p = rig.a;
    const int line = PetSkin::contrast(skin.paws ? *skin.paws : skin.coat);
    const double busy = std::max({p.typing, p.curlUp, p.testPaw, std::fabs(p.balance), p.dizzy});
    const double rest = std::max({p.seated, p.lie, p.stretch, p.wash, p.huntReach}) * (1 - busy);
    const double sit = (1 - busy) * p.seated;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const Leg& leg = legs[i];
        const double m = std::max(p.wall, leg.pad);
        // Grows as a seated monkey's front hand comes down: toe heights 130 and 163 feed ease 0
        // and 1. It lengthens the outline's near side and brings in the far one.
        const double e = leg.rear ? 0 : ease((leg.toe.y - 130) / 33) * (1 - m) * sit;
        const double o = leg.rear ? 0 : rest;
        if (std::max(m, o) < 0.01) continue;
        // The order of legs matters: the first two are mirrored, the rest are not.
        const double sg = i < 2 ? -1 : 1;
        local(leg.toe.x, leg.toe.y, sg * 0.14 * p.beckon, sg, 1, [&] {
            if (m > 0.01) {
                g.setAlpha(m);
                stroke(Line(-3, -8).l(-3, -5), line, 1.4);
                stroke(Line(3, -8).l(3, -5), line, 1.4);
            }
            g.setAlpha(0.82 * std::max(m, o));
            stroke(Line(-9, mix(-3, -22, e)).c(-11, 1, -8, 8, 0, 8), line, 1.3);
            if (e > 0) {
                g.setAlpha(0.82 * e);
                stroke(Line(0, 8).q(9, 8, 10, -8), line, 1.3);
            }
        });
    }
}

}  // namespace quillbox
