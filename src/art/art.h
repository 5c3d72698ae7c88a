// One drawing pass over a canvas for a pet kind and an optional pet description: the primitives
// every piece of art draws with, and the pet, food and toy art as members. Drawing is
// immediate: nothing is kept between calls, and every member sets the colours and widths it
// uses. All of it draws in the current frame of the canvas.
//
// The members are grouped by the file that defines them.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/eye_motion.h"
#include "art/food_art.h"
#include "art/line.h"
#include "art/pet_view_weights.h"
#include "art/plume.h"
#include "model/geometry.h"
#include "model/pet_skin.h"
#include "model/vocabulary.h"
#include "rig/leg.h"

namespace quillbox {

struct Drawing;
struct FittedHead;
struct Pose;
struct Rig;

// The toe geometry of a leg, shared by the limb outline and the described pets' paws.
Point toeAxis(const Leg& leg);     // unit vector along the foot
double toeWidth(const Leg& leg);   // half-width of the foot across the axis
double toeHeight(const Leg& leg);  // reach of the toe tip along the axis

class Art {
public:
    static constexpr int ink = 0x000000;       // the black cat's coat, shadows, outlines
    static constexpr int paper = 0xFFFDF3;     // the black cat's rim and features
    static constexpr int charcoal = 0x211D1C;  // the white dog's outline and face
    static constexpr int white = 0xFFFFFF;     // the white dog's coat
    // How far, in bitmap pixels, outlines built for drawing (flattened, grown, decimated) may
    // stray from their curves. Within 0.15 pixel an edge pixel's coverage moves by at most
    // about 15% and no pixel away from an edge changes, while the outlines carry a fraction of
    // the vertices a finer tolerance makes, each of which the rasteriser walks row by row.
    static constexpr double flatness = 0.15;
    // Strokes (round caps and joins on thin lines) keep within a tenth of a pixel: their
    // regions are narrow, and a coarser chord shows on a line two pixels wide.
    static constexpr double strokeFlatness = 0.1;

    // With a skin the kind follows the skin (the dog species draws as whiteDog, cats and
    // monkeys as blackCat) and the kind argument is ignored. The skin must outlive the Art.
    // Sets round line caps and joins on the canvas, and leaves them set.
    explicit Art(Canvas& g, PetKind kind = PetKind::blackCat, const PetSkin* skin = nullptr);

    Canvas& g;
    const PetKind kind;
    const PetSkin* const skin;

    // ---- Primitives (art.cpp)

    // Runs body in a frame translated by (x, y), rotated by angle and scaled by (sx, sy): a
    // point p of the body lands at (x, y) + rotate(angle, (sx p.x, sy p.y)). The whole
    // graphics state is restored afterwards.
    template <class Body>
    void local(double x, double y, double angle, double sx, double sy, Body&& body) const {
        CanvasSave saved(g);
        g.translate(x, y);
        if (angle != 0) g.rotate(angle);
        if (sx != 1 || sy != 1) g.scale(sx, sy);
        body();
    }
    template <class Body>
    void local(double x, double y, Body&& body) const {
        local(x, y, 0, 1, 1, static_cast<Body&&>(body));
    }

    // Filled (nonzero) in the colour at alpha 1; a width > 0 also strokes it in that colour, so
    // the shape grows by width / 2 all round.
    void fill(const Line& line, int colour, double width = 0) const { fill(line.path, colour, width); }
    void fill(const Path& path, int colour, double width = 0) const;
    // The ellipse centred at (x, y) with radii (rx, ry), filled at alpha 1 (as a polygon whose
    // sides keep within flatness of it in the bitmap).
    void oval(double x, double y, double rx, double ry, int colour) const;
    void stroke(const Line& line, int colour, double width) const { stroke(line.path, colour, width); }
    void stroke(const Path& path, int colour, double width) const;
    // fill and stroke of a shape that stays the same from frame to frame, only placed anew: a
    // thread_local of the caller, whose address names it. Its grown outline or stroke region is
    // kept (per drawing thread) for each step of half an octave of the frame's scale, made
    // within the step's finest tolerance: the same frame gives the same pixels every time.
    void fillShape(const Path& shape, int colour, double width = 0) const;
    void strokeShape(const Path& shape, int colour, double width) const;
    // stroke of a shape that stays the same from frame to frame (one that outlives every
    // drawing, named by its address): the same pixels stroke paints, its region kept per
    // drawing thread for each tolerance the frame's scale asks for.
    void strokeKept(const Path& shape, int colour, double width) const;
    // Each path in order in the pet's rim colour, filled and stroked at 2w, when w > 0; in its
    // body colour, filled only, when w <= 0. Painting the rim pass and then the body pass
    // leaves only the outer rim of the union showing. grown[i], where given and not empty, is
    // paths[i] already grown by w (the region of a stroke is grown by widening the stroke).
    void silhouette(const std::vector<Path>& paths, double w, const std::vector<Path>& grown = {}) const;
    // Whether silhouette fills its parts as one opaque shape, rim and body alike: only then does
    // a part lying well inside another paint nothing of its own.
    [[nodiscard]] bool solidSilhouette() const;
    [[nodiscard]] int rimColor() const;
    // The length in the current frame that spans this many bitmap pixels (on average over
    // directions): what curves may be flattened to without a visible change.
    [[nodiscard]] double pixels(double count) const;
    [[nodiscard]] int bodyColor() const;
    // The closed outline of a leg from its root to a rounded foot at the toe.
    [[nodiscard]] static Path paw(const Leg& leg);
    // The same outline as polygons whose chords keep within tolerance of its curves.
    [[nodiscard]] static Path paw(const Leg& leg, double tolerance);

    // ---- The pet drawing pass (pet_pass.cpp)

    // The whole pet in the 200 x 200 point cell (origin top left, y down): ground shadow,
    // body, and the drifting sleep symbols of a napping pet when sleepSymbols is set.
    void pet(const Pose& pose, bool sleepSymbols = true) const;
    // The rig's legs with the front paws spread and raised as the dog and the monkey hold them
    // while greeting, standing, falling or swatting (front toe x kept within +-81).
    [[nodiscard]] static std::vector<Leg> adjustedPaws(const Rig& rig);
    [[nodiscard]] std::vector<Leg> dogLegs(const Rig& rig) const { return adjustedPaws(rig); }
    // Whether a point of the cell (x from the centre line, y from the top) lies on the tail as
    // drawn for that pose and on no other part of the body.
    [[nodiscard]] bool hitsTail(Point point, const Pose& pose) const;
    // The ground shadow under the pet, in the centre-line frame.
    void shadow(const Pose& pose) const;
    // The two sleep symbols, in the centre-line frame; nothing unless nap > 0.1.
    void drawSleepSymbols(const Pose& pose) const;
    // The union of the torso and the limbs, flattened within tolerance (in points; by default
    // as finely as a bitmap of two pixels a point shows).
    [[nodiscard]] static Path unite(const Path& torso, const std::vector<Path>& limbs, double tolerance = 0.07);
    // The same union as its closed polygons, into loops, reusing their storage (see
    // Path::unionLoops).
    static void uniteLoops(const Path& torso, const std::vector<Path>& limbs, double tolerance,
                           std::vector<std::vector<Point>>& loops);
    // Resampled at 1 point and smoothed below the shoulders: the soft body outline. With a
    // tolerance, points within it of the chord that replaces them are dropped.
    [[nodiscard]] Path softOutline(const Path& united, double strength, double tolerance = 0) const;
    // The same of a union given as its closed polygons.
    [[nodiscard]] Path softOutline(const std::vector<std::vector<Point>>& loops, double strength,
                                   double tolerance = 0) const;

    // ---- Body profile (profile.cpp)

    // One closed path of head and body without legs and tail; the built-in cat's carries its
    // two pointed ears, every other pet a plain rounded head top.
    [[nodiscard]] Path profile(const Drawing& d, const Pose& pose) const;
    // The same outline as polygons whose chords keep within tolerance of its curves.
    [[nodiscard]] Path profile(const Drawing& d, const Pose& pose, double tolerance) const;

    // ---- The black cat (cat_art.cpp)

    // tail: the tail's region, which may overlap itself (see Path::strokeRegion).
    void catDetails(const Rig& rig, const Path& coat, const Path& tail) const;
    void backMarks(const Rig& rig, double w, const Path& coat, const Path& tail) const;
    // The cat face in the current head frame; turned 0 faces forward, 1 is turned away. Shared
    // with described cats.
    void catFace(const Pose& pose, double turned) const;

    // ---- Paw marks (paw_marks.cpp)

    void pawMarks(const Rig& rig, const std::vector<Leg>& legs) const;
    void typingPaws(const Rig& rig, const std::vector<Leg>& legs) const;

    // ---- The white dog (dog_art.cpp)

    // The scalloped head outline in head units (about +-58 wide, -42...35 high) with the left
    // and right ear droops.
    [[nodiscard]] static Line fluffyHead(double dL, double dR);
    void bichon(const Rig& rig, const std::vector<Path>& body, const std::vector<Leg>& legs) const;
    // The dog face in the current head frame. Shared with described dogs.
    void dogFace(const Pose& pose) const;

    // ---- Eyes (eyes.cpp)

    // Clips the eye that draw paints to its lids (unless it is fully open and neutral) and
    // draws the closed-lid line, in the current eye frame.
    template <class Draw>
    void eyelids(const EyeMotion& m, double width, double top, double bottom, int line, double length,
                 double weight, Draw&& draw) const;
    // The lid line's colour: contrast with a head patch under the eye, else line.
    [[nodiscard]] int lidColor(int line, double side) const;
    // The "squint" and "aloof" eyes of described cats and dogs.
    void styledEye(const PetSkin& s, double side, double w, const EyeMotion& m) const;

    // ---- Pets from a pet file (custom_pet.cpp and the art_skin files)

    // Paints a described pet from the pass's body layers (one soft outline, or the torso and
    // the limbs), its torso, limbs, legs and fitted head.
    void customPet(const PetSkin& s, const Rig& rig, const std::vector<Path>& body, const Path& torso,
                   const std::vector<Path>& limbs, const std::vector<Leg>& legs, const FittedHead& fit) const;
    // The tail regions of a described pet, as its painter fills them, grown by grow. Stroked
    // tails come as stroke regions (see Path::strokeRegion): normalise one before stroking it.
    // tolerance: how far the regions may stray from the curves.
    static std::vector<Path> customTail(const PetSkin& s, const Rig& rig, const Plume& plume,
                                        double tolerance = 0.01, double grow = 0);

    // The head painting (head_art.cpp) in its head frame: the crown filled in the coat, then,
    // clipped to it, the head patches, the ears and the face. headBack 0 faces the viewer, 1 is
    // seen from behind.
    void paintHead(const PetSkin& skin, const Pose& pose, const Path& crown, double l, double h, double headBack,
                   const PetViewWeights& view) const;
    // One ear of a cat or dog, drawn for the right side, in the head frame.
    void ears(const PetSkin& skin, double lift, double earScale, double headBack) const;

    // ---- Coat patches (markings.cpp)

    // The patches of one zone ("head", "body", "shirt") painted into rect of the current frame,
    // cross-faded between the views in sight; the body zone adds the back pattern. turn: the
    // pose's facing where side patches mirror, else 0. garment: view names that further limit
    // what is painted (a shirt's views), or null.
    void markings(const PetSkin& skin, const std::string& zone, const Rect& rect, const PetViewWeights& view,
                  double turn, const std::vector<std::string>* garment) const;
    // One back-surface patch wrapped over the back (both halves of it) in rect.
    void backSurface(const PetSkin::Patch& patch, const Rect& rect, double turn, double back) const;

    // ---- Body paint, chest bib and socks (body_paint.cpp)

    void fur(const PetSkin& skin, const Rig& rig, const Path& torso, const std::vector<Path>& limbs,
             const std::vector<Leg>& legs, const PetViewWeights& view, const std::vector<Path>& body) const;
    void torsoPaint(const PetSkin& skin, const Rig& rig, const PetViewWeights& view) const;
    // The paw disc and sock of one leg inside its limb, and the sock's cuff line where the limb
    // lies over `over`.
    void wristPaint(const PetSkin& skin, const Leg& leg, const Path& limb, const Path& over) const;

    // ---- Accessories (accessories.cpp)

    // chin: the pet-cell y of the fitted head's chin.
    void shirt(const PetSkin::Accessory& acc, const PetSkin& skin, const Rig& rig, const PetViewWeights& view,
               double chin) const;
    // A collar or a bow tie under the fitted head at head with the head's size.
    void neckwear(const PetSkin::Accessory& acc, const PetSkin& skin, const Rig& rig, const PetViewWeights& view,
                  Point head, double size) const;
    // An earring on one or both ears, in the head frame; left and right: the ear lifts.
    void jewelry(const PetSkin::Accessory& acc, const PetSkin& skin, const Rig& rig, const PetViewWeights& view,
                 double left, double right) const;

    // ---- The monkey (monkey.cpp)

    // The region of the monkey's curling tail grown by grow, as a stroke region (see
    // Path::strokeRegion).
    [[nodiscard]] static Path monkeyTail(const Rig& rig, double tolerance = 0.01, double grow = 0);
    // The monkey's head in its head frame, inside the crown clip.
    void monkeyHead(const PetSkin& skin, const Pose& pose, double l, double h, double headBack) const;
    // The face mask with eyes, nostrils and mouth.
    void monkeyFeatures(const PetSkin& skin, const Pose& pose, int faceColor, double open, Point gaze, double yaw,
                        double headBack) const;
    void monkeyHands(const PetSkin& skin, const Rig& rig, const std::vector<Leg>& legs) const;

    // ---- Food and toys (food_toy_art.cpp), each in the 64-point box centred on (32, 32)

    // One food item with the share remaining (1 whole, 0 eaten); time is not used.
    void meal(PetSkin::Playbook::Food food, double time, double remaining = 1) const;
    // The pet's served food facing the pet, and for a lifted banana the two hands holding it.
    void serve(PetSkin::Playbook::Food food, const Serving& serving) const;
    // The rolling toy turned by angle (the yarn's loose strand only sways).
    void rolling(PetSkin::Playbook::Roll roll, double angle) const;
    void yarn(double angle) const;
    // The leaf turned by phase and flattened with it.
    void leaf(double phase) const;
    // One soap bubble whose highlights wobble and whose sparkle pulses with phase.
    void bubble(double phase) const;
    // The bubble film's colours from the centre outward.
    [[nodiscard]] static const std::vector<GradientStop>& soap();

    // ---- Food (snack.cpp)

    // The kibble bowl in the 64-point food box; remaining 1 is full, 0 empty.
    void snack(double unused, double remaining = 1) const;

private:
    [[nodiscard]] Path softOutline(const std::vector<std::vector<Point>>& contours, double strength, double tolerance,
                                   bool close) const;
    void monkeyEye(const PetSkin& skin, const Pose& pose, double side, double open, Point gaze, double yaw,
                   int line) const;
    void yarnBall(double angle) const;
    void ballToy() const;
    void chestnut() const;
    void ovalIn(const Rect& r, int colour) const;  // the ellipse inscribed in r, as oval fills it
    [[nodiscard]] double eyeScale() const { return skin ? skin->eyeScale : 1; }
    void lidClip(const EyeMotion& m, double width, double top, double bottom, double length) const;
    void lidLine(const EyeMotion& m, int line, double length, double weight) const;
    // stroke of the closed lid's line from (-length, 0) to (length, 0) bowed through (0, bow).
    void strokeLid(double length, double bow, int colour, double width) const;
};

template <class Draw>
void Art::eyelids(const EyeMotion& m, double width, double top, double bottom, int line, double length,
                  double weight, Draw&& draw) const {
    if (m.open > 0.005) {
        if (m.neutral()) {
            draw();
        } else {
            CanvasSave saved(g);
            lidClip(m, width, top, bottom, length);
            draw();
        }
    }
    if (m.open < 0.38) lidLine(m, line, length, weight);
}

}  // namespace quillbox
