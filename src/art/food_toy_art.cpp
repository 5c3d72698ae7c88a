// Food and toys: the served food with its bites, the banana held in two hands, the yarn
// ball, ball and chestnut, the leaf and the soap bubble. Every picture fills a 64 x 64 box,
// x right and y down, centred on (32, 32).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "art/art.h"
#include "art/food_art.h"
#include "art/line.h"
#include "model/math.h"

namespace quillbox {

namespace {

using Food = PetSkin::Playbook::Food;
using Roll = PetSkin::Playbook::Roll;

constexpr int kFish = 0x62D5EC;
constexpr int kBanana = 0xFFDA39;
constexpr int kBiscuit = 0xFFBD62;
constexpr int kYarnLight = 0xFF6B73;
constexpr int kYarnMiddle = 0xD83952;
constexpr int kYarnDark = 0x712639;

}  // namespace

namespace {

// The details of each food, in item coordinates, built once.
struct FoodDetails {
    Path fishBelly, fishTail, fishGill, fishStripes;
    Path bananaShade, bananaHighlight, bananaStem;
    Path biscuitSmile, biscuitEnds;
};

const FoodDetails& foodDetails() {
    static const FoodDetails d = [] {
        FoodDetails f;
        f.fishBelly = Line(-25, 4).q(2, 16, 14, 1).l(14, 18).l(-25, 18).z().path;
        f.fishTail = Line(12, -10).q(16, 0, 12, 10).l(29, 16).l(29, -16).z().path;
        f.fishGill = Line(-7, -7).q(-3, 0, -7, 7).path.stroked(2.4);
        Path stripes = Line(0, -12).l(1, -6).path;
        stripes.addPath(Line(6, -12).l(7, -6).path);
        f.fishStripes = stripes.stroked(3);
        f.bananaShade = Line(-24, 4).c(-8, 16, 12, 8, 19, -14).l(31, 13).l(0, 25).l(-24, 12).z().path;
        f.bananaHighlight = Line(-11, 5).q(4, 4, 11, -9).path.stroked(3.1);
        f.bananaStem = Line(9, -21).l(15, -22).path.stroked(6.5);
        f.biscuitSmile = Line(-21, 11).q(-15, 11, -13, 5).l(13, 5).q(14, 10, 22, 10).path.stroked(3.8);
        Path ends = Line(-15, -9).q(-17, -12, -20, -9).path;
        ends.addPath(Line(15, -9).q(17, -12, 20, -9).path);
        f.biscuitEnds = ends.stroked(2.8);
        return f;
    }();
    return d;
}

// What is left of an item, its box and the region of its outline's stroke. The share left
// changes only while a bite is taken, so the last one asked for is kept for each kind of food:
// most frames draw the same piece again (the banana's hands move while it stays whole).
struct Remains {
    double remaining = -1;
    Path kept;
    Rect box;
    double within = -1;  // the tolerance the outline's region was made within
    Path outline;
};

Remains& remainsOf(Food food, double remaining) {
    thread_local std::array<Remains, 4> last;
    Remains& r = last[static_cast<std::size_t>(food) & 3];
    if (r.remaining != remaining) {
        r.kept = foodPiece(food, remaining);
        r.box = r.kept.isEmpty() ? Rect() : r.kept.bounds();
        r.remaining = remaining;
        r.within = -1;
    }
    return r;
}

// The region of the piece's outline stroked 3.6 wide, as Art::stroke makes it at the tolerance.
const Path& outlineOf(Remains& r, double within) {
    if (r.within != within) {
        r.outline = r.kept.strokeRegion(3.6, within);
        r.within = within;
    }
    return r.outline;
}

}  // namespace

void Art::meal(Food food, double time, double remaining) const {
    if (food == Food::kibble) {
        snack(time, remaining);
        return;
    }
    if (remaining <= 0.001) return;
    Remains& remains = remainsOf(food, remaining);
    const Path& kept = remains.kept;
    if (kept.isEmpty()) return;
    const Rect r = remains.box;
    if (r.isEmpty()) return;
    const FoodDetails& d = foodDetails();
    const double s = ease(3 * remaining);
    local(32 - r.midX() * s, 51 - (r.maxY() + 1.8) * s, 0, s, s, [&] {
        local(0, 0, 0, 1, 1, [&] {
            g.clip(kept);
            g.setFillColor(color(food == Food::fish ? kFish : food == Food::banana ? kBanana : kBiscuit));
            g.fillPath(Path::rect(r));
            switch (food) {
            case Food::fish:
                fill(d.fishBelly, 0xBFF4F9);
                fill(d.fishTail, 0x319BD6);
                fill(d.fishGill, 0x196485);
                fill(d.fishStripes, 0x2589BF);
                oval(-14, -2, 3.4, 3.4, ink);
                oval(-15, -3.2, 1.13, 1.13, 0xFFFFFF);
                break;
            case Food::banana:
                fill(d.bananaShade, 0xFFA832);
                fill(d.bananaHighlight, 0xFFF9B1);
                fill(d.bananaStem, 0x754028);
                oval(-24, 6, 4.4, 4.5, 0x69361B);
                break;
            default:
                local(0, 0, -0.32, 1, 1, [&] {
                    fill(d.biscuitSmile, 0xD4752F);
                    fill(d.biscuitEnds, 0xFFE7A4);
                    oval(-17, 4, 1.65, 1.65, 0xC16A34);
                    oval(17, 4, 1.65, 1.65, 0xC16A34);
                    for (const double x : {-7.0, 0.0, 7.0}) oval(x, -1, 1.7, 1.7, 0x8E4225);
                });
                break;
            }
        });
        if (g.lineJoin() == LineJoin::round) {
            fill(outlineOf(remains, pixels(strokeFlatness)), ink);
        } else {
            stroke(kept, ink, 3.6);
        }
    });
}

void Art::serve(Food food, const Serving& serving) const {
    const double x = serving.foodX ? *serving.foodX : 0;
    const bool mirrored = x > serving.centerX;
    const double sx = mirrored ? -1 : 1;
    local(mirrored ? 64 : 0, 0, 0, sx, 1, [&] { meal(food, serving.t, serving.foodLeft); });
    if (food != Food::banana || !skin || !(serving.fruitLift > 0) || !(serving.foodLeft > 0)) return;
    const double k = ease(4 * serving.foodLeft) * ease(serving.fruitLift);
    const double h = serving.turn;
    const int palm = skin->paws ? *skin->paws : skin->coat;
    const int rim = PetSkin::contrast(palm);
    // The palm's lower rim and two claws, made once.
    static const Path lines = [] {
        Path claws = Line(-3, -7).l(-3, -4).path;
        claws.addPath(Line(2, -7).l(2, -4).path);
        return Line(-9, -2).q(-10, 9, 0, 9).q(8, 9, 9, 2).path.stroked(1.25).united(claws.stroked(1.35));
    }();
    auto hand = [&] {
        oval(0, 0, 10, 10, palm);
        fill(lines, rim);
    };
    local(h < 0 ? 13 : 16, h < 0 ? 44 : 46, 0, -k, k, hand);
    local(h > 0 ? 51 : 48, h > 0 ? 44 : 46, 0, k, k, hand);
}

void Art::rolling(Roll roll, double angle) const {
    switch (roll) {
    case Roll::yarn:
        local(32, 32, 0, 1, 1, [&] { yarnBall(angle); });
        break;
    case Roll::ball:
        local(32, 32, angle, 1, 1, [&] { ballToy(); });
        break;
    case Roll::chestnut:
        local(32, 32, angle, 1, 1, [&] { chestnut(); });
        break;
    }
}

void Art::yarn(double angle) const { rolling(Roll::yarn, angle); }

namespace {

// A ring about the origin (a disc for inner 0, to clip to) as polygons whose sides keep within
// the tolerance of its circles, half of it inside them and half outside (each polygon has its
// circle's area), made once per drawing thread for each step of half an octave of the
// tolerance, within the step's finer end. Unlike a stroke of a circle, whose region the
// rasteriser is handed through QPainter's stroker or, as a stroke region, with round caps
// overlapping where the circle starts and ends (an edge pixel painted darker there), it is one
// polygon wound once all round.
const Path& keptRing(double outer, double inner, double tolerance) {
    struct Kept {
        double outer, inner;
        int step;
        Path path;
    };
    thread_local std::vector<Kept> kept;
    const int step = static_cast<int>(std::floor(2 * std::log2(std::max(tolerance, 1e-6))));
    for (const Kept& k : kept)
        if (k.outer == outer && k.inner == inner && k.step == step) return k.path;
    if (kept.size() >= 64) kept.erase(kept.begin());
    const double within = std::exp2(0.5 * step);
    Path path;
    std::vector<Point> corners;
    // The hole runs the other way round, so that it winds to nothing inside.
    auto circle = [&](double r, double turn) {
        const double n = std::clamp(std::ceil(pi / std::acos(std::clamp(1 - within / r, -1.0, 1.0))), 8.0, 1024.0);
        const double corner = r * std::sqrt(2 * pi / (n * std::sin(2 * pi / n)));
        corners.clear();
        for (int i = 0; i < static_cast<int>(n); ++i) {
            const double a = turn * 2 * pi * i / n;
            corners.push_back({corner * std::cos(a), corner * std::sin(a)});
        }
        path.addPolygon(corners);
    };
    circle(outer, 1);
    if (inner > 0) circle(inner, -1);
    kept.push_back(Kept{outer, inner, step, std::move(path)});
    return kept.back().path;
}

// The ring about the origin from radius outer in to inner, filled at alpha 1.
void ring(const Art& art, double outer, double inner, int colour) {
    art.fill(keptRing(outer, inner, art.pixels(Art::flatness)), colour);
}

// A toy's fixed shapes in its own frame, x right and y down about its centre, made once.
struct ToyShapes {
    Path yarnWraps;  // under the wound middle, five strands stroked in one fill
    Path yarnMiddle;
    Path yarnOver;   // over it, three strands
    Path yarnShine, yarnGlint;
    Path ballPatch, ballBands[2];
    Path nut, nutCap, nutShine;
    Path blade, bladeShade, stem, vein;
    Path bubbleGleams[5], bubbleSparkle;
};

const ToyShapes& toyShapes() {
    static const ToyShapes shapes = [] {
        ToyShapes t;
        for (const Line& wrap : {Line(-18, 6).q(-10, -13, 9, -16), Line(-17, -2).q(-12, -13, -1, -18),
                                 Line(-10, -3).q(-14, 9, -6, 18), Line(-4, -8).q(-5, 7, 3, 18),
                                 Line(3, -13).q(14, 5, 9, 16)})
            t.yarnWraps.addPath(wrap.path);
        t.yarnMiddle =
            Line(-18, 6).q(-9, 6, 2, -7).q(8, -14, 11, -14).q(16, -10, 18, -4).q(8, 10, -12, 14).q(-17, 9, -18, 6).z().path;
        for (const Line& over :
             {Line(-18, 6).q(-9, 6, 2, -7).q(8, -14, 11, -14), Line(-16, 10).q(0, 7, 15, -11), Line(-12, 14).q(8, 10, 18, -4)})
            t.yarnOver.addPath(over.path);
        t.yarnShine = Line(-13, -7).q(-10, -12, -5, -14).path;
        t.yarnGlint = Line(0, -1).l(4, -5).path;
        t.ballPatch = Line(-12, -14).c(1, -13, 12, -3, 13, 14).l(14, 20).l(1, 19).c(2, 6, -8, -4, -18, -4).l(-19, -15).z().path;
        t.ballBands[0] = Line(-13, -14).c(1, -13, 12, -3, 13, 14).path;
        t.ballBands[1] = Line(-18, -4).c(-8, -4, 2, 6, 1, 19).path;
        t.nut = Line(2, -19).c(7, -13, 19, -10, 19, 3).c(19, 24, -19, 24, -19, 3).c(-19, -9, -5, -12, -2, -19).q(0, -21, 2, -19).z().path;
        t.nutCap = Line(-18, 8).q(-1, -2, 18, 8).c(14, 23, -14, 23, -18, 8).z().path;
        t.nutShine = Line(-11, -2).q(-9, -6, -5, -7).path;
        t.blade = Line(-11, 11).c(-18, -8, -2, -18, 17, -16).c(19, 4, 8, 18, -11, 11).z().path;
        t.bladeShade = Line(-11, 11).q(8, -1, 17, -16).c(19, 4, 8, 18, -11, 11).z().path;
        t.stem = Line(-18, 18).q(-6, 8, 8, -7).path;
        t.vein = Line(-3, -7).l(-3, 4).l(7, 4).path;
        t.bubbleGleams[0] = Line(-19, -6).q(0, -31, 18, -8).path;
        t.bubbleGleams[1] = Line(-18, 8).q(-14, 18, 1, 19).path;
        t.bubbleGleams[2] = Line(1, 19).q(10, 19, 15, 12).path;
        t.bubbleGleams[3] = Line(15, 12).q(21, 4, 19, -3).path;
        t.bubbleGleams[4] = Line(-12, -8).q(-10, -13, -5, -14).path;
        t.bubbleSparkle = Line(0, -7).q(0, -1, 6, 0).q(0, 0, 0, 7).q(0, 1, -6, 0).q(0, -1, 0, -7).z().path;
        return t;
    }();
    return shapes;
}

}  // namespace

void Art::yarnBall(double angle) const {
    const double w = 2.4 * std::sin(angle);
    const Line strand = Line(10, 14).c(12, 21, 27, 22, 27, 14 + w).c(27, 7 + w, 18, 9 + w, 20, 15).q(22, 20, 29.7, 19);
    stroke(strand, ink, 4.6);
    stroke(strand, kYarnLight, 1.9);
    const ToyShapes& t = toyShapes();
    local(0, 0, angle, 1, 1, [&] {
        oval(0, 0, 21, 21, ink);
        oval(0, 0, 18.1, 18.1, kYarnLight);
        oval(-1.9, -2.1, 15.5, 15.5, kYarnMiddle);
        strokeKept(t.yarnWraps, kYarnDark, 2);
        fill(t.yarnMiddle, kYarnMiddle);
        strokeKept(t.yarnOver, kYarnDark, 2);
        strokeKept(t.yarnShine, 0xFFBBAA, 2.4);
        strokeKept(t.yarnGlint, 0xFFC0A8, 2);
        // The rim: a stroke 2.9 wide round the circle of radius 19.55.
        ring(*this, 21, 18.1, ink);
    });
}

void Art::ballToy() const {
    const ToyShapes& t = toyShapes();
    oval(0, 0, 21, 21, ink);
    oval(0, 0, 17.9, 17.9, 0x5070EC);
    oval(-1.5, -2.2, 15.3, 15.3, 0x57ACFF);
    g.clip(keptRing(18, 0, pixels(flatness)));
    fill(t.ballPatch, 0xFFD339);
    strokeKept(t.ballBands[0], 0xFFF6D9, 2.7);
    strokeKept(t.ballBands[1], 0xFFF6D9, 2.7);
    oval(-10, 2, 3, 3.4, 0xFBFFFC);
}

void Art::chestnut() const {
    const ToyShapes& t = toyShapes();
    fill(t.nut, 0x9E4024);
    oval(-3, -1, 13, 10, 0xCE5E2A);
    fill(t.nutCap, 0xFFC77C);
    for (const Point speck : {Point{-8, 8.32}, Point{0, 10}, Point{8, 8.32}}) oval(speck.x, speck.y, 1.2, 1.9, 0xD78A4D);
    strokeKept(t.nutShine, 0xFFD5A6, 3.5);
    strokeKept(t.nut, ink, 3.5);
}

void Art::leaf(double phase) const {
    // The strokes are made in the leaf's own frame and flattened with it, so their regions do
    // not change as it flattens: they are kept for each half octave of the frame's scale, which
    // the flattening moves every frame.
    const ToyShapes& t = toyShapes();
    local(32, 32, phase, 1, 0.9 + 0.1 * std::cos(2 * phase), [&] {
        fill(t.blade, 0x9CE655);
        fill(t.bladeShade, 0x41B87A);
        strokeShape(t.blade, ink, 3.5);
        strokeShape(t.stem, 0x1B4535, 2.9);
        strokeShape(t.vein, 0x1B4535, 2.4);
    });
}

const std::vector<GradientStop>& Art::soap() {
    static const std::vector<GradientStop> stops{
        {0, color(0xC4FBFF, 0.26)},
        {0.68, color(0x84DDFF, 0.6)},
        {1, color(0x94BCFF, 0.94)},
    };
    return stops;
}

void Art::bubble(double phase) const {
    static constexpr int gleams[] = {0xD4FBFF, 0x7FF6E9, 0xFFDE85, 0xFF9ECA, 0xFFFFFF};
    static constexpr double widths[] = {3.2, 3.8, 3.8, 3.8, 5.5};
    const ToyShapes& t = toyShapes();
    local(32, 32, 0, 1, 1, [&] {
        // The rim: a stroke 3 wide round the circle of radius 22.5.
        ring(*this, 24, 21, 0x254061);
        g.fillRadialGradient({0, 0}, 21.2, soap());
        // The highlights only wobble: a grown bubble keeps their scale, and their regions.
        local(0, 0, 0.18 * std::sin(2.2 * phase), 1, 1, [&] {
            for (int i = 0; i < 5; ++i) strokeKept(t.bubbleGleams[i], gleams[i], widths[i]);
            oval(-14, 0, 2, 2, 0xFFFFFF);
            oval(8, 12, 2.4, 1.8, 0xFFFFFF);
        });
        const double k = 0.93 + 0.19 * std::sin(3.7 * phase);
        local(10, -10, 0, k, k, [&] { fill(t.bubbleSparkle, 0xFFFFFF); });
    });
}

}  // namespace quillbox
