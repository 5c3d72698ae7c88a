// Thousands of seeded random poses through the rig, for every kind of pet: the solver must stay
// finite, deterministic and inside the limits it promises.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "model/pet_skin.h"
#include "rig/motion_chain.h"
#include "rig/rig.h"

using namespace quillbox;

namespace {

constexpr double pi = std::numbers::pi;

// SplitMix64: the same stream on every machine and standard library.
class Stream {
public:
    explicit Stream(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power
    // -53. The result can be 0 but not 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }
    // Mostly absent, sometimes partial, sometimes full: how weights look in real frames.
    double weight(double p = 0.25) {
        // With p = 0.25 about 75% of the weights are 0, 7.5% are 1 and the rest lie between. The
        // number of draws varies from one to three, so the outcome here shifts what later fields
        // receive.
        if (!chance(p)) return 0;
        return chance(0.3) ? 1 : unit();
    }
    double sign() { return chance(0.5) ? -1 : 1; }
    // An absent weight with a negative sign gives -0.0. It compares equal to 0, but its bits
    // differ.
    double signed_(double p = 0.25) { return weight(p) * sign(); }

private:
    std::uint64_t state;
};

// Adding, removing or moving a draw changes the values that follow it, in this pose and in the
// later ones, because the stream is shared. The ranges are the inputs for which the limits below
// are tested, so widening one may break them.
Pose randomPose(Stream& r) {
    Pose p;
    p.t = r.range(0, 600);
    p.stride = r.range(-40, 40);
    p.walk = r.weight(0.4);
    p.cycle = r.range(50, 110);
    p.gaze = {r.range(-1, 1), r.range(-1, 1)};
    p.gripDirection = {r.range(-1, 1), r.unit()};
    p.hello = r.weight();
    p.beckon = r.signed_();
    p.prepare = r.weight(0.1);
    p.onPaws = r.weight(0.2);
    p.fall = r.weight(0.08);
    // Half the poses keep the default gap of 200, with the floor line far away. The others bring
    // it close enough to touch the paws.
    p.floorGap = r.chance(0.5) ? 200 : r.range(0, 30);
    p.stretchPhase = r.unit();
    p.meal = r.weight(0.15);
    p.bite = r.weight(0.3);
    p.purr = r.weight(0.15);
    p.rub = r.signed_(0.15) * 1.4;
    p.tap = r.weight(0.15);
    p.sway = r.signed_(0.15);
    p.pivot = r.chance(0.1) ? r.sign() : 0;
    p.turnProgress = r.unit();
    p.seated = r.weight();
    p.roll = r.weight(0.1);
    p.rollHip = r.weight(0.1);
    p.fold = r.weight(0.1);
    p.brace = r.weight(0.1);
    p.shift = r.weight(0.1);
    p.settle = r.weight(0.1);
    p.kick = r.signed_(0.1);
    p.tailSettle = r.weight();
    p.rollTail = r.weight(0.1);
    p.carry = r.range(-20, 20);
    p.yaw = r.range(-1, 1);
    p.nod = r.range(-1, 1);
    p.attend = r.weight();
    p.flick = r.signed_();
    p.transfer = r.range(-10, 10);
    p.shoulderLead = r.range(-12, 12);
    p.headBob = r.range(-8, 8);
    p.rootSwing = r.range(-20, 20);
    p.tipSwing = r.range(-30, 30);
    p.closed = r.weight();
    p.alert = r.weight();
    p.nap = r.weight(0.15);
    p.lift = r.weight(0.08);
    p.landing = r.signed_(0.1);
    p.stretch = r.weight(0.1);
    // Mostly a full profile, otherwise some angle between the two sides, as in the middle of a
    // turn.
    p.turn = r.chance(0.6) ? r.sign() : r.range(-1, 1);
    p.run = r.weight(0.2);
    p.hop = r.weight(0.1);
    p.paw = r.weight(0.1);
    p.side = r.sign();
    p.arch = r.weight(0.1);
    p.upright = r.weight(0.1);
    p.reaction = r.range(0, 1.95);
    p.crouch = r.weight(0.15);
    p.lie = r.weight(0.15);
    p.chin = r.weight(0.1);
    p.wall = r.weight(0.08);
    p.air = r.weight(0.1);
    p.pitch = r.range(-0.48, 0.48);
    p.perch = r.weight(0.1);
    p.tight = r.weight(0.1);
    p.wash = r.weight(0.1);
    p.wipe = r.weight(0.2);
    p.backKick = r.weight(0.1);
    p.swing = r.signed_(0.15);
    p.tailLag = r.range(-1, 1);
    p.sniff = r.weight(0.1);
    p.peek = r.weight(0.1);
    p.crawl = r.weight(0.1);
    p.crawlPhase = r.range(-20, 20);
    p.sweep = r.weight(0.1);
    p.sweepArc = r.unit();
    p.sweepSide = r.sign();
    p.backswing = r.weight(0.1);
    p.ballGrip = r.weight(0.1);
    p.ballX = r.range(-60, 60);
    p.pounce = r.weight(0.1);
    p.swat = r.weight(0.1);
    p.swatPhase = r.unit();
    p.windup = r.weight(0.1);
    p.wiggle = r.signed_(0.1);
    p.huntAir = r.weight(0.1);
    p.huntReach = r.weight(0.1);
    p.clasp = r.weight(0.1);
    p.search = r.weight(0.1);
    p.probe = r.weight(0.1);
    p.huntSpot = {r.range(51, 75), r.range(71, 163)};
    p.nuzzle = r.weight(0.1);
    p.fish = r.weight(0.1);
    p.fishX = r.range(29, 77);
    p.whirl = r.range(0, 4 * pi);
    p.whirlWeight = r.weight(0.08);
    p.lookUp = r.weight(0.1);
    p.reachUp = r.weight(0.1);
    p.edgeLean = r.signed_(0.1) * 0.76;
    p.typing = r.weight(0.12);
    p.typeLeft = r.weight(0.3);
    p.typeRight = r.weight(0.3);
    p.balance = r.signed_(0.1);
    p.curlUp = r.weight(0.1);
    p.testPaw = r.weight(0.1);
    p.dizzy = r.weight(0.1);
    if (r.chance(0.2)) {
        // Assumes that the four styles are numbered from 0 to 3. A fifth would not be drawn until
        // this number grows.
        const auto style = static_cast<PawContact::Style>(r.next() % 4);
        PawContact c{.time = 0, .power = r.unit(), .style = style, .travel = r.range(-60, 60)};
        // The time is set last because duration depends on the style. It may start at -0.25,
        // before the longest lead of 0.21, so some contacts have no weight yet.
        c.time = r.range(-0.25, c.duration());
        p.contact = c;
    }
    p.launchStance = r.weight(0.1);
    p.expression.glance = r.range(-1, 1);
    // This comes after the other fields because the chain reads them and overwrites its own, such
    // as yaw, nod and tailLag. The remaining poses keep the random values, which include mixes a
    // chain might not produce.
    if (r.chance(0.4)) {
        // A gait as the motion chain leaves it: solved, some feet placed.
        MotionChain chain;
        const int frames = 1 + static_cast<int>(r.next() % 20);
        for (int i = 0; i < frames; ++i)
            chain.update(p, 1.0 / 60, {r.range(-3, 3), 0}, r.range(0, 200),
                         r.chance(0.5) ? std::optional<double>(r.range(-50, 300)) : std::nullopt);
    }
    return p;
}

void collect(const Drawing& d, std::vector<double>& out) {
    out.insert(out.end(), {d.face.x, d.face.y, d.tilt, d.size, d.base.x, d.base.y});
    for (const auto* list : {&d.left, &d.right})
        for (Point q : *list) out.insert(out.end(), {q.x, q.y});
    for (const auto* list : {&d.roots, &d.paws, &d.tail})
        for (Point q : *list) out.insert(out.end(), {q.x, q.y});
}

// Flattens the solved rig for the finite and repeat checks. A number added to the rig is covered
// by neither until it is listed here.
std::vector<double> numbers(const Rig& rig) {
    std::vector<double> out;
    collect(rig.form, out);
    for (const Leg& leg : rig.legs)
        out.insert(out.end(), {leg.root.x, leg.root.y, leg.heel.x, leg.heel.y, leg.toe.x, leg.toe.y, leg.load,
                               leg.width, leg.pad, leg.floor, leg.curl});
    out.insert(out.end(), {rig.hips.x, rig.hips.y, rig.chest.x, rig.chest.y, rig.a.turn, rig.a.yaw, rig.a.gaze.x,
                           rig.a.stride, rig.a.walk});
    return out;
}

// Compares bits because == would accept 0.0 for -0.0 and reject a NaN that matches itself.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
    return true;
}

struct Variant {
    std::string name;
    std::optional<PetSkin> skin;
    PetKind kind = PetKind::blackCat;
    // False turns off the limit checks in the first test, so it has to be false for a skin whose
    // bodyScale or bodyWidth is not 1.
    bool unitScale = true;
};

std::vector<Variant> variants() {
    PetSkin monkey;
    monkey.name = "monkey";
    monkey.species = PetSkin::Species::monkey;
    monkey.playbook = PetSkin::Playbook(PetSkin::Species::monkey);  // eats bananas from its hands
    PetSkin dog;
    dog.name = "dog";
    dog.species = PetSkin::Species::dog;
    PetSkin scaled;
    scaled.name = "scaled";
    scaled.bodyScale = 1.2;
    scaled.bodyWidth = 0.8;
    // Without a skin the kind picks the rules; with one, the skin's species wins. The last row
    // pairs a cat skin with the white dog kind, so the two disagree on purpose.
    return {
        {"cat", std::nullopt, PetKind::blackCat, true},
        {"dog", std::nullopt, PetKind::whiteDog, true},
        {"monkey skin", monkey, PetKind::blackCat, true},
        {"dog skin", dog, PetKind::blackCat, true},
        {"scaled cat skin", scaled, PetKind::whiteDog, false},
    };
}

}  // namespace

TEST(RigProperty, RandomPosesStayFiniteDeterministicAndInBounds) {
    const std::vector<Variant> kinds = variants();
    // The seed is fixed, so the pose number in a failure message leads back to the same pose on
    // the next run.
    Stream stream(0x5EED0001);
    int toeChecks = 0, tailChecks = 0;
    for (int n = 0; n < 4000; ++n) {
        const Pose pose = randomPose(stream);
        for (const Variant& v : kinds) {
            const PetSkin* skin = v.skin ? &*v.skin : nullptr;
            const Rig rig(pose, skin, v.kind);
            const std::vector<double> values = numbers(rig);
            // Gathers the result for the whole rig and is asserted before the limits, so a NaN is
            // reported as such and not as a point out of range.
            bool finite = true;
            for (double x : values) finite = finite && std::isfinite(x);
            ASSERT_TRUE(finite) << v.name << " pose " << n;
            for (int i = 0; i < 4; ++i) ASSERT_EQ(rig.legs[i].rear, i % 2 == 0) << v.name << " pose " << n;
            // Solves again from the same input. A difference in the last bit would reveal state
            // left over from another solve or a value that was not set.
            ASSERT_TRUE(sameBits(values, numbers(Rig(pose, skin, v.kind)))) << v.name << " pose " << n;

            // Climbing and falling drawings reach outside these limits by design; a landing
            // contact moves the paws after the clamp.
            if (!v.unitScale || pose.wall > 0 || pose.fall > 0) continue;
            // Starts after the tail's root. The scaled test below checks the root as well.
            for (int i = 1; i < 4; ++i) {
                const Point q = rig.form.tail[i];
                ASSERT_TRUE(q.x >= -87 && q.x <= 87 && q.y >= 17 && q.y <= 175)
                    << v.name << " pose " << n << " tail " << i << " " << q;
                ++tailChecks;
            }
            // Placed after the tail check, so landing poses still count there. A contact with no
            // weight leaves the paws alone, so those poses go on to the toe check.
            if (pose.contact && pose.contact->weight() > 0) continue;
            for (const Leg& leg : rig.legs) {
                ASSERT_TRUE(leg.toe.x >= -84 && leg.toe.x <= 84 && leg.toe.y <= 185)
                    << v.name << " pose " << n << " toe " << leg.toe;
                ++toeChecks;
            }
        }
    }
    // The limits were actually exercised, not skipped by the filters above.
    EXPECT_GT(tailChecks, 20000);
    // Four variants with 4000 poses give at most 48000 tail and 64000 toe checks. Wall and fall
    // remove about 15% of the poses and contacts up to a fifth of the toe checks, so 20000 leaves
    // a wide margin.
    EXPECT_GT(toeChecks, 20000);
}

// A scale other than 1 sends the points through the body mapping, which unit scale skips. Growing
// the pet by a quarter and widening it by 1.3 pushes points outward, and the same limits must
// still hold.
TEST(RigProperty, ScaledSkinKeepsGuardedToesAndTailInside) {
    PetSkin scaled;
    scaled.name = "scaled";
    scaled.bodyScale = 1.25;
    scaled.bodyWidth = 1.3;
    Stream stream(0x5EED0002);
    for (int n = 0; n < 2000; ++n) {
        const Pose pose = randomPose(stream);
        const Rig rig(pose, &scaled);
        if (pose.wall > 0 || pose.fall > 0) continue;
        // All four points are checked here, since the root is shifted by the widening and the rest
        // of the tail follows it.
        for (const Point& q : rig.form.tail)
            ASSERT_TRUE(q.x >= -87 && q.x <= 87 && q.y >= 17 && q.y <= 175) << "pose " << n << " " << q;
        if (pose.contact && pose.contact->weight() > 0) continue;
        for (const Leg& leg : rig.legs)
            ASSERT_TRUE(leg.toe.x >= -84 && leg.toe.x <= 84 && leg.toe.y <= 185) << "pose " << n << " " << leg.toe;
    }
}
