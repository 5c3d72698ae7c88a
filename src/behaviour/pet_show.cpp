/*
 * Picks one of three body models for a pet and animates it with short clips for catching, being
 * stroked, greeting and napping. sample() builds a clip's pose purely from model, clip and time,
 * with time envelopes shaping each channel, and keeps no state between calls. live() starts from a
 * copy of the pet's current pose, gives a sleeping monkey its own posture, then chooses a clip and
 * blends the sampled pose over the copy. The pet itself is read but not changed, so both can be
 * called for any frame in any order.
 */
#include "behaviour/pet_show.h"

#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "model/math.h"

namespace quillbox::PetShow {

Model modelFor(PetKind kind, const std::optional<PetSkin>& skin) { return modelFor(kind, skin ? &*skin : nullptr); }

// A monkey skin overrides the kind; with any other skin, or null, the kind decides, and everything
// but the white dog becomes a cat.
Model modelFor(PetKind kind, const PetSkin* skin) {
    if (skin && skin->species == PetSkin::Species::monkey) return Model::monkey;
    return kind == PetKind::whiteDog ? Model::dog : Model::cat;
}

namespace {

// The envelopes of the clips over clip time x.
struct Envelopes {
    double x;
    [[nodiscard]] double up(double a, double d) const { return ease((x - a) / d); }
    // Rises from a over d and falls from b over e. For a full plateau b must not come before a +
    // d: win(0.53, 0.27, 0.83, 0.16) is full from 0.80 to 0.83 and gone at 0.99.
    [[nodiscard]] double win(double a, double d, double b, double e) const { return up(a, d) * (1 - up(b, e)); }
    // A parabola that is 1 at c and 0 from c - w and c + w outward, which suits a leap: hump(1.24,
    // 0.41) spans 0.83 to 1.65.
    [[nodiscard]] double hump(double c, double w) const {
        const double r = (x - c) / w;
        return clamp(1 - r * r);
    }
};

// The time counts from the moment of touch, so it is negative while the paw is still on its way.
PawContact swatContact(double time, double power) {
    return PawContact{.time = time, .power = power, .style = PawContact::Style::swat, .travel = 0};
}

void catchPose(Model model, const Envelopes& c, double look, double hold, Pose& p, double& rise) {
    const double x = c.x;
    switch (model) {
        case Model::cat: {
            p.gaze = {look * 0.68, look * -0.84};
            p.yaw = 0.55 * look;
            p.nod = -0.62 * look;
            p.alert = look;
            p.lookUp = look;
            // The times here hang together: the crouch lets go at 0.83 as the leap begins, and
            // landing and contact start at 1.65 where the hump returns to zero. Shifting one means
            // shifting the others.
            p.crouch = c.win(0.53, 0.27, 0.83, 0.16);
            p.swat = c.win(0.87, 0.23, 1.35, 0.33);
            p.swatPhase = c.up(0.86, 0.74);
            p.pounce = c.hump(1.24, 0.41);
            p.sway = 0.74 * p.pounce;
            p.seated = 1 - c.win(0.28, 0.37, 1.83, 0.62);
            p.landing = c.win(1.65, 0.09, 1.78, 0.36);
            p.contact = swatContact(x - 1.65, 1);
            rise = 48 * p.pounce;
            break;
        }
        case Model::monkey: {
            const double r = c.win(0.72, 0.46, 1.46, 0.53);
            const double b = c.win(1.74, 0.5, 3.26, 0.76);
            const double k = c.win(0.42, 0.36, 1.65, 0.47);
            p.gaze = {mix(look * 0.68, 0.94, b), mix(look * -0.84, 0.8, b)};
            p.yaw = 0.55 * look + 0.35 * b;
            p.nod = mix(-0.62 * look, 0.93, b);
            p.alert = look;
            p.lookUp = look * (1 - b);
            p.reachUp = r;
            p.arch = 0.58 * r;
            // The larger of the two, not the sum, because reach and lowering overlap from 1.74 to
            // 1.99 and the paw should pass smoothly from one to the other.
            p.paw = std::max(0.56 * r, 0.83 * b);
            p.crouch = 0.65 * c.win(0.45, 0.24, 0.72, 0.24);
            p.rub = 0.33 * b - 0.32 * k;
            p.sway = 0.88 * b - 0.68 * k;
            p.swing = 0.52 * b - 0.77 * k;
            p.tipSwing = -9 * c.win(0.68, 0.56, 1.81, 0.67);
            break;
        }
        case Model::dog: {
            p.gaze = {look * 0.68, look * -0.84};
            p.yaw = 0.55 * look;
            p.nod = -0.62 * look;
            p.alert = look;
            p.sway = 0.44 * std::sin(7 * x) * hold;
            p.seated = 1 - c.win(0.31, 0.38, 2.32, 0.7);
            p.crouch = c.win(0.49, 0.25, 0.8, 0.18);
            // Two hops, 0.82 to 1.44 and a lower one from 1.605 to 2.115; the two landings below
            // start at exactly those ends.
            p.hop = c.hump(1.13, 0.31) + 0.68 * c.hump(1.86, 0.255);
            p.upright = 0.47 * p.hop;
            p.landing = c.win(1.44, 0.08, 1.56, 0.14) + c.win(2.115, 0.075, 2.22, 0.26);
            const double sniffing = c.win(0.21, 0.4, 3.06, 0.66);
            p.lookUp = sniffing;
            p.sniff = (0.5 + 0.5 * std::sin(16 * x)) * sniffing;
            // The switch at 1.7 falls during the second hop, leaving the first touch 0.26 s to
            // play out before the lighter one takes over.
            p.contact = x < 1.7 ? swatContact(x - 1.44, 0.75) : swatContact(x - 2.115, 0.52);
            rise = 24 * p.hop;
            break;
        }
    }
}

void strokedPose(Model model, const Envelopes& c, Pose& p) {
    const double x = c.x;
    const double e = c.win(0.39, 0.42, 3.07, 1.15);
    switch (model) {
        case Model::cat:
            p.purr = 0.82 * e;
            p.nuzzle = e;
            p.rub = (0.46 + 0.54 * std::cos(4.4 * x)) * e;
            p.sway = 0.75 * std::sin(4.4 * x - 0.45) * e;
            break;
        case Model::monkey: {
            const double f = c.win(1.2, 0.52, 3.02, 0.5);
            p.gaze = {f * -0.89, f * -0.57};
            p.rub = 0.62 * f;
            p.sway = 0.18 * e;
            p.yaw = -0.27 * e;
            // Nod, paw and reach share the rate of 16, so head and arm stay in step; changing one
            // alone would pull the gesture apart.
            p.nod = 0.18 * f * std::sin(16 * x - 0.7);
            p.paw = (0.88 + 0.09 * std::cos(16 * x)) * f;
            p.reachUp = (0.33 + 0.21 * std::sin(16 * x)) * f;
            p.crouch = 0.56 * c.win(0.34, 0.29, 0.83, 0.62);
            // Replaces the shared blink that sample() has already written, so the monkey does not
            // blink again near 3.5.
            p.closed = c.win(0.53, 0.28, 1.32, 0.25);
            p.side = -1;
            break;
        }
        case Model::dog:
            p.purr = 0.82 * e;
            p.rub = 0.56 * std::sin(5 * x) * e;
            p.nod = -(0.67 + 0.33 * std::cos(7 * x)) * e;
            p.flick = std::sin(12 * x) * e;
            p.closed = 0.92 * e;
            p.lookUp = e;
            break;
    }
}

void greetingPose(Model model, const Envelopes& c, double hold, Pose& p) {
    const double x = c.x;
    const double g = c.win(0.53, 0.53, 3.02, 0.68);
    p.gaze = {hold * -0.55, hold * -0.51};
    p.alert = 0.71 * hold;
    switch (model) {
        case Model::cat:
            p.sway = 0.43 * g;
            p.nod = -0.26 * g;
            p.paw = 0.7 * g;
            p.side = -1;
            break;
        case Model::monkey:
            p.hello = g;
            p.beckon = std::sin(10 * x) * g;
            p.sway = 0.82 * std::sin(5 * x - 0.4) * g;
            p.seated = 1 - g;
            p.yaw = 0.54 * g;
            p.nod = -0.31 * g;
            // Runs 0.7 radians behind the sway, about 0.14 s, so the tip trails the body.
            p.tipSwing = 12 * std::sin(5 * x - 1.1) * g;
            break;
        case Model::dog:
            p.sway = 0.92 * std::sin(8 * x) * g;
            p.seated = 1 - g;
            p.flick = std::cos(16 * x) * g;
            // The first raise is over at 1.68 and the second starts at 1.74, so the sum does not
            // exceed 0.58.
            p.paw = 0.58 * c.win(0.88, 0.3, 1.43, 0.25) + 0.55 * c.win(1.74, 0.28, 2.32, 0.29);
            p.sniff = g;
            break;
    }
}

void napPose(Model model, const Envelopes& c, Pose& p) {
    const double x = c.x;
    const double n = c.win(0.83, 1.06, 3.84, 1.02);
    // The eyes begin to close at 0.41, before the body goes down at 0.83.
    const double z = c.win(0.41, 0.51, 3.91, 0.76);
    switch (model) {
        case Model::cat:
        case Model::dog:
            // Seated and lying sum to 1 throughout, so the body passes from one posture to the
            // other without a gap.
            p.seated = 1 - n;
            p.lie = n;
            p.chin = n;
            p.nap = n;
            p.tailSettle = n;
            p.yaw = (model == Model::cat ? -0.35 : -0.63) * n;
            p.closed = z;
            if (model == Model::dog) p.sniff = (0.5 + 0.5 * std::cos(8 * x)) * z;
            break;
        case Model::monkey:
            p.nap = n;
            p.crouch = 0.71 * n;
            p.rub = -0.41 * n;
            p.sway = (0.63 + 0.16 * std::sin(3 * x)) * n;
            p.nod = 0.8 * n + 0.5 * c.win(0.52, 0.22, 0.8, 0.43);
            p.closed = z;
            break;
    }
}

}  // namespace

Frame sample(Model model, int clip, double x) {
    Frame out;
    out.pose.t = x + 0.6;
    out.pose.seated = 1;
    // Time zero gives the plain seated pose, before envelopes or oscillations with an offset are
    // applied.
    if (x == 0) return out;
    const Envelopes c{x};
    const double hold = c.win(0.1, 0.38, 4.1, 0.8);
    const double look = c.win(0.18, 0.38, 2.13, 0.62);
    // The shared blink, unless the clip closes the eyes itself.
    out.pose.closed = c.win(3.49, 0.06, 3.58, 0.1);
    switch (clip) {
        case catchClip: catchPose(model, c, look, hold, out.pose, out.rise); break;
        case strokedClip: strokedPose(model, c, out.pose); break;
        case greetingClip: greetingPose(model, c, hold, out.pose); break;
        case napClip: napPose(model, c, out.pose); break;
        default: break;
    }
    return out;
}

// Returns the live pose untouched, with no rise, whenever the pet is busy or no clip is due.
Frame live(const Pet& pet, Model model, std::optional<double> catchTime) {
    const Pose& p = pet.pose;
    Frame result{p, 0};
    Pose& out = result.pose;
    // The strongest movement channel alone decides, so one full walk or climb is enough to silence
    // the clips.
    const double quiet =
        1 - ease(std::max({p.wall, p.air, p.lift, p.fall, p.tight, p.walk, p.onPaws, p.roll, p.stretch}));
    const Activity a = pet.activity;
    const bool calm = a == Activity::idle || a == Activity::sit || a == Activity::roll || a == Activity::rest ||
                      a == Activity::sleep;
    if (!(quiet > 0) || pet.goal || pet.food || !calm) return result;

    // A sleeping monkey sits up instead of lying flat.
    if (model == Model::monkey && (a == Activity::sleep || p.nap > 0.001)) {
        // Grows over the first 0.52 s of sleep and afterwards follows the fading nap value, so the
        // monkey neither snaps into this posture nor out of it.
        const double w = ease(p.lie) * quiet * ease(a == Activity::sleep ? pet.sleepTime / 0.52 : p.nap);
        out.seated = mix(p.seated, 1, w);
        out.lie = p.lie * (1 - w);
        // These targets match the monkey's values in napPose(), apart from the nod; keep the two
        // alike. Reads come from p and writes go to out, so no line sees an already mixed value.
        out.crouch = mix(p.crouch, 0.71, w);
        out.nod = mix(p.nod, 0.8 + 0.16 * std::sin(2.8 * p.t), w);
        out.rub = mix(p.rub, -0.41, w);
        out.sway = mix(p.sway, 0.63 + 0.16 * std::sin(3 * p.t), w);
        out.chin = p.chin * (1 - w);
        out.perch = p.perch * (1 - w);
    }
    if (p.roll >= 0.01 || p.wash >= 0.02 || p.huntReach >= 0.01 || p.whirlWeight >= 0.01 || a == Activity::sleep ||
        p.edgeLean != 0)
        return result;

    int clip = -1;
    double u = 0;
    if (catchTime) {
        // A catch time takes the choice even once it has run out: at 5 or more no clip plays,
        // though a greeting may be under way.
        clip = catchClip;
        u = *catchTime;
    } else if (pet.greeting > 0) {
        clip = greetingClip;
        // The greeting counts down from 2.4 s and is stretched over the clip's 5 units: 1.2 left
        // gives 2.5.
        u = 5 * (2.4 - pet.greeting) / 2.4;
    } else if (p.t - pet.strokedAt < 2.6 && p.reachUp < 0.01 && p.pounce < 0.01) {
        clip = strokedClip;
        u = 5 * (p.t - pet.strokedAt) / 2.6;
    }
    if (clip < 0 || !(0 < u && u < 5)) return result;

    Frame shown = sample(model, clip, u);
    Pose& c = shown.pose;
    if (clip == strokedClip && out.lie > 0.12) {
        // A lying pet purrs lying down.
        c.lie = out.lie;
        // Both are set so that the blend below does not lift a lying pet towards the clip's seated
        // pose.
        c.seated = 0;
    }
    const double weight = quiet * ease(u / 0.55) * ease((5 - u) / 0.82);
    // Blends just the members listed in channels, so a new pose field moves with the clips once it
    // is added there. Contact, side and gaze are not plain mixed numbers of this kind and are
    // handled one by one below.
    for (double Pose::*field : channels) out.*field = mix(out.*field, c.*field, weight);
    if (c.contact && c.contact->weight() > 0) out.contact = c.contact;
    out.side = c.side;
    out.gaze = {mix(out.gaze.x, c.gaze.x, weight), mix(out.gaze.y, c.gaze.y, weight)};
    // Limited to the room left above the pet, and not below zero: a rise of 48 at scale 1 with 30
    // points free becomes 30.
    result.rise = std::min(std::max(0.0, pet.bounds().maxY() - pet.center.y), shown.rise * weight * pet.scale);
    return result;
}

}  // namespace quillbox::PetShow
