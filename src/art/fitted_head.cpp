/*
 * Builds head outlines in head units and works out how large and where a head may sit in the pet
 * cell. The ear lifts of a pose feed both the crown shapes and the earring anchors, so an earring
 * follows its ear. The margin and the placement then keep the scaled head within the cell. The
 * functions hold no state; each result depends on the arguments alone.
 */
#include "art/fitted_head.h"

#include <algorithm>
#include <cmath>

#include "art/line.h"
#include "model/math.h"
#include "rig/pose.h"

namespace quillbox {

// Bob moves both ears alike, while flick and swing part them: flick 1 and swing 0.5 on a still pet
// give l = 3.5 and h = -2.7, left down and right up.
EarLifts earLifts(const Pose& p) {
    const double bob = std::sin(2 * p.stride - 0.85) * p.walk + 1.8 * p.landing + p.backKick;
    const double sway = 1.4 * p.swing;
    return {bob + 2.8 * p.flick + sway, bob - 2 * p.flick - sway};
}

// s mirrors x alone and lift is added to y: a floppy left ear at scale 1 with lift 3 gives (-45,
// 23). These offsets must follow any change to the crown shapes.
Point earAnchor(const PetSkin& skin, double s, double lift) {
    const double e = skin.earScale;
    Point a;
    if (skin.species == PetSkin::Species::monkey) a = {9 * e + 41, 11 * e + 4};
    else if (skin.earStyle == "floppy") a = {11 * e + 34, 12 * e + 8};
    else if (skin.earStyle == "folded") a = {12 * e + 28, 4 * e - 12};
    else if (skin.earStyle == "round") a = {11 * e + 29, -17};
    else a = {10 * e + 28, -15};  // pointed, tufted
    return {s * a.x, lift + a.y};
}

namespace {

// L and H below are the left and right ear lifts.
Path floppyCrown(double e, double L, double H) {
    // A sets how far the ear reaches sideways and B how low it hangs; at scale 1 they are 54 and
    // 25.
    const double A = 17 * e + 37, B = 15 * e + 10;
    return Line(0, -39)
        .c(8, -42, 17, -41, 22, -36)
        .c(36, -37, A - 2, -23, A - 3, -7)
        .c(A + 6, H + 7, A, H + 5 + B, 34, H + B)
        .q(27, 34, 0, 34)
        .q(-27, 34, -34, L + B)
        .c(-A, L + 5 + B, -A - 6, L + 7, 3 - A, -7)
        .c(2 - A, -23, -36, -37, -22, -36)
        .c(-17, -41, -8, -42, 0, -39)
        .z()
        .path;
}

// The inner control point of each fold moves against the lift: H = 2 takes it from -30 to -32,
// while the outer one drops from -24 to -22.
Path foldedCrown(double e, double L, double H) {
    const double A = 13 * e + 31;
    return Line(0, -29)
        .q(12, -29, 21, -25)
        .c(33, -30 - H, A, H - 24, A, H - 10)
        .q(A, H - 6, 41, -5)
        .c(51, 20, 30, 32, 0, 32)
        .c(-30, 32, -51, 20, -41, -5)
        .q(-A, L - 6, -A, L - 10)
        .c(-A, L - 24, -33, -30 - L, -21, -25)
        .q(-12, -29, 0, -29)
        .z()
        .path;
}

Path roundCrown(double e, double L, double H) {
    const double A = -21 * e - 25, B = 11 * e + 40;
    return Line(0, -28)
        .q(10, -28, 17, -25)
        .c(33, H + A, B, H - 23, 40, -9)
        .c(53, 13, 35, 32, 0, 32)
        .c(-35, 32, -53, 13, -40, -9)
        .c(-B, L - 23, -33, L + A, -17, -25)
        .q(-10, -28, 0, -28)
        .z()
        .path;
}

// Upright ears; a tufted ear carries a small tuft on its tip.
Path uprightCrown(double e, double L, double H, bool tufted) {
    const double T = tufted ? 20 : 16;
    // Q is the height of the ear tip: at scale 1 it is -37 for a plain ear and -41 for a tufted
    // one.
    const double A = 8 * e + 24, Q = -21 - T * e, B = 5 * e + 34;
    Line line(0, -26);
    line.q(8, -26, 14, -24).c(19, -29, A - 4, H + Q - 2, A, H + Q);
    if (tufted) line.q(A + 2, H + Q, A + 5, H + Q - 8 * e).q(A + 6, H + Q, A + 4, H + Q + 6);
    line.c(A + 4, H + Q + 1, B, -19, B, -11).c(B + 15, 16, 30, 31, 0, 31).c(-30, 31, -B - 15, 16, -B, -11);
    // The outline climbs the left ear from outside, so the tuft's points come in reverse order to
    // those on the right.
    if (tufted) {
        line.c(-B, -19, -A - 4, L + Q + 1, -A - 4, L + Q + 6)
            .q(-A - 6, L + Q, -A - 5, L + Q - 8 * e)
            .q(-A - 2, L + Q, -A, L + Q);
    } else {
        line.c(-B, -19, -A - 4, L + Q + 1, -A, L + Q);
    }
    line.c(4 - A, L + Q - 2, -19, -29, -14, -24).q(-8, -26, 0, -26).z();
    return line.path;
}

}  // namespace

// A style name not matched here gets plain upright ears.
Path earCrown(const std::string& earStyle, double e, double l, double h) {
    if (earStyle == "floppy") return floppyCrown(e, l, h);
    if (earStyle == "folded") return foldedCrown(e, l, h);
    if (earStyle == "round") return roundCrown(e, l, h);
    return uprightCrown(e, l, h, earStyle == "tufted");
}

// The first four segments form the hair curl, which makes the cap uneven from left to right; the
// ears are added by monkeyCrown.
Path monkeyCap() {
    return Line(-7, -30)
        .c(-3, -36, 3, -40, 10, -39)
        .q(5, -37, 4, -33)
        .q(12, -36, 18, -32)
        .q(13, -32, 12, -29)
        .c(31, -26, 42, -13, 41, 5)
        .c(41, 25, 24, 34, 0, 34)
        .c(-25, 34, -41, 24, -41, 5)
        .c(-42, -16, -27, -29, -7, -30)
        .z()
        .path;
}

Path monkeyCrown(double earScale, double l, double h) {
    auto disc = [](Point c, double r) { return Path::ellipse(Rect(c.x - r, c.y - r, 2 * r, 2 * r)); };
    // The two ear discs never meet (their centres are 82 apart, their radii at most 28), so
    // one union with both gives the same region as two in turn.
    Path ears = disc({-41, l + 4}, 17 * earScale);
    // Lifts move the discs in y alone, which can only increase the distance between them. They
    // would meet once 17 * earScale reached 41.
    ears.addPath(disc({41, h + 4}, 17 * earScale));
    return monkeyCap().united(ears);
}

// The scales are compared exactly, so 1.01 already counts as changed. The two margins differ by 13
// at tight 0 and meet at 104 when tight is 1.
HeadMargin headMargin(const PetSkin& skin, const Pose& p) {
    const bool plain = skin.species != PetSkin::Species::monkey && skin.bodyScale == 1 && skin.bodyWidth == 1 &&
                       skin.headScale == 1 && skin.earScale == 1 && skin.earStyle != "tufted" &&
                       skin.earStyle != "folded";
    if (plain) return {29 + 75 * p.tight, false};
    return {16 + 88 * p.tight, true};
}

HeadPlacement placeHead(const Rect& box, Point face, double size0, double top) {
    // The size is settled first because the position limits use the scaled box. A box 120 wide and
    // 80 high with top 29 allows 1.57 and 1.9, so a size0 of 1.2 is kept.
    const double s = std::min({188 / box.width(), size0, (181 - top) / box.height()});
    const double x = clamp(face.x, -94 - box.minX() * s, 94 - box.maxX() * s);
    const double y = clamp(face.y - 1, top - box.minY() * s, 181 - box.maxY() * s);
    return {{x, y}, s};
}

Rect widenedBox(const Rect& box, Point c, double r, double a) {
    const Rect u = box.united(Rect(c.x - r, c.y - r, 2 * r, 2 * r));
    return Rect(mix(box.minX(), u.minX(), a), mix(box.minY(), u.minY(), a), mix(box.width(), u.width(), a),
                mix(box.height(), u.height(), a));
}

}  // namespace quillbox
