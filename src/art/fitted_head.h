// The head of a pet from a pet file: its own outline (the crown, chosen by the ear style and
// scaled by the ear scale, in head units around the face point), and where that head sits in
// the pet cell. The fit keeps the head, and any earrings in view, inside x = +-94 of the
// centre line, below a top margin and above y = 181.
//
// Head units: x right, y down, the face point at (0, 0), the crown roughly x -42...42 and
// y -40...34. A head frame translates to `point`, rotates by the form's tilt and scales by `size`.
#pragma once

#include <string>

#include "art/canvas.h"
#include "model/geometry.h"
#include "model/pet_skin.h"

namespace quillbox {

struct Pose;
struct Rig;

struct FittedHead {
    Point point;      // the head frame's origin in the pet cell
    double size = 1;  // the head frame's uniform scale
    double l = 0;     // lift of the left ear in head units (positive = down)
    double h = 0;     // lift of the right ear
    Path crown;       // closed head outline in head units
    Path outline;     // the crown placed in the pet cell
    bool adjustNeck = false;  // the pass moves the body outline's neck to `point`
};

// The ear lifts of a pose: the ears bob with the gait and landings and flick apart.
struct EarLifts {
    double l = 0;
    double h = 0;
};
EarLifts earLifts(const Pose& p);

// Where an earring hangs on the ear of side s (-1 left, +1 right) lifted by lift, in head units.
Point earAnchor(const PetSkin& skin, double s, double lift);

// The crown of the skin's species and ear style with the given ear lifts.
Path crownPath(const PetSkin& skin, double l, double h);
// The crown of a cat or dog ear style at ear scale e ("floppy" at any scale: the fitted head
// takes the white dog's head for floppy ears of scale exactly 1).
Path earCrown(const std::string& earStyle, double e, double l, double h);
// The monkey's head cap: a round head with a small curl of hair on top.
Path monkeyCap();
// The cap united with the two ear discs of radius 17 E at (-+41, lift + 4).
Path monkeyCrown(double earScale, double l, double h);

// The top margin the head keeps (pet-cell y) and whether the neck follows the fitted head:
// a pet of unchanged proportions with pointed, round or floppy ears keeps the built-in
// pets' margin; every other pet gets a higher one and a neck that follows.
struct HeadMargin {
    double top = 29;
    bool adjustNeck = false;
};
HeadMargin headMargin(const PetSkin& skin, const Pose& p);

// Scale and place a head whose rotated, unscaled box is `box` so that it fits the cell:
// size at most 188 / width, size0 and (181 - top) / height; then the face point clamped so
// that the scaled box stays within x = +-94 and y = top...181 (the upper bound wins when
// the bounds cross).
struct HeadPlacement {
    Point point;
    double size = 1;
};
HeadPlacement placeHead(const Rect& box, Point face, double size0, double top);

// box widened toward its union with the square of half-side r around c by the share a (0...1):
// every one of minX, minY, width and height moves by a of the way.
Rect widenedBox(const Rect& box, Point c, double r, double a);

FittedHead fittedHead(const PetSkin& skin, const Rig& rig);

// Whether two boxes of pet-cell points come within 2 points of each other: when they do not,
// drawing one clipped to the other leaves every pixel as it was.
bool nearby(const Rect& a, const Rect& b);

}  // namespace quillbox
