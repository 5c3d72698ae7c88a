/*
 * Turns one pose into the finished figure: a silhouette, four legs and the hip and chest points.
 * Either Rig constructor ends in a Solver, which keeps its own copy of the pose and passes one
 * drawing and one leg array through a fixed chain of stages. Key drawings are blended first, the
 * blend is bent by gait and posture, and then head, tail and legs are placed. Climbing, falling,
 * spinning and a paw contact override that result, and body scale and screen limits come last. The
 * stages hand weights to each other through members, so their order matters. adjustedPaws() works
 * later, on a copy of a finished rig's legs.
 */
#include "rig/rig.h"

#include <algorithm>
#include <cmath>

#include "model/math.h"
#include "model/pet_skin.h"
#include "rig/gait.h"
#include "rig/stretch.h"

namespace quillbox {
namespace {

// Idle gestures (curling up, balancing, dizziness, the test paw, typing) yield to any stronger
// activity and to each other, in that priority.
void arbitrate(Pose& p, const Pose& given) {
    const Pose& g0 = given;
    const double busy = std::max({g0.walk, g0.onPaws, g0.meal, g0.roll, g0.wall, g0.air, g0.lift, g0.fall,
                                  g0.huntAir, g0.pounce, g0.whirlWeight});
    const double engaged = std::max({g0.stretch, g0.crawl, g0.wash, g0.paw, g0.hello, g0.upright, g0.huntReach});
    // The two groups multiply, so either one at 1 shuts the idle gestures off completely, while
    // walk 0.5 with wash 0.5 leaves them a quarter.
    const double g = (1 - clamp(engaged)) * (1 - clamp(busy));
    p.curlUp = g0.curlUp * g;
    // Sleep and the curl that passed the gate both hold back the gestures below. The curl itself
    // is not reduced by sleep.
    const double h = (1 - std::max(g0.nap, p.curlUp)) * g;
    p.balance = g0.balance * h;
    const double B = std::fabs(p.balance);
    p.dizzy = (1 - B) * h * g0.dizzy;
    // The strongest rival is subtracted, not the sum. With h = 1, balance 0.5 and full dizzy,
    // testPaw and typing, dizzy becomes 0.5, testPaw 0.5 and k 0.5.
    p.testPaw = (1 - std::max(B, p.dizzy)) * h * g0.testPaw;
    const double k = (1 - std::max({p.testPaw, B, p.dizzy})) * h;
    p.typing = g0.typing * k;
    // The strokes shrink by the same factor as typing, so the stroke-to-typing ratio that
    // buildLegs() takes is unchanged by the yielding.
    p.typeLeft = g0.typeLeft * k;
    p.typeRight = g0.typeRight * k;
    // Runs at the rate of the sin(7t) body sway used further down but 0.47 radians ahead of it, so
    // the dizzy head leads the body.
    const double s7 = std::sin(7 * g0.t + 0.47);
    p.turn = mix(g0.turn, g0.side, p.testPaw);
    // Dizziness is mixed in last and so outranks the test paw for yaw, nod and gaze; the facing
    // follows the test paw alone.
    p.yaw = mix(mix(g0.yaw, g0.side, p.testPaw), 0.77 * s7, p.dizzy);
    p.nod = mix(mix(g0.nod, 0.86, p.testPaw), -1, p.dizzy);
    p.gaze = toward(toward(g0.gaze, {g0.side, 0.68}, p.testPaw), {s7, -0.88}, p.dizzy);
}

class Solver {
public:
    Solver(const Pose& pose, double bodyScale, double bodyWidth, bool monkey, bool handFeed, bool dog)
        : p(pose), bodyScale(bodyScale), bodyWidth(bodyWidth), monkey(monkey), handFeed(handFeed), dog(dog) {}

    void solve();

    // Working copy of the pose; arbitrate() may rewrite it without touching the caller's.
    Pose p;
    Pose a;
    Drawing d;
    // Legs, roots and paws share one index order: 0 and 1 on the negative x side, 2 and 3 on the
    // positive, rear legs at even and front legs at odd indices.
    std::array<Leg, 4> legs{};
    Point hips;
    Point chest;

private:
    void sharedWeights();
    void blendChain();
    [[nodiscard]] Drawing lying() const;
    void lieFlat();
    void bendParameters();
    [[nodiscard]] Point bend(Point q) const;
    void bendSilhouette();
    void finishHead();
    void walkingContour();
    void finishTail();
    void buildLegs();
    void blendOverride(const Drawing& D, double w, bool climb);
    void whirlBody();
    void bodyScaleMap();
    [[nodiscard]] Point reshape(Point q) const;
    void floorAndCeiling();

    const double bodyScale;
    const double bodyWidth;
    const bool monkey;
    const bool handFeed;
    const bool dog;

    Gait gait;
    // Filled by sharedWeights() and read by nearly every later stage.
    double moving = 0, ground = 0, crawlW = 0, low = 0, strideW = 0, sitW = 0, breath = 0;

    // The bend's parameters.
    double sink = 0, rise = 0, swell = 0, slide = 0, drift = 0, lean = 0, lateral = 0, hunch = 0, slant = 0,
           pitchTurn = 0;
    std::array<Point, 8> unbentLeft{}, unbentRight{};
    Point headOffset;
    // How far the pet is lying without being rolled over. Set in finishHead() and used in
    // buildLegs() to choose between upright and lying paw targets.
    double lr = 0;
    // Set by bodyScaleMap(); reshape() leaves x unchanged while either is 0.
    double reshapeGrowth = 0, reshapeSettle = 0;
};

void Solver::solve() {
    // Idle gestures give way to each other and to stronger activity, judged on the given pose.
    if (p.typing > 0 || p.testPaw > 0 || p.curlUp > 0 || p.dizzy > 0 || p.balance != 0) {
        const Pose given = p;
        arbitrate(p, given);
    }

    // The spin goes into the stored pose a; the geometry below is built from p.
    a = p;
    if (p.whirlWeight > 0) {
        const double w = p.whirlWeight;
        a.turn = mix(p.turn, std::sin(p.whirl), w);
        a.yaw = mix(p.yaw, std::sin(p.whirl + 0.19), w);
        a.gaze.x = mix(p.gaze.x, std::sin(p.whirl + 0.42), w);
        // The stride is replaced, not mixed, as soon as the spin has any weight. A whole spin of 4
        // pi gives 16 pi, which is eight step cycles.
        a.stride = 4 * p.whirl;
        a.walk = mix(p.walk, 1, w);
    }

    // The pose's own gait when it has feet, else one solved for the geometry only.
    gait = p.gait.feet ? p.gait : Gait(p, true);

    // Has to come first: lying() needs crawlW, lieFlat() needs low, and the leg and tail stages
    // need strideW.
    sharedWeights();
    blendChain();
    lieFlat();
    bendParameters();
    // Kept after lieFlat() and before the bend, because walkingContour() later pulls the back
    // contour to these unbent points.
    unbentLeft = d.left;
    unbentRight = d.right;
    bendSilhouette();
    finishHead();
    walkingContour();
    finishTail();
    // Follows finishHead() because a washing paw aims at the final d.face, and because lr is set
    // there.
    buildLegs();
    // From here on each step blends over finished silhouette and legs, so a later one wins where
    // two have weight: a spin covers a fall, and a contact reshapes whatever is there.
    if (p.wall > 0) blendOverride(Drawing::climbing(p, monkey), p.wall, true);
    if (p.fall > 0) blendOverride(Drawing::falling(p), p.fall, false);
    if (p.whirlWeight > 0) whirlBody();
    if (p.contact) p.contact->apply(d, legs, p, dog, monkey);
    // Skipped at plain proportions because the map is not a pure scaling: even at 1 and 1 it would
    // still clamp the tail and the free toes.
    if (!(bodyScale == 1 && bodyWidth == 1)) bodyScaleMap();
    // Last, since any later movement of the toes could take them through the floor line again.
    floorAndCeiling();

    // Read from the finished drawing, so spin, contact and scaling are included. Index 2 is a rear
    // root and index 3 a front one; full stretch lifts the hips 18 points.
    hips = toward(d.roots[2], d.base, 0.17 * p.seated + 0.34 * p.roll) + Point{0, -18 * p.stretch};
    chest = toward(d.roots[3], d.face, 0.44);
}

void Solver::sharedWeights() {
    moving = std::max({p.walk, p.onPaws, p.meal, p.launchStance});
    // One of these at 1 is enough to take the pet off the ground, which also cancels the crawl.
    ground = clamp(1 - std::max({p.roll, p.air, p.wall, p.lift, p.fall, p.swat}));
    crawlW = ground * p.crawl;
    // Lying, stretching and crawling add up, so two at 0.6 already count as fully low.
    low = clamp(p.lie + p.stretch + crawlW);
    strideW = moving * (1 - low) * (1 - p.wall) * (1 - p.air) * (1 - p.lift);
    // A meal counts as moving, which suits a pet standing at its food. One fed by hand sits
    // instead, so at meal 1 its stride weight goes to 0.
    if (handFeed) strideW = strideW * (1 - p.meal);
    // The lying blend later keeps only 1 - low of the sitting share, and the division makes up for
    // it: seated 0.3 at low 0.5 gives 0.6, which ends as 0.3 when nothing is moving. The 0.001
    // prevents a division by zero at low 1.
    sitW = clamp(p.seated / std::max(1 - low, 0.001));
    breath = std::sin((1.9 - 0.55 * p.nap) * p.t);
}

// Each toward() keeps 1 - w of what was blended before, so the sequence is a priority list: a full
// sit hides the greeting, a full stride hides the sit, and lying, rolling and flying cover those
// in turn.
void Solver::blendChain() {
    // Key drawings reshaped for this pose.
    const double b = p.beckon;
    Drawing hello = Drawing::hello();
    hello.paws[3] = {63 + 4 * b, 85 - 3 * b};
    hello.face = {3 + 1.7 * b, 73 - 0.6 * b};
    hello.tilt = 0.212 + 0.043 * b;
    hello.right[2].x += 2 * b;
    Drawing sit = Drawing::sit();
    Drawing idle = Drawing::idle();
    if (monkey) {
        sit.face = {-5, 91};
        sit.tilt = -0.13;
        sit.base.y = 172;
        // One pass handles one side of the body: i is the rear leg and i + 1 the front leg next to
        // it.
        for (int i : {0, 2}) {
            const double s = i == 0 ? -1 : 1;
            sit.paws[i] = {44 * s, 172};
            sit.paws[i + 1] = {15 * s, 174};
            sit.roots[i + 1] = {27 * s, 115};
            idle.paws[i + 1] = {53 * s, 151};
        }
        hello.paws[1] = {-53, 144};
        hello.paws[3] = hello.paws[3] + Point{11, -16};
    }

    d = idle;
    d = d.toward(hello, p.hello);
    d = d.toward(sit, sitW);
    d = d.toward(monkey ? Drawing::monkeyStride() : Drawing::stride(), moving);

    if (p.meal > 0) {
        const double q = p.bite;
        Drawing meal;
        if (!handFeed) {
            meal = Drawing::supper();
            // Each bite dips the head 16 points, from y 126 to 142, and the near contour points
            // and the tail give way with it.
            meal.face = {-43 - 4.6 * q, 126 + 16 * q};
            meal.tilt = -0.16 - 0.18 * q;
            meal.left[0] = {-77 - 4 * q, 125 + 11 * q};
            meal.left[1] = meal.left[1] + Point{-4 * q, 9 * q};
            meal.left[2] = meal.left[2] + Point{-2 * q, 8 * q};
            meal.right[0].y += 8 * q;
            meal.right[1].y += 2 * q;
            meal.right[2].y -= 2 * q;
            meal.tail[1].y -= 4 * q;
            meal.tail[2].x += 4 * q;
        } else {
            // Starts from the sit drawing prepared above, so the monkey's changes to it carry over
            // into the meal.
            meal = sit;
            meal.face = {-9 - 5 * q, 89 + 10 * q};
            meal.tilt = -0.07 - 0.09 * q;
            meal.roots[1] = {-37, 120};
            meal.paws[1] = {-52, 165};
            meal.tail[2].y -= 5 * q;
        }
        d = d.toward(meal, p.meal);
    }

    // Lying: toward() leaves the drawing alone at weight 0, so the lying drawing is only built
    // when it shows.
    if (low > 0) d = d.toward(lying(), low);

    if (p.stretch > 0) {
        const Stretch st(p);
        Drawing S = Drawing::reach().toward(Drawing::raised(), st.drive);
        S.face = {-36 - 7 * st.lift, 146 - 41 * st.lift};
        S.tilt = mix(-0.115, 0.43, st.lift);
        // Saved before the blend so that the paws can follow the stretch's plant value while the
        // rest of the body follows p.stretch.
        const auto paws = d.paws;
        d = d.toward(S, p.stretch);
        for (int i = 0; i < 4; ++i) d.paws[i] = toward(paws[i], S.paws[i], st.plant);
    }

    {
        // Runs at any roll: the folded front paws and the hip roll move the paws and tail anyway.
        const double kick = p.kick;
        Drawing R2 = Drawing::roll();
        R2.tilt = -1.03 - 0.14 * kick;
        R2.paws[0].y += 9 * kick;
        R2.paws[2] = R2.paws[2] + Point{4 * kick, -13 * kick};
        R2.right[2] = {21 + 5 * kick, 110 - 3 * kick};
        const auto paws = d.paws;
        const auto tail = d.tail;
        d = d.toward(R2, p.roll);
        for (int i = 0; i < 4; ++i) {
            // Paws and tail replace what toward() gave them with their own timing. Front paws
            // reach their place when fold and roll are both 1 (0.36 + 0.64), rear paws go with the
            // hips, and the tail passes from hip timing at the root to rollTail at the tip.
            d.paws[i] = toward(paws[i], R2.paws[i], i % 2 == 1 ? 0.36 * p.fold + 0.64 * p.roll : p.rollHip);
            d.tail[i] = toward(tail[i], Drawing::roll().tail[i], mix(p.rollHip, p.rollTail, i / 3.0));
        }
    }

    if (p.air > 0) {
        Drawing J;
        if (monkey) {
            J = Drawing::monkeyJump(p);
        } else {
            J = Drawing::jump();
            // Largest in level flight and gone once the pitch reaches 0.36 either way, so the
            // extra paw movement shows around the top of the leap.
            const double e = 1 - ease(std::fabs(p.pitch) / 0.36);
            J.paws[0].y -= 8 * p.backKick + 15 * e;
            J.paws[2].y -= 6 * e;
            if (dog) {
                J.paws[1].x += 13 * e;
                J.paws[1].y += 10;
                J.paws[3].x -= 8;
                J.paws[2].x -= 13 * e;
            }
            J.paws[2].x += 10 * p.backKick;
            J.paws[1].y += 13 * p.pitch;
            J.paws[3].y += 18 * p.pitch;
        }
        d = d.toward(J, p.air);
    }

    if (monkey && p.pounce > 0) {
        // Squared so that the lift starts gently: half the pounce height raises the base by 6.25
        // of its 25 points.
        const double pp = p.pounce * p.pounce;
        d.base.y -= 25 * pp;
        d.roots[0].y -= 25 * pp;
        d.roots[2].y -= 25 * pp;
        // Contour points 4 to 7 rise by 6, 12, 18 and 24 points, so the lowest almost keeps up
        // with the base and the flank does not kink.
        for (int i = 4; i < 8; ++i) {
            d.left[i].y -= 6 * (i - 3) * pp;
            d.right[i].y -= 6 * (i - 3) * pp;
        }
        d.tail[0].y -= 17 * pp;
    }

    d = d.toward(Drawing::idle(), p.lift);
    // The blends above work in the left-facing frame of the key drawings, and this turns the
    // result. Whatever is blended in afterwards has to be turned first, as the tucked drawing is.
    d = d.facing(p.turn);

    if (p.curlUp > 0) {
        const double c = p.curlUp;
        d = d.toward(Drawing::tucked().facing(p.turn), c);
        // The rear paws step in one after the other: paw 0 lifts during the first half of the curl
        // and paw 2 during the second, each up to 5 points and back down at the end.
        d.paws[0].y -= 5 * std::sin(pi * clamp(2 * c));
        d.paws[2].y -= 5 * std::sin(pi * clamp(2 * c - 1));
    }
}

// Builds the low posture, still facing left because blendChain() turns it later. Sleep, perching,
// crawling and the hunt add offsets to the rest drawing, which do not show unless low is above 0.
Drawing Solver::lying() const {
    Drawing R = Drawing::rest();
    // Sleep and a near screen top both wrap the tail closer and are not added together.
    const double c = std::max(p.tight, p.nap);
    R.tail[1] = {85 - 3 * c, 146 + 11 * c};
    R.tail[2] = toward(R.tail[2], {89, 130}, c);
    R.tail[3] = toward(R.tail[3], {80, 117}, c);

    R.left[0].y += 7 * p.chin;
    R.left[1].y += 5 * p.chin;
    R.paws[1].y += -6 * p.tap + 4 * p.perch;
    R.paws[3].y += -13 * p.tap + 8 * p.perch;
    R.paws[1].x += 3 * p.chin;
    R.paws[3].x -= 2 * p.chin + 4 * p.tap;

    R.face = {-34, 133 + 12 * p.chin + 9 * (1 - p.chin) * p.tight - 3 * p.peek};
    R.tilt = 0.038 - 0.105 * p.chin;

    if (crawlW > 0) {
        // Runs at twice the crawl phase, so the shoulders dip twice per cycle, once for each front
        // step, while the tilt below swings once.
        const double a = std::sin(2 * p.crawlPhase - 0.62);
        const double b = std::sin(p.crawlPhase - 0.28);
        R.face = R.face + Point{(7 - 1.7 * a) * crawlW, (a - 5) * crawlW};
        R.tilt += (0.045 + 0.038 * b) * crawlW;
        for (int i = 0; i < 4; ++i) {
            R.left[i] = R.left[i] + Point{(8 - 2 * a) * crawlW, (1.6 * a - 4) * crawlW};
            R.right[i].y += (4 - 1.3 * a) * crawlW;
            // Multiplying by i holds the tail root still and widens the wave toward the tip; each
            // point runs 0.54 radians behind the one before.
            R.tail[i].y += (4 + 1.7 * std::sin(p.crawlPhase - 0.54 * i)) * i * crawlW;
        }
    }

    const double u = p.windup;
    const double v = p.wiggle;
    if (u > 0 || v != 0) {
        static constexpr Point crouchLine[7] = {{3, 96}, {17, 79}, {38, 79}, {59, 79}, {76, 105}, {72, 135}, {69, 168}};
        // The back sways fully while its ends follow by 0.3 and 0.46, which keeps them joined to
        // the head and the hind feet. The eighth contour point is left alone.
        static constexpr double follow[7] = {0.3, 1, 1, 1, 1, 1, 0.46};
        R.face = R.face + Point{-3 * u, 7 * u - 1.4 * v};
        for (int i = 0; i < 7; ++i) R.right[i] = toward(R.right[i], crouchLine[i], u) + Point{9 * v, 3 * v} * follow[i];
        // The two rear roots take the wiggle with opposite vertical signs, so one haunch rises
        // while the other drops.
        R.roots[0] = R.roots[0] + Point{9 * v, -14 * u + 4 * v};
        R.roots[2] = R.roots[2] + Point{9 * v, -14 * u - 4 * v};
        R.base.x = 2 + 4 * v;
        R.tail[0] = R.tail[0] + Point{9 * v, -18 * u};
        R.tail[1] = R.tail[1] + Point{5 * v + 3 * u, -16 * u};
        R.tail[2] = R.tail[2] + Point{2 * u + 4 * v, 8 * v - 13 * u};
        R.tail[3] = R.tail[3] + Point{5 * u - 10 * v, 7 * v - 37 * u};
    }

    if (p.huntReach > 0 || p.huntAir > 0 || p.search > 0 || p.probe > 0) {
        R.face = R.face + Point{-4 * p.probe - 6 * p.search + 5 * p.huntReach, 8 * p.search - 5 * p.probe};
        R.tilt -= 0.26 * p.search;
        R.tail[2].y -= 12 * p.search;
        R.tail[3].y -= 15 * p.search;
        // The front paws are put back after the spring blend, because buildLegs() aims them
        // through huntReach and huntSpot.
        const Point front1 = R.paws[1];
        const Point front3 = R.paws[3];
        R = R.toward(Drawing::spring(), p.huntAir);
        R.paws[1] = front1;
        R.paws[3] = front3;
    }

    R.face = R.face + Point{-3 * p.fish, 6 * p.fish};
    R.tilt -= 0.21 * p.fish;
    return R;
}

void Solver::lieFlat() {
    // The lying drawing is a profile. As the facing passes through the front view this weight
    // grows and swaps in a symmetric body seen from the front; in full profile it is 0 and nothing
    // changes.
    const double lieW =
        (1 - std::max({p.roll, p.air, p.lift, p.wall, p.fall, p.curlUp})) * ease(1 - std::fabs(p.turn)) * low;
    if (lieW <= 0) return;
    const double stretchLift = Stretch(p).lift;
    d.base.y = mix(d.base.y, 183, lieW);
    d.face.y += -6 * (1 - stretchLift) * lieW * p.stretch;
    // The right half of the outline from top to bottom; the left half uses the same points with x
    // negated.
    static constexpr Point flat[8] = {{49, 107}, {65, 108}, {73, 124}, {81, 140},
                                      {79, 153}, {73, 163}, {63, 180}, {38, 183}};
    for (int i = 0; i < 8; ++i) {
        // A stretch raises the upper outline by up to 9 points, fading downward: about 4 points at
        // y 140 and none from y 160, so the underside stays on the surface.
        const double dy = 9 * p.stretch * clamp((160 - flat[i].y) / 45);
        d.left[i] = toward(d.left[i], {-flat[i].x, flat[i].y - dy}, lieW);
        d.right[i] = toward(d.right[i], {flat[i].x, flat[i].y - dy}, lieW);
    }
    // Paws move in x alone and the tail in y alone; their other coordinate keeps what the blends
    // gave it.
    for (int i = 0; i < 4; ++i) {
        const double s = i < 2 ? -1 : 1;
        const bool even = i % 2 == 0;
        d.roots[i] = toward(d.roots[i], {s * (even ? 46 : 20), 150}, lieW);
        d.paws[i].x = mix(d.paws[i].x, s * (even ? 61 : 24), lieW);
        d.tail[i].y = mix(d.tail[i].y, 141, lieW);
    }
}

void Solver::bendParameters() {
    const double turn = p.turn, side = p.side, t = p.t;
    // Landing is a signed oscillation, so the sink can turn negative and lift the body on the
    // rebound.
    sink = 7 * std::fabs(p.edgeLean) + 4 * p.shift + 6 * p.prepare + 12 * p.landing + 13 * p.crouch;
    // The sink is already subtracted here, so rise alone drives the vertical movement in bend(). A
    // full crouch gives sink 13 and rise -13, which lowers the upper body 13 points.
    rise = 3 * p.reachUp + 4.2 * p.purr + 9 * p.arch + 12 * (0.63 * p.pounce + 0.7 * p.lift + p.upright) - sink +
           4 * p.lookUp;
    // The body widens as it sinks: a full crouch adds 0.0028 * (13 + 3.12), about 4.5 percent.
    swell = 1 + 0.009 * breath + 0.0028 * (sink - 0.24 * rise);
    slide = 0.78 * p.carry - 1.45 * p.transfer;
    drift = 3 * p.swing + 6 * p.sway + 4.6 * p.rub - (5 * p.prepare + 3 * p.hello) * turn;
    // Kept apart from lateral because finishHead() needs the lean without swat and drift.
    lean = 16 * p.edgeLean + 10 * p.testPaw * side + 4 * (p.typeLeft - p.typeRight) + 14 * std::sin(7 * t) * p.dizzy +
           16 * p.balance;
    lateral = lean + 6 * side * p.swat + drift;
    const double m = std::max(p.typeLeft, p.typeRight);
    // Positive values raise the body in bend(). While typing it sits 4 points lower between
    // strokes and 3 points higher at a full stroke.
    hunch = 3 * m + (13 - 4 * std::cos(7 * t)) * p.dizzy - 4 * (p.typing - m);
    slant = 0.05 * p.testPaw * side + 0.075 * (p.typeLeft - p.typeRight) + 0.1 * std::sin(7 * t) * p.dizzy +
            0.14 * p.balance;
    // Multiplied by the facing, so the rotation mirrors with the pet and vanishes in the front
    // view.
    pitchTurn = 0.33 * p.pitch * turn;
}

// One smooth deformation of the body: bob and twist from the gait, breathing, rising and
// sinking, the sideways lean and the typing hunch.
Point Solver::bend(Point q) const {
    const double x = q.x, y = q.y, turn = p.turn;
    // Height above y 176. Points at or below that line get 0 from all four ramps, so the gait,
    // lean and breathing leave them in place, while U reaches 1 at y 73.
    const double k = 176 - y;
    const double U = clamp(k / 103);
    const double R = ease(k / 45);
    const double P = ease(k / 55);
    const double Q = ease(k / 66);
    // Runs from 0 at the hind end to 1 at the head end along the facing. Multiplying x by turn
    // makes this hold for both directions.
    const double M = ease((turn * x + 40) / 78);
    // Blends hip movement into shoulder movement; the lumbar term vanishes at both ends and peaks
    // at 0.3125 in the middle.
    const double N = mix(mix(gait.pelvis, gait.shoulders, M), gait.lumbar, 1.25 * M * (1 - M));
    const double O = mix(gait.hipTurn, gait.ribTurn, M);
    // The last term pairs with pitchTurn * x in bentY: together they are a small-angle rotation
    // about the point (0, 119).
    const double bentX = swell * x + slide + U * lateral +
                         R * ((0.75 * gait.haunch * (1 - M) + 3.45 * O) * turn + M * p.shoulderLead) -
                         pitchTurn * (y - 119);
    // Since y points down, rise is subtracted. Breathing has its full height from about y 133
    // upward.
    const double bentY = y - rise * U - 1.35 * std::min(2.4 * U, 1.0) * breath + P * N + pitchTurn * x +
                         Q * (slant * x - hunch);
    return {bentX, bentY};
}

void Solver::bendSilhouette() {
    // The paws are deliberately absent from this list: buildLegs() needs them unbent and bends
    // them itself where they are not planted.
    d.face = bend(d.face);
    d.base = bend(d.base);
    for (Point& q : d.left) q = bend(q);
    for (Point& q : d.right) q = bend(q);
    for (Point& q : d.roots) q = bend(q);
    for (Point& q : d.tail) q = bend(q);
}

void Solver::finishHead() {
    const double turn = p.turn, side = p.side, t = p.t;

    // Swat.
    if (p.swat > 0) {
        const double sp = p.swatPhase;
        // The sign changes during the swat: the tilt goes from 0.18 toward the struck side to 0.10
        // away from it, and the tail terms below reverse in the same way.
        d.tilt = d.tilt + (0.18 - 0.28 * sp) * side * p.swat;
        d.face = d.face + Point{-3 * side * p.swat, -3 * std::sin(pi * sp) * p.swat};
        d.tail[2].y += (9 - 14 * sp) * p.swat;
        d.tail[3].y += (15 - 23 * sp) * p.swat;
    }

    // Head aim; lying on the side damps it.
    lr = (1 - p.roll) * p.lie;
    const double kb = monkey ? 0.38 : 0.74;
    // Gathered separately because the neck has to take over part of the same offset below.
    Point L{3.2 * p.yaw * (1 - 0.56 * lr) + 3 * p.rub + 0.32 * p.shoulderLead - 1.7 * turn * gait.ribTurn +
                (0.26 * lean - 15 * p.testPaw * side) * lr - 2 * side * p.lookUp,
            (1.9 * p.sniff + 2.1 * p.nod) * (1 - 0.56 * lr) - 4 * p.purr +
                (p.headBob - gait.shoulders) * kb * strideW - lr * (10 * p.testPaw + 6 * p.dizzy + 8 * p.typing) -
                4 * p.lookUp};
    if (monkey) L = L + Point{-6 * turn * p.ballGrip, -10 * p.ballGrip};
    d.tilt = d.tilt - (0.085 * p.lookUp + 0.045 * p.reachUp) * side;
    L = L + Point{9 * p.edgeLean, 6 * std::fabs(p.edgeLean)};
    d.tilt = d.tilt + 0.15 * p.edgeLean;
    if (lean != 0) {
        // A leaning pet keeps its head inside x = +-46.
        const double X = d.face.x + L.x;
        // The limit fades in over the first 4 points of lean, so a beginning lean does not make
        // the head jump. With X at 60 and a lean of 4 or more, the head is pulled back by 14.
        L.x = L.x + ease(std::fabs(lean) / 4) * (clamp(X, -46, 46) - X);
    }
    d.face = d.face + L + Point{3 * p.rub * p.nuzzle, -6 * p.nuzzle};
    // pitchTurn is the angle bend() used for the body, so the head turns along with it.
    d.tilt = d.tilt + 0.17 * p.rub + pitchTurn + 0.062 * p.yaw - 0.11 * p.sway - 0.16 * p.swing +
             (0.007 * p.headBob * strideW + 0.047 * gait.ribTurn) * turn + 0.24 * p.balance +
             0.31 * p.dizzy * std::sin(7 * t - 0.42) + 0.083 * (p.typeLeft - p.typeRight) + 0.09 * p.testPaw * side;
    headOffset = L;

    // The neck: the top of both contours follows the head.
    for (int i = 0; i < 3; ++i) {
        // Weights 0.85, 0.52 and 0.19, so the head's movement dies out before the fourth contour
        // point.
        const double w = 0.85 - 0.33 * i;
        d.left[i] = d.left[i] + L * w;
        d.right[i] = d.right[i] + L * w;
    }

    // Seated chest: the contours' top points close in under the cheeks.
    const double w = (1 - p.curlUp) * (1 - moving) * std::min(1 - low, p.seated);
    if (w > 0) {
        // Placed relative to the head, so this has to follow the changes to d.face and d.tilt.
        d.left[0] = toward(d.left[0], d.at(-38, -2), w);
        d.right[0] = toward(d.right[0], d.at(38, -2), w);
    }
}

void Solver::walkingContour() {
    // Hips against ribs: zero when both turn together, so the offsets using it show the twist in
    // the trunk alone.
    const double twist = gait.hipTurn - gait.ribTurn;
    const Point G[6] = {
        {-1.65 * gait.blade, 1.05 * gait.shoulders - 0.21 * gait.withers},
        {-0.38 * gait.blade, 0.21 * gait.shoulders},
        {-0.54 * gait.haunch, 0.63 * gait.pelvis},
        {0.6 * twist, 1.05 * gait.pelvis - 0.14 * gait.shoulders},
        {1.85 * twist, 0.44 * gait.pelvis},
        {1.32 * twist, 0.28 * gait.pelvis},
    };
    // Chooses the contour that forms the back. Facing left at full stride gives the right one
    // weight 1 and the left one 0; the front view gives both a half.
    const double rightW = (1 - p.turn) * strideW / 2;
    const double leftW = (1 + p.turn) * strideW / 2;
    for (int i = 0; i < 6; ++i) {
        // At full weight this discards both the bend and the neck shift for these six points and
        // leaves the gait offsets in their place. The last two points keep the bend.
        d.right[i] = toward(d.right[i], unbentRight[i] + G[i] - Point{0, 0.22 * breath}, rightW);
        // G is written for the right contour, so its x is negated here.
        d.left[i] = toward(d.left[i], unbentLeft[i] + Point{-G[i].x, G[i].y - 0.22 * breath}, leftW);
    }
}

void Solver::finishTail() {
    const double turn = p.turn, t = p.t;
    auto& tail = d.tail;
    tail[0].y += 0.35 * gait.pelvis;
    // A purring pet curls its tail up.
    const double r = (1 - p.tight) * p.purr;
    tail[1].y -= 6 * r;
    tail[2].y -= 13 * r;
    tail[3].y -= (22 + 5 * std::sin(9 * t)) * r;

    // At full stride 13 percent of the idle wag is left and the gait moves the tail instead. Deep
    // sleep removes the faster sine and keeps a third of the breathing part.
    const double wag = 7 * p.tap + (1 - 0.87 * strideW) * ((3 - 2 * p.nap) * breath +
                                                        6 * std::sin(2.1 * t - 0.43) * clamp(1 - p.nap - p.air));
    tail[1].y = tail[1].y + gait.tailBase - 0.39 * turn * p.rootSwing;
    tail[2].y = tail[2].y + gait.tailEnd + 0.55 * wag - 0.39 * turn * p.tipSwing;
    tail[3].y = tail[3].y + gait.tailEnd + wag - 0.46 * turn * p.tipSwing;

    // The tail trails a turn by the lagged facing.
    tail[2].x = tail[2].x + 17 * (turn - p.tailLag) - 0.52 * p.tipSwing * strideW;
    // If the facing has swung from -1 to 1 while tailLag is still -1, the tip is held 52 points
    // and the point before it 34 points back toward the old side.
    tail[3].x = tail[3].x + 26 * (turn - p.tailLag) + 0.84 * p.tipSwing;

    const double q = 14 * p.testPaw * p.side + 7 * (p.typeLeft - p.typeRight) + 13 * std::sin(7 * t) * p.dizzy +
                     18 * p.balance;
    tail[2].y += 0.46 * turn * q;
    tail[3].y = tail[3].y + turn * q - 8 * p.typing;

    // The root is left out because it must stay on the body. The limits keep the rest inside the
    // drawing cell.
    for (int i = 1; i < 4; ++i) {
        tail[i].x = clamp(tail[i].x, -87, 87);
        tail[i].y = clamp(tail[i].y, 17, 175);
    }
}

// Each toe starts from the blended paw and goes through a series of weighted targets, where a
// later target outranks an earlier one. Root, heel, load and floor weight are then derived from
// the final toe, so a new gesture target belongs before the toe is clamped.
void Solver::buildLegs() {
    const double turn = p.turn, side = p.side, t = p.t;
    const Stretch st(p);
    const double plantF = st.plant, driveF = st.drive;
    const double slideF = monkey ? 0.16 : 0.42;
    const double mw = (1 - std::max(crawlW, p.meal)) * strideW;
    // Dereferenced without a test: solve() takes the pose's own gait when it has feet and relies
    // on the one it solves otherwise to have them.
    const std::array<Contact, 4>& feet = *gait.feet;

    for (int i = 0; i < 4; ++i) {
        const Contact& f = feet[i];
        const bool rear = f.rear;
        const bool front = !rear;
        const double fs = f.side;
        const double travel = f.travel;
        double liftC, rollC, weightC;
        // A foot the gait has placed brings final values. Otherwise lift and roll fade with the
        // walk, and the weight goes to 1 so that a standing foot carries fully.
        if (f.placedX) {
            liftC = f.lift;
            rollC = f.roll;
            weightC = f.weight;
        } else {
            liftC = f.lift * p.walk;
            rollC = f.roll * p.walk;
            weightC = mix(1, f.weight, p.walk);
        }

        // The greeting goes to the front paw opposite the facing: at turn -1 the right paw gets
        // the full weight and the left none, and the front view gives each a half.
        const double helloW = front ? clamp((1 - turn * fs) / 2) * p.hello : 0;
        const bool pawSide = front && side * fs > 0;
        const double pawW = pawSide ? p.paw : 0;

        // A planted paw keeps its unbent place.
        const Point P0 = d.paws[i];
        const double plantW = front ? plantF : clamp(1 - p.wall - p.air - p.lift - p.rollHip);
        Point toe = toward(bend(P0), P0, plantW);
        // Grows into the leg's pad value. Rolling adds nothing below roll 0.46 and is complete at
        // 0.96.
        double raise = std::max({helloW, pawW, ease(2 * p.roll - 0.92) * (front ? 0.93 : 0.74)});

        double footX;
        if (rear) {
            toe = toward(toe, {20 * fs + 10 * p.swing, 180 - 4 * fs * p.swing}, p.lift);
            // Standing feet are set behind the centre line by 29 points along the facing; front
            // feet are set 25 ahead in the same way. Multiplying by turn mirrors the stance.
            footX = f.placedX ? *f.placedX : mix(9 * fs - 29 * turn, (-2.3 * p.run - 31 + travel) * turn, p.walk);
        } else {
            if (monkey) raise = std::max(raise, p.air);
            toe = toward(toe, {61 * fs + 7 * p.sway, 54 - 11 * fs * p.sway}, p.upright);
            toe = toward(toe, {49 * fs + 7 * p.swing, 137 + 5 * fs * p.swing}, p.lift);
            toe = toward(toe, {76 * fs, 86 + 15 * p.gaze.y}, pawW);
            // The left paw does the washing and the other follows by a third. A wipe carries the
            // paw from 24 points below the face centre to 5 above it.
            toe = toward(toe, d.face + Point{(22 - 10 * p.wipe) * fs, 24 - 29 * p.wipe}, (fs < 0 ? 1 : 0.33) * p.wash);
            // The offset of 1.57 * fs puts the two paws half a cycle apart, so one lifts while the
            // other presses.
            const double knead = (0.5 * std::sin(10 * t + 1.57 * fs) + 0.5) * p.purr;
            toe = toe + Point{-3 * fs * knead, -7 * knead};
            raise = std::max(raise, p.upright);
            footX = f.placedX ? *f.placedX : mix(9 * fs + 25 * turn, (3.6 * p.run + 31 + travel) * turn, p.walk);
        }

        // Walking: the front view spreads the feet sideways, the profile places them along the step.
        {
            const double x = mix((rear ? 33 : 17) * fs, footX, ease(std::fabs(turn) / 0.86));
            // The foot with fs below 0 stands 4.6 points higher whatever the facing; its smaller
            // belly pull and leg width below belong to the same depth effect.
            const double y = (fs < 0 ? 169.4 : 174) - (2.1 * p.run + (rear ? 10.5 : 12.8)) * liftC;
            toe = toward(toe, {x, y}, strideW);
        }
        if (monkey && mw > 0) {
            toe.x += (rear ? -2 : 10) * turn * mw;
            toe.y -= (rear ? 3 : 4) * liftC * mw;
        }
        if (crawlW > 0) {
            const double floorY = fs < 0 ? 172 : 174;
            // The forward distance is multiplied by turn, so front feet land ahead and rear feet
            // behind for either facing.
            const Point target = front ? Point{(travel + 63 + 2 * fs) * turn, floorY - 7 * liftC}
                                       : Point{(travel - 48 + 4 * fs) * turn, floorY - 3 * liftC};
            toe = toward(toe, target, crawlW);
        }

        if (front) {
            const double ts = turn * fs;
            if (p.huntReach > 0) {
                // At full reach and height in profile the paws are 14 points apart in x and 40 in
                // y, and a clasp closes them to 6 and 20. Near the ground both aim at fixed points
                // in front.
                const double hx = mix(65 + 11 * ts, p.huntSpot.x + (3 + 4 * (1 - p.clasp)) * ts, p.huntAir);
                const double hy = mix(170 - 4 * ts, p.huntSpot.y - (10 + 10 * (1 - p.clasp)) * ts, p.huntAir);
                toe = toward(toe, {hx * turn, hy}, p.huntReach);
                raise = std::max(raise, (0.96 - 0.4 * p.clasp) * p.huntReach * p.huntAir);
            }
            // Fishing and probing use different front paws, so they cannot compete for one toe. In
            // the exact front view ts is 0 and neither acts.
            if (ts < 0 && p.fish > 0) toe = toward(toe, {p.fishX * turn, 185}, p.fish);
            if (ts > 0 && p.probe > 0) toe = toward(toe, {81 * turn, 154}, p.probe);
        }

        if (p.swat > 0 || p.pounce > 0) {
            const double sp = p.swatPhase;
            if (pawSide) {
                // The striking paw moves inward from x 72 to 54 while the sine lifts it along an
                // arc, about 35 points higher at the middle.
                toe = toward(toe, {(72 - 18 * sp) * fs, 73 - 31 * std::sin(pi * sp) - 9 * sp}, p.swat);
                raise = std::max(raise, p.swat);
                if (monkey) toe = toward(toe, {(81 - 16 * sp) * fs, 54 - 31 * std::sin(pi * sp)}, p.swat);
            } else if (rear) {
                // The rear legs tuck unevenly: 3 points up on the side of the swat and 11 on the
                // other.
                toe = toe + Point{5 * fs * p.pounce, (4 * side * fs - 7) * p.pounce};
                if (monkey) toe = toward(toe, {38 * fs, 154 + 5 * fs * side}, p.pounce * p.pounce);
            } else {
                toe = toward(toe, {49 * fs, 112 + 8 * sp}, p.swat);
                if (monkey) toe = toward(toe, {65 * fs, 126 - 13 * sp}, p.pounce);
            }
        }

        double keyW = 0;
        if (front) {
            if (p.typing > 0) {
                // The share of a full stroke, independent of how far typing has faded in. It lifts
                // this paw from y 174 to 139 when upright, or to 155 when lying.
                keyW = clamp((fs < 0 ? p.typeLeft : p.typeRight) / std::max(p.typing, 0.001));
                toe = toward(toe,
                               {mix((27 + 26 * keyW) * fs, 17 * fs + (54 + 8 * keyW) * turn, lr),
                                174 - (35 - 16 * lr) * keyW},
                               p.typing);
            }
            if (pawSide && p.reachUp > 0) {
                toe = toward(toe, {66 * fs, 59}, p.reachUp);
                toe.x += 8 * fs * std::sin(pi * p.reachUp);
                raise = std::max(raise, ease((p.reachUp - 0.14) / 0.7));
            }
            if (p.balance != 0) {
                // The signed value sets the targets and its size the weight. At balance 1 the
                // upright paws go to y 155 on the right and 91 on the left, one arm down and one
                // up.
                const double b = p.balance;
                const double bs = b * fs;
                toe = toward(toe, toward({(69 - 6 * bs) * fs, 123 + 32 * bs}, {19 * fs + 55 * turn, 157 + 16 * bs}, lr),
                               std::fabs(b));
            }
            if (p.testPaw > 0) {
                const double tp = p.testPaw;
                if (pawSide) {
                    toe = toward(toe, {82 * fs, 164}, tp);
                    // The sine is zero at both ends, so the paw is carried over an arc and still
                    // ends at its target. The ball grip and the sweep do the same.
                    toe.y -= (19 - 8 * lr) * std::sin(pi * tp);
                } else {
                    toe = toward(toe, {32 * fs, 174}, (1 - lr) * tp);
                }
            }
            if (p.dizzy > 0) {
                const double dz = p.dizzy;
                toe = toward(toe, {67 * fs - 5 * std::sin(7 * t) * dz, 126 + 17 * fs * std::sin(7 * t) * dz},
                               (1 - lr) * dz);
            }
            if (p.backswing > 0 && p.sweepSide * fs > 0) toe = toward(toe, {24 * turn, 149}, p.backswing);
            if (p.sweep > 0) {
                if (p.sweepSide * fs > 0) {
                    toe = toward(toe, {(74 + 8 * p.sweepArc) * turn, 162 + 6 * p.sweepArc}, p.sweep);
                    toe.y -= (7 + 3 * p.sweepArc) * std::sin(pi * p.sweep);
                } else {
                    toe = toward(toe, {37 * turn, 174}, 0.47 * p.sweep);
                }
            }
            if (p.ballGrip > 0) {
                toe = toward(toe, {12.5 * fs + p.ballX, 149 + 1.8 * turn * fs}, p.ballGrip);
                toe.y -= 19 * std::sin(pi * p.ballGrip);
            }
            if (handFeed && p.meal > 0) {
                const Point c = p.fruitCenter();
                const bool near = turn * fs > 0;
                // The near paw has arrived by meal 0.46, while the other uses the same ramp as
                // Pose::fruitLift() and so joins as the fruit goes up.
                const double e = near ? ease(p.meal / 0.46) : ease((p.meal - 0.38) / 0.62);
                const Point target = near ? c + Point{19 * fs, 12} : c + Point{16 * fs, 14};
                toe = toward(toe, target, e);
                raise = std::max(raise, e);
            }
        }

        toe.x = clamp(toe.x, -84, 84);
        toe.y = std::min(toe.y, 185.0);

        // Root.
        Point root = d.roots[i];
        // The shoulder or hip slides part of the way with the stepping foot.
        root.x = mix(root.x, toe.x, slideF * strideW);
        if (front && p.typing > 0)
            root = toward(root, {mix(34 * fs, 14 * fs + 37 * turn, lr), 132 + 10 * lr - 6 * keyW}, p.typing);
        if (pawSide && p.testPaw > 0) root = toward(root, {46 * fs, 137 + 12 * lr}, p.testPaw);
        if (pawSide && p.reachUp > 0) root = toward(root, {38 * fs, 92}, p.reachUp);
        if (front && p.sweepSide * fs > 0 && p.sweep > 0) root = toward(root, {42 * turn, 144}, p.sweep);
        if (front && p.ballGrip > 0) root = toward(root, {7 * fs + 39 * turn, 139}, p.ballGrip);
        // One-sided gestures store their root in the silhouette. Otherwise the drawing takes it
        // over by the sweep or ball weight, so a plain walking slide stays in the leg alone.
        if ((front && p.typing > 0) || (pawSide && p.testPaw > 0) || (pawSide && p.reachUp > 0)) {
            d.roots[i] = root;
        } else {
            d.roots[i] = toward(d.roots[i], root, std::max(p.sweep, p.ballGrip));
        }

        // Belly: a foot reaching far out pulls the lower contour with it.
        double bk = ease((std::fabs(toe.x) - 32) / 28) * strideW * weightC;
        // The pull starts at 32 points from the centre line and is complete at 60.
        if (fs < 0) bk = bk * 0.56;
        // Decided by where the toe is, not by fs, because in profile both feet of a pair can be on
        // the same side.
        if (toe.x < 0) {
            d.left[4].x -= 3 * bk;
            d.left[5].x -= 4 * bk;
        } else {
            d.right[5].x += 1.8 * bk;
            d.right[6].x += 3 * bk;
            d.right[6].y += 2 * bk;
        }

        // The strongest gesture holding this paw up; it cancels the floor weight below even if
        // floorW is high.
        const double hold = std::max({front ? p.typing * keyW : 0, pawSide ? p.testPaw : 0,
                                      front ? std::fabs(p.balance) : 0, pawSide ? p.reachUp : 0,
                                      front ? p.ballGrip : 0});
        const double floorW = std::max({plantW, strideW, crawlW, (1 - p.perch) * lr, front ? (1 - keyW) * p.typing : 0});
        const double load = strideW > 0.99999
                                ? weightC
                                : std::max(front ? (1 - keyW) * p.typing : 0, mix(driveF * plantF, weightC, crawlW));

        // Heel.
        const double r = clamp(length(toe - root) / 30);
        // The sideways bend shrinks with the leg: full from 30 points between root and toe, half
        // at 15, none when they coincide. B replaces it while walking or crawling.
        const Point A = Point{(rear ? 4 : 11) * fs * r, 4 * r} * (1 - 0.74 * driveF * plantF);
        const Point B{(rear ? -5 : -4) * turn - 6 * turn * rollC, 2 * rollC};
        Point off = toward(A, B, strideW + crawlW);
        off = toward(off, {-3 * turn, 7 - 5 * turn * fs}, front ? p.huntReach : 0);
        off = toward(off, {0, 6}, pawSide ? p.testPaw : 0);
        // bodyScaleMap() moves the heel by the same split, 0.47 of the root's shift and 0.53 of
        // the toe's, so the bend of the leg survives scaling.
        Point heel = root + (toe - root) * 0.53 + off;
        if (monkey) {
            heel.x += (rear ? 7 * liftC + 12 : -6 - 4 * liftC) * turn * mw;
            heel.y -= (rear ? 4 : 2) * liftC * mw;
            heel.x += rear ? 18 * turn * p.air + 6 * fs * p.pounce : -9 * turn * p.air + 14 * fs * p.pounce;
            heel.y -= rear ? 11 * p.air + 7 * p.pounce : 0;
        }

        // The floor weight is a product, so a play jump, a hunting pounce or a held paw at 1 frees
        // the paw. bodyScaleMap() and floorAndCeiling() both read it.
        legs[i] = Leg{
            .rear = rear,
            .root = root,
            .heel = heel,
            .toe = toe,
            .load = load,
            .width = mix(rear ? 13.3 : 11.5, 1.18 * weightC + (fs < 0 ? 9.35 : 11.6), strideW),
            .pad = raise,
            .floor = floorW * (1 - p.pounce) * (1 - p.huntAir) * (1 - hold),
            .curl = -0.48 * turn * rollC * (strideW + crawlW),
        };
    }
}

// Climbing (climb) or falling: silhouette and legs blend toward D by w.
void Solver::blendOverride(const Drawing& D, double w, bool climb) {
    d = d.toward(D, w);
    for (int i = 0; i < 4; ++i) {
        Leg& leg = legs[i];
        const double s = i < 2 ? -1 : 1;
        // The key drawings have no heel, so one is set 56 percent down the leg and then pushed
        // outward by s.
        Point H = D.roots[i] + (D.paws[i] - D.roots[i]) * 0.56;
        if (leg.rear) {
            if (climb) {
                H = H + Point{9 * s, 0};
                if (monkey) {
                    // A rear paw drawn high folds its leg: the extra bend is 0 at y 156 and full
                    // at y 124. For a front paw below, it grows the other way, as the paw comes
                    // down from y 23 to 63.
                    const double c = clamp((156 - D.paws[i].y) / 32);
                    H = H + Point{s * (7 * c + 6), -10 * c};
                }
            } else {
                H = H + Point{9 * s, 4};
            }
        } else {
            if (climb) {
                H = H + Point{12 * s, 0};
                if (monkey) {
                    const double c = clamp((D.paws[i].y - 23) / 40);
                    H = H + Point{s * (9 * c + 14), 12 * c};
                }
            } else {
                H = H + Point{12 * s, 4};
            }
        }
        leg.root = toward(leg.root, D.roots[i], w);
        leg.heel = toward(leg.heel, H, w);
        leg.toe = toward(leg.toe, D.paws[i], w);
        leg.width = mix(leg.width, leg.rear ? 12.4 : 10.8, w);
        leg.pad = mix(leg.pad, climb ? 0 : 1, w);
        // Nothing carries weight on a wall or in a fall, so load, floor and curl fade out.
        leg.load = leg.load * (1 - w);
        leg.floor = leg.floor * (1 - w);
        leg.curl = leg.curl * (1 - w);
    }
}

// A spin on the spot: the profile body turns with the angle while the legs step round.
void Solver::whirlBody() {
    const double ww = p.whirlWeight;
    const double wh = p.whirl;
    // Angle 0 is the front view, a quarter turn the right profile and a half turn the back.
    Drawing W = Drawing::stride().facing(std::sin(wh));
    const double wobble = std::sin(4 * wh - 0.45);
    const double sw = std::sin(wh);
    const double dx = 6 * std::sin(wh + 0.16) + 2.6 * wobble;
    // Raises the upper body by 11 points in front view, 5 in right profile and 21 when seen from
    // behind, plus a small bounce.
    const double dy = 1.6 * std::cos(8 * wh - 0.68) - (5 * (1 - std::cos(wh)) + 11 * (1 - sw * sw));
    const double bx = -0.72 * 2.6 * wobble;
    const double by = 1.6 * std::sin(4 * wh) - 2;
    W.face = W.face + Point{dx, dy};
    for (int j = 0; j < 8; ++j) {
        // The head's movement fades down the contour; from point 6 on, the body moves with the
        // base.
        const Point shift = toward({dx, dy}, {bx, by}, ease(j / 6.0));
        W.left[j] = W.left[j] + shift;
        W.right[j] = W.right[j] + shift;
    }
    W.base = W.base + Point{bx, by};
    W.tilt = 0.12 * std::sin(wh + 0.16) + 0.045 * std::sin(4 * wh + 0.3);
    W.size = 0.95;
    const double E = ease((0.4 - std::cos(wh)) / 1.3);
    // Each tail point uses an older angle than the one before, from 0.12 to 0.74 radians behind,
    // so the tail trails the spin.
    W.tail = {{{-42 * std::sin(wh - 0.12) - 2.6 * wobble, 140 + 2.6 * wobble},
               {-71 * std::sin(wh - 0.29), 152 + 2.6 * wobble},
               {-76 * std::sin(wh - 0.51), 98 + 54 * E - 7.8 * wobble},
               {-82 * std::sin(wh - 0.74), 87 + 40 * E + 8 * std::sin(3 * wh)}}};

    for (int i = 0; i < 4; ++i) {
        Leg& leg = legs[i];
        const bool rear = leg.rear;
        const double s = i < 2 ? -1 : 1;
        const double a = rear ? -1 : 1;
        // One step per quarter turn. The offsets start the left front at 0.24 and the right rear
        // at 0.21, the right front at 0.74 and the left rear at 0.71, so diagonal legs step nearly
        // together.
        const double phi = frac(wh / (pi / 2) + 0.24 + (s > 0 ? 0.5 : 0) + (rear ? 0.47 : 0));
        // The foot stands until phase 0.55 and then swings to the next foothold; hop is 0 at both
        // ends and 1 halfway.
        const double e = ease((phi - 0.55) / 0.45);
        const double hop = 4 * e * (1 - e);
        // Within a step phi grows exactly as fast as the angle, so g stays constant and the
        // standing foot does not slide.
        const double g = wh + (0.275 - phi) * pi / 2;
        const double P1 = 32 * a * std::sin(g) + 25 * s * std::cos(g);
        const double P2 = 32 * a * std::cos(g) - 25 * s * std::sin(g);
        // P1 and P2 are the x of this foothold and of the one a quarter turn on. By the same
        // quarter turn P2 is the depth belonging to P1, and -P1 the depth belonging to P2, so c
        // nears 1 close to the viewer, where paws are lower and wider.
        const double c = clamp(mix(P2, -P1, e) / 72 + 0.5);
        const Point toe{mix(P1, P2, e), 171 + 3.5 * clamp(2 * c) - 9 * hop};
        const Point root{16 * s * std::cos(wh) + 26 * a * (rear ? std::sin(wh - 0.12) : std::sin(wh + 0.16)) +
                             2.6 * a * wobble,
                         146 + 2.6 * a * wobble};
        const Point heel = root + (toe - root) * 0.53 + Point{3 * s * std::cos(wh) - 5 * sw, 2 * hop};
        W.roots[i] = root;
        W.paws[i] = toe;
        leg.root = toward(leg.root, root, ww);
        leg.heel = toward(leg.heel, heel, ww);
        leg.toe = toward(leg.toe, toe, ww);
        leg.load = mix(leg.load, 1 - hop, ww);
        leg.width = mix(leg.width, 10 + 2.6 * c, ww);
        leg.pad = leg.pad * (1 - ww);
        leg.floor = mix(leg.floor, 1, ww);
        leg.curl = leg.curl * (1 - ww);
    }
    d = d.toward(W, ww);
}

// The body-scale map of one point: widening about the centre line, vertical scale about the
// pivot line y = 182.
Point Solver::reshape(Point q) const {
    // Widening is full up to 53 points from the centre line and fades to none at 90, so outlying
    // points stay in the cell. Vertically the shift grows up to 96 points above the pivot and is
    // constant beyond: at scale 1.1, y 132 moves up 5 points and y 60 moves up 9.6. Climbing
    // halves it.
    return {q.x + clamp((90 - std::fabs(q.x)) / 37) * q.x * reshapeGrowth * reshapeSettle,
            q.y + (1 - 0.5 * p.wall) * clamp(q.y - 182, -96, 0) * (bodyScale - 1)};
}

void Solver::bodyScaleMap() {
    reshapeGrowth = 0.4 * (bodyScale - 1) + (bodyWidth - 1);
    // Walking, lying or flying takes away up to 52 percent of the widening, unless the pet is
    // falling or climbing.
    reshapeSettle = 1 - 0.52 * (1 - p.fall) * (1 - p.wall) * std::max({moving, low, p.air});

    // The tail follows its root instead of being scaled.
    const Point shift = reshape(d.tail[0]) - d.tail[0];
    // The whole shift goes to the root, two thirds and one third to the next points and none to
    // the tip.
    for (int i = 0; i < 4; ++i) {
        Point& q = d.tail[i];
        q = q + shift * (1 - i / 3.0);
        q.x = clamp(q.x, -87, 87);
        q.y = clamp(q.y, 17, 175);
    }
    d.base = reshape(d.base);
    for (Point& q : d.left) q = reshape(q);
    for (Point& q : d.right) q = reshape(q);
    for (Point& q : d.roots) q = reshape(q);
    // An eating or chin-resting head stays near its place.
    d.face = d.face + (reshape(d.face) - d.face) * (1 - 0.7 * std::max(p.meal, p.chin));

    for (Leg& leg : legs) {
        // A toe held by the ground, a wall or the prey must stay where it is. The strongest hold
        // decides how much of the scaled position is ignored.
        const double guard = std::max({leg.floor, leg.load, p.wall, strideW, leg.rear ? 0 : p.huntReach});
        const Point root = reshape(leg.root);
        Point T = reshape(leg.toe);
        T.x = clamp(T.x, -80, 80);
        T.y = clamp(T.y, 20, 175);
        const Point toe = leg.toe + (T - leg.toe) * (1 - clamp(guard));
        leg.heel = leg.heel + (root - leg.root) * 0.47 + (toe - leg.toe) * 0.53;
        leg.root = root;
        leg.toe = toe;
    }
}

void Solver::floorAndCeiling() {
    const double floorLine = 184 + p.floorGap + 6 * p.lift + 7 * p.hop;
    // Resting paws leave buildLegs() no lower than 185 with a width up to 13.3, which reaches
    // 198.3, so a lower line needs no test.
    if (floorLine < 202) {
        for (Leg& leg : legs) {
            // The paw's lowest point rests on the line.
            const double over = mix(leg.width, 9.5, leg.floor) + leg.toe.y - floorLine;
            // With the line at 184 and full floor weight, a toe at 174 ends at 183.5 and stays,
            // while one at 185 is raised by 10.5. The heel takes about half of that, so the leg
            // folds.
            if (over > 0) {
                leg.heel.y -= 0.48 * over;
                leg.toe.y -= over;
            }
        }
    }

    if (p.tight > 0) {
        // The y of the screen's upper limit inside the cell. It is 25 when the centre, y 100, is
        // 75 points below that limit, and 100 when the centre is level with it.
        const double C = 25 + 75 * p.tight;
        // A tilted head needs more height, hence the sine term.
        d.face.y = std::max(d.face.y, 40 + C + 28 * std::fabs(std::sin(d.tilt)));
        for (int j = 0; j < 8; ++j) {
            d.left[j].y = std::max(d.left[j].y, 2 + C);
            d.right[j].y = std::max(d.right[j].y, 2 + C);
        }
        for (Point& q : d.tail) q.y = std::max(q.y, 9 + C);
    }
}

}  // namespace

Rig::Rig(const Pose& pose, double bodyScale, double bodyWidth, bool monkey, bool handFeed, bool dog) {
    Solver solver(pose, bodyScale, bodyWidth, monkey, handFeed, dog);
    solver.solve();
    // The stored pose is solver.a, not solver.p: it carries the spin's facing, gaze and stride,
    // which the geometry was not built from.
    a = solver.a;
    form = solver.d;
    legs = solver.legs;
    hips = solver.hips;
    chest = solver.chest;
}

// A null skin gives plain proportions, and kind counts in that case alone; otherwise the skin
// decides species, food and kind.
Rig::Rig(const Pose& pose, const PetSkin* skin, PetKind kind)
    : Rig(skin ? Rig(pose, skin->bodyScale, skin->bodyWidth, skin->species == PetSkin::Species::monkey,
                     skin->playbook.food == PetSkin::Playbook::Food::banana, skin->kind() == PetKind::whiteDog)
               : Rig(pose, 1, 1, false, false, kind == PetKind::whiteDog)) {}

// Spreads raised front paws outward for greeting, standing upright, falling and swatting. The rig
// itself is unchanged.
std::vector<Leg> adjustedPaws(const Rig& rig) {
    const Pose& p = rig.a;
    std::vector<Leg> legs(rig.legs.begin(), rig.legs.end());
    const double m = std::max({p.hello, p.upright, p.fall, 0.72 * p.swat});
    const double c = p.contact ? p.contact->weight() : 0;
    // A paw contact or a climb takes the spread away, since both have already set the paws.
    const double w = (1 - c) * (1 - p.wall) * m;
    if (w < 0.001) return legs;
    for (Leg& leg : legs) {
        if (leg.rear) continue;
        const Point old = leg.toe;
        // The direction comes from where the toe is, so a paw that has crossed the centre line
        // still moves outward.
        const double s = old.x < 0 ? -1 : 1;
        leg.toe.x = clamp(old.x + s * 14 * w * leg.pad, -81, 81);
        // A full greeting lowers the paw by 2 points; the other gestures raise it by 2.
        leg.toe.y = old.y + (4 * p.hello - 2) * w * leg.pad;
        // Uses the distance really moved, after the clamp, so the heel does not overshoot a paw
        // stopped at the limit.
        leg.heel = leg.heel + (leg.toe - old) * 0.55;
    }
    return legs;
}

}  // namespace quillbox
