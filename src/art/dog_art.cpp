// The built-in white dog: scalloped head, floppy ears, plume tail, and the dog face it shares
// with described dogs.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "model/math.h"
#include "rig/rig.h"
#include "rig/stretch.h"

namespace quillbox {

namespace {
constexpr int earCream = 0xF4EDE4;
constexpr int tongue = 0xFF887D;
}  // namespace

// Traces the head from the top down the right side, under the chin and back up the left. dR and dL
// move just the ear lobes, positive being down: dR = 3 takes the right lobe's end from (32, 26) to
// (32, 29), while the crown and chin stay fixed.
Line Art::fluffyHead(double dL, double dR) {
    Line l(0, -39);
    l.c(8, -42, 17, -41, 22, -36)
        .c(31, -37, 39, -30, 40, -24)
        .c(48, -21, 51, -14, 51, -7)
        .c(58, dR + 1, 55, dR + 15, 49, dR + 18)
        .c(48, dR + 26, 39, dR + 29, 32, dR + 26)
        .c(24, 32, 15, 33, 6, 33)
        .q(0, 35, -6, 33)
        .c(-15, 33, -24, 32, -32, dL + 26)
        .c(-39, dL + 29, -48, dL + 26, -49, dL + 18)
        .c(-55, dL + 15, -58, dL + 1, -51, -7)
        .c(-51, -14, -48, -21, -40, -24)
        .c(-39, -30, -31, -37, -22, -36)
        .c(-17, -41, -8, -42, 0, -39)
        .z();
    return l;
}

// Fits the head into the cell first, then paints rims and fills of all parts together, the tail
// seen from behind, the head details and last the paws. The details rely on the same hx, hy, tilt
// and size as the outline.
void Art::bichon(const Rig& rig, const std::vector<Path>& body, const std::vector<Leg>& legs) const {
    const Pose& p = rig.a;
    const Drawing& f = rig.form;
    const Plume plume(rig);
    // Both ears share this bob, which runs twice per stride cycle; flick and swing then push them
    // in opposite directions.
    const double a = 1.25 * p.walk * std::sin(2 * p.stride - 0.85) + 2.2 * p.landing + 1.2 * p.backKick;
    const double dL = a + 3 * p.flick + 1.5 * p.swing;
    const double dR = a - 2 * p.flick - 1.5 * p.swing;

    // The head is kept inside x = +-94, its top below 75 tight + 29 and its bottom above 181,
    // by the tight box of its rotated and scaled outline.
    const Line head = fluffyHead(dL, dR);
    Transform turned;
    turned.rotate(f.tilt).scale(f.size, f.size);
    // The transform has no translation yet, so the box is measured from the face point and can
    // serve directly as clamp limits.
    const Rect bb = head.path.transformed(turned).bounds();
    // A box reaching from -58 to 58 leaves hx the range -36...36.
    const double hx = clamp(f.face.x, -94 - bb.minX(), 94 - bb.maxX());
    const double hy = clamp(f.face.y - 1, 75 * p.tight + 29 - bb.minY(), 181 - bb.maxY());
    Transform placed;
    // This must match the frame passed to local for the ears and face below, or they would slide
    // off the outline.
    placed.translate(hx, hy).rotate(f.tilt).scale(f.size, f.size);

    // Each layer is grown and filled: its curves are made into chords once for both, as fine
    // as growing it would make them.
    const double tolerance = pixels(flatness);
    // The body goes in first because the pruning step compares the other parts with
    // layers.front().
    std::vector<Path> layers = body;
    layers.push_back(head.path.transformed(placed).chords(tolerance));
    if (plume.profile > 0) {
        layers.push_back(plume.stem.chords(tolerance));
        layers.push_back(plume.tuft.chords(tolerance));
    }
    // Parts that keep two pixels inside the first layer (a sitting dog's far legs) paint
    // nothing in either pass that it does not, unless the parts blend one by one.
    if (solidSilhouette()) {
        const double inside = pixels(2);
        // The search starts at the second layer: the first is the reference, and it must stay in
        // place while remove_if shifts the others.
        layers.erase(std::remove_if(layers.begin() + 1, layers.end(),
                                    [&](const Path& part) { return layers.front().holds(part, inside); }),
                     layers.end());
    }
    // All rims go down before any fill, so the fills hide rim lines where parts overlap and one
    // border remains around the whole dog.
    silhouette(layers, 2.35);
    silhouette(layers, 0);

    // From behind, the tail lies over the body and head, so its tuft is painted again on top,
    // fading in with plume.back.
    if (plume.back > 0) {
        CanvasSave saved(g);
        g.setAlpha(plume.back);
        g.setFillColor(color(white));
        g.fillPath(plume.tuft);
        stroke(plume.tuft, charcoal, 2.1);
    }
    {
        CanvasSave saved(g);
        g.setAlpha(std::max(ease((plume.profile - 0.58) / 0.42), plume.back));
        stroke(plume.curl, charcoal, 1.7);
    }

    local(hx, hy, f.tilt, f.size, f.size, [&] {
        // The ear is drawn for the right side, and sx = -1 mirrors it for the left, so d must be
        // the same lift that shaped that side of the outline.
        auto ear = [&](double sx, double d) {
            local(0, 0, 0, sx, 1, [&] {
                fill(Line(42, -7).c(51, -4, 55, d + 18, 43, d + 23).q(36, d + 27, 31, d + 23).q(41, d + 19, 42, -7).z(),
                     earCream);
                stroke(Line(42, -4).c(43, d + 10, 39, d + 23, 30, d + 25), charcoal, 1.9);
            });
        };
        ear(-1, dL);
        ear(1, dR);
        {
            CanvasSave saved(g);
            // The strongest of the four poses decides the fade: nap 0.3 with back 0.5 leaves the
            // chin line at 0.5.
            g.setAlpha(clamp(1 - std::max({p.nap, p.chin, plume.back, p.roll})));
            thread_local const Path chin = Line(-14, 31).q(-5, 34, 3, 32).q(10, 33, 16, 30).path;
            strokeShape(chin, charcoal, 1.65);
        }
        dogFace(p);
    });

    for (std::size_t i = 0; i < legs.size(); ++i) {
        const Leg& leg = legs[i];
        // The first two legs are mirrored in x, so one set of pad and toe curves serves both
        // sides.
        local(leg.toe.x, leg.toe.y, 0, i < 2 ? -1 : 1, 1, [&] {
            // The pad shows when the dog rolls over; a front paw also shows it while washing.
            const double s = leg.rear ? std::max(p.roll, 0.0) : std::max(p.roll, p.wash);
            if (s > 0.02) {
                CanvasSave saved(g);
                g.setAlpha(s);
                oval(0, 0, leg.width - 0.3, leg.width - 0.3, white);
                thread_local const Path pad = Line(-10, 4).c(-14, -6, -5, -14, 5, -10).path;
                strokeShape(pad, charcoal, 1.7);
            }
            if (plume.back > 0.01) {
                CanvasSave saved(g);
                g.setAlpha((1 - p.whirlWeight) * plume.back);
                thread_local const Path hind = Line(-10, -6).q(-13, 3, -6, 9).path;
                thread_local const Path toeLeft = Line(-3, -8).l(-2, -5).path;
                thread_local const Path toeRight = Line(2, -8).l(3, -5).path;
                if (leg.rear) {
                    strokeShape(hind, charcoal, 1.7);
                } else {
                    strokeShape(toeLeft, charcoal, 1.7);
                    strokeShape(toeRight, charcoal, 1.7);
                }
            }
        });
    }
    pawMarks(rig, legs);
}

// Draws the face in the caller's head frame. A null skin means the built-in dog and its default
// colours.
void Art::dogFace(const Pose& p) const {
    // T starts to rise at backView 0.03 and reaches 1 at 0.52, when the face is out of sight and
    // nothing is drawn. customPet uses the same ramp for headBack.
    const double T = ease((p.backView() - 0.03) / 0.49);
    if (T >= 1) return;
    // m blends the head's movement toward a stretch: with nod 1 and m 0.5, nodY is halfway between
    // 3 and -9.5, or -3.25.
    const double m = Stretch(p).lift * p.stretch;
    const double yawM = mix(p.yaw, 0.68 * p.turn, m);
    const double gazeX = mix(p.gaze.x, 0.45 * p.turn, m);
    const double nodY = mix(3 * p.nod, -9.5, m);
    const double o = ease(1 - clamp(std::max({p.closed, 0.96 * p.purr, ease((p.bite - 0.64) / 0.36)})));

    local(8 * yawM + 17 * p.turn * T, nodY - 2 * T, 0, 1 - 0.62 * T, 1, [&] {
        // The fade begins at T = 0.25 and ends at 1, where the early return takes over, so the
        // face leaves without a jump.
        g.setAlpha(1 - ease((T - 0.25) / 0.75));
        const double s = eyeScale();
        // The muzzle patch and the nose group both hang from my, so they move together in a bite
        // or sniff; a full bite alone gives 5.1.
        const double my = 1.2 * p.bite + 1.48 * p.sniff + 3.9;
        if (skin && skin->muzzle) oval(3.1 * yawM, my + 4, 17, 12, *skin->muzzle);

        const double R = 5.65 + 1.65 * std::max(p.alert, p.expression.curious);
        const double D = 15.3 - 1.1 * std::fabs(yawM);
        for (const double side : {-1.0, 1.0}) {
            // The eye on the side the head turns toward shrinks: at yawM 0.5 the right eye has
            // 0.95 R and the left keeps R.
            const double r = (1 - 0.1 * std::max(side * yawM, 0.0)) * R;
            local(side * D, 0.65 * side * yawM - 3.2, 0, s, s, [&] {
                const EyeMotion motion(p, side, o, {gazeX, mix(p.gaze.y, -0.82, m)});
                if (skin && skin->eyeStyle != "round") {
                    styledEye(*skin, side, r + 0.85, motion);
                    return;
                }
                // gw equals the half-height of the white oval below, so the lid bounds enclose it
                // with some room.
                const double gw = 1.06 * r + 1;
                eyelids(motion, gw + 2, -1.75 - gw, gw + 1.75, skin ? skin->edge() : charcoal, 5.6, 2.1, [&] {
                    // The gaze shift is scaled by openness, so the eye returns to its centre as
                    // the lids close.
                    local(motion.gaze.x * 1.75 * motion.open, motion.gaze.y * 1.72 * motion.open, [&] {
                        if (skin) oval(0, 0, r + 1, 1.06 * r + 1, paper);
                        oval(0, 0, r, 1.06 * r, skin && skin->eyes ? *skin->eyes : ink);
                        ovalIn(Rect(-2.9, -3.35, 3.1, 3.1), white);
                    });
                });
            });
        }

        local(3.1 * yawM, my, [&] {
            const int mouth = skin ? skin->mouth() : charcoal;
            // A slow pant that never quite closes while the dog is awake and free.
            const double free = clamp(1 - std::max({p.nap, p.chin, p.roll, p.meal, p.wall, p.air, p.wash}));
            // The sine part stays within 0.76...1, so an awake, free dog keeps its mouth open; the
            // inner sine makes the rhythm uneven. A bite holds at least 0.45 of its own strength.
            const double h = std::max(((std::sin(0.7 * std::sin(3 * p.t) + 7.5 * p.t) * 0.5 + 0.5) * 0.24 + 0.76) * free,
                                      0.45 * p.bite);
            if (h > 0.05) {
                // The frame's origin is the top edge of the mouth, so scaling y by h opens it
                // downward from the lips.
                local(0, 6.4, 0, 1, h, [&] {
                    fill(Line(-7, 0).c(-7, 14, 7, 14, 7, 0).z(), charcoal);
                    fill(Line(-4.9, 4).q(0, 1, 4.9, 4).c(6, 15, -6, 15, -4.9, 4).z(), tongue);
                });
            }
            thread_local const Path lips = Line(-11, 5).c(-9, 9, -3, 9, 0, 5).c(3, 9, 9, 9, 11, 5).path;
            thread_local const Path philtrum = Line(0, 0).l(0, 5.7).path;
            thread_local const Path noseShape = Line(-6.5, -1.2)
                                                    .c(-6.5, -5.2, 6.5, -5.2, 6.5, -1.2)
                                                    .c(6.5, 1.8, 2.3, 4.4, 0, 4.4)
                                                    .c(-2.3, 4.4, -6.5, 1.8, -6.5, -1.2)
                                                    .z()
                                                    .path;
            strokeShape(lips, charcoal, 1.95);
            strokeShape(philtrum, mouth, 1.8);
            // The nose is painted over the line below it, which runs from 0 to 5.7; the nose
            // reaches 4.4, so about 1.3 stays visible.
            fill(noseShape, skin && skin->nose ? *skin->nose : ink);
            ovalIn(Rect(-3.3, -2.33, 3.2, 1.66), white);
        });
    });
}

}  // namespace quillbox
