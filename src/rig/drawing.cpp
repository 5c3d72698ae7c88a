/*
 * Supplies the body shapes of the pet as plain points with y growing downwards: fixed key
 * drawings, and drawings computed from a Pose for the monkey's jump, climbing and falling. A
 * drawing can be blended into another with toward or turned to the other side with facing, which
 * itself ends in toward. Blending goes index by index, so an index must mean the same body point
 * in each drawing: outlines run from the face down to the base, and legs are hind then front of
 * one side, then hind and front of the other.
 */
#include "rig/drawing.h"

#include <cmath>

#include "model/math.h"
#include "rig/pose.h"
#include "rig/stretch.h"

namespace quillbox {
namespace {

Point mirrored(Point p) { return {-p.x, p.y}; }

template <std::size_t N>
std::array<Point, N> blend(const std::array<Point, N>& a, const std::array<Point, N>& b, double t) {
    // Pairs points by index alone; the shared N rules out arrays of different length, but not a
    // different order.
    std::array<Point, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = quillbox::toward(a[i], b[i], t);
    return out;
}

}  // namespace

Drawing Drawing::toward(const Drawing& other, double t) const {
    // The end cases return exact copies, so t outside 0 to 1 never extrapolates past either
    // drawing.
    if (t <= 0) return *this;
    if (t >= 1) return other;
    return {
        .face = quillbox::toward(face, other.face, t),
        .tilt = mix(tilt, other.tilt, t),
        .size = mix(size, other.size, t),
        .base = quillbox::toward(base, other.base, t),
        .left = blend(left, other.left, t),
        .right = blend(right, other.right, t),
        .roots = blend(roots, other.roots, t),
        .paws = blend(paws, other.paws, t),
        .tail = blend(tail, other.tail, t),
    };
}

// Takes x from -1 (as drawn) to 1 (fully mirrored). At x = 0 the blend weight is 0.5, midway
// between the drawing and its mirror image. The tilt changes sign because a reflection reverses
// rotation.
Drawing Drawing::facing(double x) const {
    if (x <= -1) return *this;
    Drawing m{.face = mirrored(face), .tilt = -tilt, .size = size, .base = mirrored(base)};
    for (std::size_t i = 0; i < 8; ++i) {
        // The outlines swap sides but keep their index order, so they still run from face to base.
        // In stride, right[0] at (13, 96) becomes left[0] at (-13, 96).
        m.left[i] = mirrored(right[i]);
        m.right[i] = mirrored(left[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) m.tail[i] = mirrored(tail[i]);
    // The two sides of the body change places: legs (0, 1) take the mirrored (2, 3).
    constexpr std::array<std::size_t, 4> swapped{2, 3, 0, 1};
    // Root and paw use the same swapped index, or a leg would join one side's root to the other
    // side's paw.
    for (std::size_t i = 0; i < 4; ++i) {
        m.roots[i] = mirrored(roots[swapped[i]]);
        m.paws[i] = mirrored(paws[swapped[i]]);
    }
    return toward(m, (x + 1) / 2);
}

// Maps an offset in the head's own axes to the drawing: rotated by tilt, scaled by size, then
// moved to the face. With y down, a positive tilt turns clockwise. In idle, (0, -10) lands near
// (-1.55, 66.01), a little right of the face centre.
Point Drawing::at(double dx, double dy) const {
    const double c = std::cos(tilt);
    const double s = std::sin(tilt);
    return face + Point{dx * c - dy * s, dx * s + dy * c} * size;
}

// Key drawings: fixed data.

const Drawing& Drawing::idle() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the other key drawings work the same way. This one is seen from the front, with legs
    // 0 and 1 on the left and 2 and 3 on the right.
    static const Drawing d{
        .face = {-2, 76}, .tilt = 0.045, .size = 1, .base = {0, 174},
        .left = {{{-45, 71}, {-47, 82}, {-48, 94}, {-51, 107}, {-57, 118}, {-52, 139}, {-47, 163}, {-33, 174}}},
        .right = {{{42, 71}, {46, 82}, {46, 94}, {49, 108}, {58, 118}, {53, 139}, {48, 163}, {34, 174}}},
        .roots = {{{-22, 155}, {-37, 105}, {22, 155}, {37, 105}}},
        .paws = {{{-25, 175}, {-50, 126}, {25, 175}, {50, 126}}},
        .tail = {{{37, 157}, {61, 169}, {74, 161}, {78, 146}}},
    };
    return d;
}

const Drawing& Drawing::hello() {
    // Paw 3 is the raised one: y 85 against 126 in idle, with its outline and root shifted along.
    static const Drawing d{
        .face = {3, 73}, .tilt = 0.212, .size = 1.02, .base = {0, 174},
        .left = {{{-40, 69}, {-43, 79}, {-43, 89}, {-45, 100}, {-58, 116}, {-50, 141}, {-43, 162}, {-34, 174}}},
        .right = {{{49, 80}, {54, 86}, {55, 97}, {57, 110}, {59, 118}, {55, 139}, {51, 162}, {34, 174}}},
        .roots = {{{-22, 155}, {-34, 102}, {22, 155}, {39, 112}}},
        .paws = {{{-24, 175}, {-52, 119}, {25, 175}, {63, 85}}},
        .tail = {{{37, 154}, {58, 170}, {70, 169}, {75, 154}}},
    };
    return d;
}

const Drawing& Drawing::sit() {
    // The face sits 20 lower than in idle, and the front paws (1 and 3) come in to x = -19 and 19,
    // between the hind ones.
    static const Drawing d{
        .face = {-3, 96}, .tilt = -0.045, .size = 1, .base = {0, 181},
        .left = {{{-41, 96}, {-49, 101}, {-48, 111}, {-48, 127}, {-54, 133}, {-54, 150}, {-54, 172}, {-39, 181}}},
        .right = {{{35, 92}, {46, 101}, {47, 114}, {48, 129}, {56, 131}, {56, 150}, {56, 172}, {39, 181}}},
        .roots = {{{-29, 162}, {-35, 120}, {29, 162}, {35, 120}}},
        .paws = {{{-43, 174}, {-19, 143}, {43, 174}, {19, 143}}},
        .tail = {{{41, 168}, {67, 181}, {82, 160}, {79, 145}}},
    };
    return d;
}

const Drawing& Drawing::stride() {
    // A side view heading left: the hind legs (0 and 2) are on the right and the front legs (1 and
    // 3) on the left. Paws 2 and 3 stand 2 units lower than 0 and 1.
    static const Drawing d{
        .face = {-28, 115}, .tilt = -0.052, .size = 0.9, .base = {0, 171},
        .left = {{{-67, 110}, {-68, 124}, {-65, 136}, {-62, 149}, {-56, 161}, {-43, 166}, {-32, 170}, {-17, 171}}},
        .right = {{{13, 96}, {25, 94}, {37, 99}, {52, 105}, {63, 117}, {63, 135}, {63, 162}, {43, 171}}},
        .roots = {{{30, 147}, {-30, 147}, {35, 145}, {-29, 145}}},
        .paws = {{{20, 172}, {-34, 172}, {38, 174}, {-16, 174}}},
        .tail = {{{47, 135}, {84, 133}, {61, 83}, {79, 83}}},
    };
    return d;
}

const Drawing& Drawing::monkeyStride() {
    // The base is 16 higher than in stride, but the paws keep the same heights, 172 and 174, so
    // the legs are longer and the ground stays put.
    static const Drawing d{
        .face = {-34, 106}, .tilt = -0.058, .size = 0.9, .base = {1, 155},
        .left = {{{-56, 103}, {-52, 115}, {-48, 127}, {-44, 139}, {-38, 146}, {-28, 151}, {-20, 155}, {-10, 155}}},
        .right = {{{13, 95}, {24, 95}, {35, 100}, {46, 105}, {53, 114}, {53, 125}, {53, 145}, {36, 155}}},
        .roots = {{{22, 130}, {-24, 116}, {31, 132}, {-17, 118}}},
        .paws = {{{20, 172}, {-40, 172}, {38, 174}, {-24, 174}}},
        .tail = {{{39, 126}, {74, 122}, {68, 94}, {78, 91}}},
    };
    return d;
}

const Drawing& Drawing::supper() {
    // The paws have the same x values as in stride, so a blend between the two lowers the head
    // without sliding the feet sideways.
    static const Drawing d{
        .face = {-43, 126}, .tilt = -0.16, .size = 0.86, .base = {0, 171},
        .left = {{{-77, 125}, {-78, 138}, {-73, 146}, {-68, 156}, {-59, 161}, {-46, 166}, {-34, 171}, {-19, 171}}},
        .right = {{{6, 103}, {21, 94}, {35, 97}, {50, 100}, {61, 118}, {60, 138}, {59, 160}, {39, 171}}},
        .roots = {{{28, 148}, {-35, 147}, {35, 145}, {-25, 146}}},
        .paws = {{{20, 170}, {-34, 170}, {38, 174}, {-16, 174}}},
        .tail = {{{45, 134}, {78, 133}, {64, 93}, {75, 92}}},
    };
    return d;
}

const Drawing& Drawing::rest() {
    static const Drawing d{
        .face = {-34, 133}, .tilt = 0.038, .size = 1, .base = {2, 183},
        .left = {{{-78, 132}, {-81, 145}, {-74, 155}, {-67, 165}, {-61, 178}, {-47, 181}, {-31, 183}, {-12, 183}}},
        .right = {{{13, 104}, {29, 98}, {44, 101}, {65, 105}, {76, 128}, {72, 150}, {68, 172}, {39, 183}}},
        .roots = {{{36, 150}, {-56, 155}, {49, 145}, {-20, 155}}},
        .paws = {{{42, 174}, {-68, 174}, {62, 174}, {-29, 174}}},
        .tail = {{{55, 139}, {85, 146}, {86, 105}, {71, 93}}},
    };
    return d;
}

const Drawing& Drawing::tucked() {
    // Shares the base height 183 with rest, while the paws draw in (paw 1 from x = -68 to -30) and
    // the tail ends low, at y 176, beside the body.
    static const Drawing d{
        .face = {-13, 130}, .tilt = -0.18, .size = 1, .base = {3, 183},
        .left = {{{-51, 128}, {-51, 135}, {-49, 144}, {-47, 156}, {-45, 170}, {-36, 176}, {-26, 183}, {-7, 183}}},
        .right = {{{33, 107}, {42, 110}, {48, 117}, {58, 128}, {59, 147}, {53, 160}, {47, 178}, {24, 183}}},
        .roots = {{{19, 152}, {-33, 149}, {30, 148}, {-6, 151}}},
        .paws = {{{23, 173}, {-30, 169}, {36, 173}, {-7, 171}}},
        .tail = {{{41, 133}, {69, 143}, {54, 177}, {37, 176}}},
    };
    return d;
}

const Drawing& Drawing::reach() {
    static const Drawing d{
        .face = {-36, 146}, .tilt = -0.115, .size = 1, .base = {-19, 174},
        .left = {{{-84, 143}, {-85, 154}, {-79, 162}, {-73, 170}, {-65, 173}, {-54, 174}, {-44, 175}, {-29, 174}}},
        .right = {{{5, 111}, {19, 85}, {39, 86}, {62, 87}, {72, 111}, {67, 133}, {62, 155}, {8, 174}}},
        .roots = {{{39, 129}, {-49, 158}, {51, 128}, {-22, 156}}},
        .paws = {{{31, 174}, {-80, 174}, {63, 174}, {-48, 174}}},
        .tail = {{{50, 116}, {86, 98}, {56, 58}, {78, 52}}},
    };
    return d;
}

const Drawing& Drawing::raised() {
    // The four paws are exactly those of reach. A blend between the two therefore keeps the feet
    // planted while the face rises from y 146 to 105; change one set and the other must follow.
    static const Drawing d{
        .face = {-43, 105}, .tilt = 0.43, .size = 1, .base = {-23, 165},
        .left = {{{-83, 99}, {-88, 117}, {-79, 131}, {-70, 145}, {-64, 150}, {-52, 157}, {-40, 164}, {-30, 165}}},
        .right = {{{8, 111}, {19, 92}, {36, 90}, {57, 88}, {68, 106}, {62, 130}, {56, 154}, {8, 165}}},
        .roots = {{{22, 129}, {-55, 141}, {39, 129}, {-29, 140}}},
        .paws = {{{31, 174}, {-80, 174}, {63, 174}, {-48, 174}}},
        .tail = {{{49, 112}, {80, 93}, {64, 44}, {83, 56}}},
    };
    return d;
}

const Drawing& Drawing::roll() {
    // Each paw lies above its root, so the legs point upwards. The tilt of -1.03 radians is about
    // 59 degrees anticlockwise.
    static const Drawing d{
        .face = {-39, 144}, .tilt = -1.03, .size = 1, .base = {4, 182},
        .left = {{{-60, 174}, {-46, 180}, {-35, 180}, {-26, 180}, {-22, 181}, {-16, 181}, {-10, 181}, {-6, 182}}},
        .right = {{{-7, 107}, {3, 107}, {21, 110}, {41, 114}, {58, 129}, {56, 148}, {54, 171}, {36, 182}}},
        .roots = {{{21, 142}, {-15, 127}, {32, 144}, {-7, 146}}},
        .paws = {{{25, 96}, {-12, 95}, {53, 114}, {0, 130}}},
        .tail = {{{37, 155}, {64, 184}, {79, 167}, {80, 150}}},
    };
    return d;
}

const Drawing& Drawing::spring() {
    // The hind paws trail to the right and the front paws reach left; the lowest is at y 154,
    // clear of the 174 of the standing drawings. The same holds for jump.
    static const Drawing d{
        .face = {-15, 102}, .tilt = 0.03, .size = 1, .base = {6, 161},
        .left = {{{-56, 104}, {-57, 115}, {-51, 126}, {-45, 137}, {-39, 147}, {-26, 154}, {-15, 160}, {-3, 161}}},
        .right = {{{33, 81}, {49, 86}, {60, 99}, {71, 112}, {72, 134}, {60, 148}, {48, 162}, {23, 161}}},
        .roots = {{{34, 133}, {-33, 128}, {46, 132}, {-27, 141}}},
        .paws = {{{72, 141}, {-74, 116}, {62, 154}, {-60, 146}}},
        .tail = {{{54, 116}, {82, 111}, {67, 80}, {84, 83}}},
    };
    return d;
}

const Drawing& Drawing::jump() {
    static const Drawing d{
        .face = {-38, 109}, .tilt = -0.11, .size = 0.83, .base = {0, 153},
        .left = {{{-72, 103}, {-74, 116}, {-69, 124}, {-64, 133}, {-56, 139}, {-47, 142}, {-32, 149}, {-12, 153}}},
        .right = {{{5, 84}, {23, 83}, {38, 91}, {53, 99}, {57, 110}, {55, 125}, {52, 145}, {29, 153}}},
        .roots = {{{32, 127}, {-42, 125}, {38, 126}, {-23, 136}}},
        .paws = {{{65, 144}, {-76, 136}, {53, 154}, {-52, 153}}},
        .tail = {{{43, 114}, {62, 109}, {72, 94}, {81, 104}}},
    };
    return d;
}

Drawing Drawing::monkeyJump(const Pose& pose) {
    const double p = pose.pitch;
    // The argument of ease runs from 0 at pitch -0.23 to 1 at pitch 0.21. With r at 1 the face is
    // 12 lower than with r at 0, and front paw 1 drops from y 50 to 112.
    const double r = ease((0.23 + p) / 0.44);
    // Depends on the size of the pitch, not its sign, and is tied to level flight. With s at 1 the
    // hind paws tuck in, from x 58 to 29 and from 47 to 20.
    const double s = 1 - ease(std::fabs(p) / 0.24);
    return {
        .face = {-21, 83 + 12 * r},
        .tilt = -0.08 + 0.16 * r,
        .size = 0.9,
        .base = {5, 147 - 7 * s},
        .left = {{{-58, 85}, {-52, 106}, {-47, 115}, {-41, 125}, {-34, 131}, {-26, 135}, {-12, 142}, {-4, 143}}},
        .right = {{{17, 82}, {28, 85}, {38, 91}, {48, 97}, {55, 107}, {54, 124}, {53, 139}, {30, 148 - 7 * s}}},
        .roots = {{{27, 114}, {-32, 101}, {32, 119}, {-13, 106}}},
        .paws = {{{58 - 29 * s, 115 + 21 * r},
                  {-81, 50 + 62 * r},
                  {47 - 27 * s, 154 - 16 * s},
                  {-57 - 9 * r, 126 + 31 * r - 14 * s}}},
        .tail = {{{38, 116}, {68, 132}, {77, 101}, {71, 86 - 19 * r}}},
    };
}

Drawing Drawing::climbing(const Pose& pose, bool monkey) {
    const double l = clamp(pose.air);
    const double b = pose.stride;
    // Weight of the gait. It fades as air grows and is 0 at air = 1, which removes the stride
    // terms below and leaves the spread airborne shape.
    const double c = (1 - l) * ease(pose.walk);
    const double m = clamp(pose.crouch);
    // One gait cycle is 2 pi of stride. This term runs twice per cycle for the up and down motion;
    // f and g run once, for the sideways sway.
    const double e = c * std::cos(2 * b + 0.53);
    const double f = -c * std::sin(b + 0.16);
    const double g = c * std::sin(b - 0.38);
    const double t = pose.t;

    Drawing d;
    if (monkey) {
        d.face = {8.4 * f, 85 + 7 * c * std::sin(2 * b - 0.35) + 6 * m - 9 * l};
        d.base = {-13 * c * std::sin(b - 0.6), 151 + 4 * c * std::sin(2 * b - 0.35) - 6 * m + 3 * l};
    } else {
        d.face = {4.2 * f, 70 - 3.8 * e - 0.8 * std::sin(2 * t) + 8 * m - 7 * l};
        d.base = {6.8 * g, 150 + 2.7 * e - 2 * m + 4 * l};
    }
    d.tilt = (monkey ? 0.16 : 0.104) * f;
    d.size = 0.96;
    // A waist point 44% of the way from face to base. The outlines hang from face, waist and base,
    // so they bend when those sway apart.
    const Point mid = d.face + (d.base - d.face) * 0.44;

    // Side -1 then +1, hind before front within a side: the gait's leg order.
    for (int i = 0; i < 4; ++i) {
        const double side = i < 2 ? -1 : 1;
        const bool hind = i % 2 == 0;
        const double stance = hind ? (monkey ? 0.49 : 0.56) : (monkey ? 0.64 : 0.58);
        const double offset = hind ? (monkey ? 0.31 : 0.36) : 0;
        // Half a cycle separates the two sides. For a non-monkey at stride 0.4, paws 0 to 3 have
        // phases of about 0.42, 0.06, 0.92 and 0.56; only paw 2 is past its stance (0.56 hind,
        // 0.58 front) and swinging.
        const double phase = frac(offset + (side > 0 ? 0.5 : 0) + b / (2 * pi));
        const double swing = clamp((phase - stance) / (1 - stance));
        // Is 0 at both ends of the swing and 1 where ease reaches 0.5, so a paw leaves and meets
        // the wall without a jump.
        const double hop = 4 * ease(swing) * (1 - ease(swing));
        // During stance the paw slides steadily along gripDirection, from -39 * stance to 39 *
        // stance at full gait; the ease term brings it back during the swing, so it is where it
        // began when phase wraps to 0. Note that x is subtracted below while y is added.
        const Point drift = pose.gripDirection * (78 * c * (phase - 0.5 * stance - ease(swing)));
        const double l0 = hind ? (monkey ? 15 : 13) : (monkey ? 10 : 8);
        const double l1 = hind ? (monkey ? 39 : 35) : (monkey ? 58 : 49);
        Point paw{side * (l1 + l0 * hop * c + (hind ? 6 * l : -14 * l)) - drift.x,
                  drift.y + (hind ? (monkey ? 142 : 143) : (monkey ? 42 : 54)) + (hind ? 16 * l - 9 * m : 6 * m - 22 * l)};
        if (monkey) {
            // Holds the monkey's longer reach within x -83 to 83 and y 16 or lower on the drawing.
            paw.x = clamp(paw.x, -83, 83);
            const double y = paw.y - (hind ? 14 * hop * c + 28 * l : 0);
            paw.y = y < 16 ? 16 : y;
        }
        d.paws[i] = paw;
        // Hind roots follow the base and front roots the face, so the legs stay attached as the
        // body sways.
        d.roots[i] = hind ? d.base + Point{23 * side, 3 * side * g - 24} : d.face + Point{28 * side, 3 * side * f + 13};
    }

    // The last term depends on time alone, so the tail keeps swaying when the gait weight is 0.
    const double reachL = 14 * l + 13.8 * c * std::sin(b - 1.96) + 3.8 * std::sin(2.1 * t);
    // The first two points follow the base, the last two have their own place. The tip rises as it
    // swings out: reachL = 10 puts it at (19, 178.4).
    d.tail = {{d.base + Point{-2 * g, -15},
               d.base + Point{-10 * g - 8, 4},
               {reachL - 12, 187 + 1.5 * e},
               {reachL + 9, 179 - 0.006 * (reachL * reachL)}}};

    d.left = {{d.face + Point{-42, -2}, mid + Point{-40, -18}, mid + Point{-39, -8}, mid + Point{-38, 2},
               d.base + Point{-51, -38 - 3 * g}, d.base + Point{-46, -22 - 3 * g}, d.base + Point{-42, -9 - 3 * g},
               d.base + Point{-26, 0}}};
    d.right = {{d.face + Point{42, -2}, mid + Point{40, -18}, mid + Point{39, -8}, mid + Point{38, 2},
                d.base + Point{51, -38 + 3 * g}, d.base + Point{46, -22 + 3 * g}, d.base + Point{42, -9 + 3 * g},
                d.base + Point{26, 0}}};
    return d;
}

Drawing Drawing::falling(const Pose& pose) {
    const double a = pose.swing;
    // A fast flutter that repeats about every 0.52 of t. It moves face and base in opposite
    // directions, so their vertical distance varies between 77 and 85.
    const double w = std::sin(12 * pose.t);
    const Point f{3 * a, 80 - 2 * w};
    const Point b{-6 * a, 161 + 2 * w};
    Drawing d{.face = f, .tilt = 0.18 * a - 0.055 * w, .size = 1, .base = b};
    d.roots = {{b + Point{-24, -23}, f + Point{-34, 19}, b + Point{24, -23}, f + Point{34, 19}}};
    // Diagonal legs move together: 0 and 3 against 1 and 2. With swing 0 and w = 1 the base is at
    // y 163, paw 0 at 160 and paw 2 at 168.
    d.paws = {{b + Point{-41 - 5 * a, 1 - 7 * a - 4 * w}, f + Point{-61 - 7 * a, -10 + 7 * a + 4 * w},
               b + Point{41 - 5 * a, 1 + 7 * a + 4 * w}, f + Point{61 - 7 * a, -10 - 7 * a - 4 * w}}};
    d.tail = {{b + Point{34, -28}, b + Point{66, -14}, {81 - 4 * a, 122}, {76 - 8 * a, 104 + 4 * w}}};
    // One side's outline; k is -1 for left and 1 for right. Four points follow the face and four
    // the base, so swing slants the body.
    const auto flank = [&](double k) {
        return std::array<Point, 8>{f + Point{43 * k, -3}, f + Point{46 * k, 6},  f + Point{46 * k, 17},
                                    f + Point{46 * k, 30}, b + Point{53 * k, -36}, b + Point{47 * k, -22},
                                    b + Point{41 * k, -8}, b + Point{27 * k, 0}};
    };
    d.left = flank(-1);
    d.right = flank(1);
    return d;
}

Stretch::Stretch(const Pose& pose) {
    const double sp = pose.stretchPhase;
    plant = ease(pose.stretch / 0.78);
    // The weights 0.43 and 0.57 add up to 1, so drive swells above a held level and sinks back
    // towards the end of the phase. A phase of 0 or less skips the opening ramp and uses a factor
    // of 1.
    drive = (0.43 * ease((sp - 0.19) / 0.29) * ease((1 - sp) / 0.37) + 0.57) * (sp > 0 ? ease((sp - 0.06) / 0.21) : 1);
    // Same shape as drive but later: its ramp spans phase 0.095 to 0.355 against 0.06 to 0.27, so
    // the lift follows the drive.
    lift = (0.29 * ease((sp - 0.25) / 0.31) * ease((1 - sp) / 0.24) + 0.71) * (sp > 0 ? ease((sp - 0.095) / 0.26) : 1);
}

}  // namespace quillbox
