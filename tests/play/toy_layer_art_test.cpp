// The toy layer's drawing, probed pixel by pixel on small bitmaps: the fades, the mirror for a
// play to the left, the toy's shadow, the pinned paws and the bursts; and the paw adjustment
// the play shares with the pet drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "art/art.h"
#include "art/raster.h"
#include "play/front_paws.h"
#include "play/served_food_art.h"
#include "play/toy_layer_art.h"
#include "play/toy_play.h"
#include "play_fixture.h"

namespace quillbox {
namespace {

using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;
using Pace = PetSkin::Playbook::Pace;
using Model = PetShow::Model;

constexpr int kWidth = 498;
constexpr int kHeight = 284;

int alphaAt(const Raster& r, int x, int y) {
    if (x < 0 || y < 0 || x >= r.width || y >= r.height) return 0;
    return r.g.pixels()[(static_cast<std::size_t>(y) * r.width + x) * 4 + 3];
}

int largestAlpha(const Raster& r) {
    int most = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) most = std::max(most, alphaAt(r, x, y));
    return most;
}

void drawLayer(Raster& r, const ToyPlay& toy, PetKind kind = PetKind::blackCat, const PetSkin* skin = nullptr) {
    r.clear();
    const Art art(r.g, kind, skin);
    toy.draw(art);
}

// A play run on the stage pet until `until` returns true (or the play ends).
ToyPlay playUntil(Prop kind, Air air, const std::function<bool(const ToyPlay&)>& until) {
    Pet pet = testing::stagePet();
    ToyPlay toy = testing::startPlay(pet, kind, testing::book(Roll::yarn, air, Pace::playful));
    for (int f = 0; f < 1500 && !toy.finished && !until(toy); ++f) {
        pet.tick(testing::kFrame, Point{0, 0}, false);
        toy.tick(testing::kFrame, pet, Model::cat, nullptr, std::nullopt);
    }
    return toy;
}

TEST(ToyLayer, FadesInFromNothingAndOutToNothing) {
    Raster r(kWidth, kHeight, 1);
    for (const auto& [kind, air] : {std::pair{Prop::roll, Air::bubbles}, std::pair{Prop::air, Air::bubbles},
                                    std::pair{Prop::air, Air::leaf}}) {
        // A moment with a toy in sight: a bubble well grown, a falling leaf, the ball.
        ToyPlay toy = playUntil(kind, air, [](const ToyPlay& t) {
            if (t.age < 3) return false;
            if (t.soap) {
                for (const SoapPlay::Bubble& b : t.soap->bubbles) {
                    if (b.visible && !b.popped && t.age - b.born > 0.2) return true;
                }
                return false;
            }
            return t.ball || (t.leafAge && *t.leafAge > 0.3);
        });
        drawLayer(r, toy);
        EXPECT_GT(largestAlpha(r), 200) << "something is drawn in the middle of the play";
        for (const double age : {0.0, toy.lifetime()}) {
            ToyPlay at = toy;
            at.age = age;
            if (at.soap) at.soap->now = age;
            drawLayer(r, at);
            EXPECT_EQ(largestAlpha(r), 0) << "age " << age;
        }
    }
}

TEST(ToyLayer, APlayToTheLeftIsTheMirrorImageAboutTheAnchor) {
    Raster right(kWidth, kHeight, 1);
    Raster left(kWidth, kHeight, 1);
    for (const auto& [kind, air] : {std::pair{Prop::roll, Air::bubbles}, std::pair{Prop::air, Air::leaf}}) {
        ToyPlay toy = playUntil(kind, air, [](const ToyPlay& t) { return t.age > 2.5; });
        ToyPlay mirrored = toy;
        mirrored.side = -toy.side;
        drawLayer(right, toy);
        drawLayer(left, mirrored);
        // The anchor at x 58 maps to x 440 = 498 - 58: column c of one is column 497 - c of
        // the other, up to antialiasing.
        int worst = 0;
        int painted = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                worst = std::max(worst, std::abs(alphaAt(right, x, y) - alphaAt(left, kWidth - 1 - x, y)));
                painted += alphaAt(right, x, y) > 0;
            }
        }
        EXPECT_GT(painted, 300);
        EXPECT_LE(worst, 8);
    }
}

// A ball play at the middle of its life with the toy at rest where we put it.
ToyPlay ballAt(Point position) {
    ToyPlay toy = playUntil(Prop::roll, Air::bubbles, [](const ToyPlay& t) { return t.age > 4; });
    toy.ball->position = position;
    toy.ball->pinWeight = 0;
    return toy;
}

TEST(RollingToyArt, TheShadowFadesAsTheToyRises) {
    Raster r(kWidth, kHeight, 1);
    struct Case {
        double y;
        int alpha;  // just below the floor line under the toy
    };
    for (const Case& c : {Case{21, 46}, Case{81, 23}, Case{141, 0}, Case{200, 0}}) {
        drawLayer(r, ballAt({200, c.y}));
        EXPECT_NEAR(alphaAt(r, 58 + 200, 268 + 1), c.alpha, 2) << "toy at " << c.y;
    }
}

TEST(RollingToyArt, PinnedPawsShowFromHalfWayAndTakeTheirOwnOpacity) {
    Raster r(kWidth, kHeight, 1);
    struct Case {
        double weight;
        int alpha;
    };
    for (const Case& c : {Case{0.5, 0}, Case{0.75, 128}, Case{1, 255}}) {
        ToyPlay toy = ballAt({100, 21});
        toy.ball->pinWeight = c.weight;
        toy.ball->paws = {FrontPaw{{300, 120}, 9}};  // well away from the toy
        drawLayer(r, toy);
        EXPECT_NEAR(alphaAt(r, 58 + 300, 268 - 120 + 3), c.alpha, 2) << c.weight;
    }
}

TEST(SoapBubbleArt, BurstsSpreadAndVanishAndBubblesGrowIn) {
    Raster r(kWidth, kHeight, 1);
    SoapPlay soap(3, false);
    soap.bursts = {SoapPlay::Burst{{150, 100}, 20, 1.0}};
    const Art art(r.g);
    const auto draw = [&](double age) {
        r.clear();
        art.local(58, 268, [&] { soap.draw(art, age); });
    };
    draw(1.0);
    // Drop 0 sits at 0.8 radii right of the centre.
    EXPECT_GT(alphaAt(r, 58 + 150 + 16, 268 - 100), 200);
    draw(1.35);
    EXPECT_EQ(largestAlpha(r), 0);

    soap.bursts.clear();
    SoapPlay::Bubble b;
    b.visible = true;
    b.born = 2;
    b.radius = 24;
    b.center = {200, 120};
    soap.bubbles = {b};
    draw(2);
    EXPECT_EQ(largestAlpha(r), 0) << "not before it is born";
    draw(2.09);
    const int half = alphaAt(r, 58 + 200 + 22, 268 - 120);
    draw(2.5);
    // At full size the rim (radius 22.5, width 3) passes through 22 right of the centre.
    EXPECT_GT(alphaAt(r, 58 + 200 + 22, 268 - 120), 200);
    EXPECT_LT(half, 100) << "half grown, the rim lies further in";
}

TEST(FrontPaws, MatchThePawsTheDrawingAdjusts) {
    // Poses that spread the paws (greeting, standing, falling, swatting), partly in a landing
    // contact or on a wall.
    std::vector<Pose> poses;
    for (const double hello : {0.0, 0.6, 1.0})
        for (const double upright : {0.0, 0.8})
            for (const double swat : {0.0, 1.0})
                for (const double wall : {0.0, 0.5}) {
                    Pose p;
                    p.hello = hello;
                    p.upright = upright;
                    p.swat = swat;
                    p.wall = wall;
                    p.seated = 0.5;
                    p.turn = 1;
                    poses.push_back(p);
                }
    Pose landing;
    landing.fall = 1;
    landing.contact = PawContact{0.05, 0.8, PawContact::Style::leap, 0};
    poses.push_back(landing);
    for (const Pose& p : poses) {
        for (const PetKind kind : {PetKind::blackCat, PetKind::whiteDog}) {
            const Rig rig(p, nullptr, kind);
            EXPECT_EQ(adjustedPaws(rig), Art::adjustedPaws(rig));
        }
    }
}

TEST(ServedFood, FacesThePetFromEitherSide) {
    Raster a(64, 64, 1);
    Raster b(64, 64, 1);
    Pet pet = testing::stagePet(600);
    pet.food = Point{700, 19};
    pet.foodLeft = 0.6;
    serve(Art(a.g), PetSkin::Playbook::Food::fish, pet);
    pet.food = Point{500, 19};
    serve(Art(b.g), PetSkin::Playbook::Food::fish, pet);
    int worst = 0;
    int painted = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            worst = std::max(worst, std::abs(alphaAt(a, x, y) - alphaAt(b, 63 - x, y)));
            painted += alphaAt(a, x, y) > 0;
        }
    EXPECT_GT(painted, 100);
    EXPECT_LE(worst, 8);
    EXPECT_EQ(servingOf(pet).foodX, 500);
    EXPECT_EQ(servingOf(pet).foodLeft, 0.6);
}

// The toy panel's bitmap, left alone while a rolling toy lies still, holds every frame of whole
// plays exactly as a bitmap drawn anew does: both ways of play, every toy, with a window in
// front that comes and goes.
TEST(ToyLayerPicture, EveryFrameMatchesTheLayerDrawnInFull) {
    struct Case {
        const char* name;
        Prop kind;
        Roll roll;
        Air air;
        double x;  // the pet's place on the stage: near the right edge the play goes left
    };
    const Case cases[] = {
        {"ball", Prop::roll, Roll::ball, Air::bubbles, 93},
        {"yarn to the left", Prop::roll, Roll::yarn, Air::bubbles, 1180},
        {"bubbles", Prop::air, Roll::yarn, Air::bubbles, 93},
        {"leaf to the left", Prop::air, Roll::yarn, Air::leaf, 1180},
    };
    constexpr double k = 0.8;  // one pixel a point at pet scale 0.8
    for (const Case& c : cases) {
        Pet pet = testing::stagePet(c.x);
        ToyPlay toy = testing::startPlay(pet, c.kind, testing::book(c.roll, c.air, Pace::playful));
        ToyLayerPicture picture;
        Raster full(static_cast<int>(std::ceil(k * kWidth)), static_cast<int>(std::ceil(k * kHeight)), k);
        std::vector<Rect> cuts;
        int still = 0;
        double side = 0;
        testing::runPlay(pet, toy, Model::cat, nullptr, [&](const Pet&, const ToyPlay& now, int f) {
            side = now.side;
            cuts.clear();
            if ((f / 40) % 3 == 1) cuts.push_back(Rect(40 + f % 200, 120, 90.5, 200));
            if (!picture.paint(now, PetKind::blackCat, nullptr, k, cuts)) ++still;
            drawLayer(full, now);
            for (const Rect& cut : cuts) full.g.clear(cut);
            const std::size_t bytes = static_cast<std::size_t>(full.width) * full.height * 4;
            ASSERT_EQ(std::memcmp(picture.raster()->g.pixels(), full.g.pixels(), bytes), 0)
                << c.name << " frame " << f;
        });
        EXPECT_EQ(side, c.x < 600 ? 1 : -1) << c.name;
        if (c.kind == Prop::roll) {
            EXPECT_GT(still, 0) << c.name << ": the toy never lay still";
        }
    }
}

// The bitmap tells the box it painted: the next frame clears that box and the panel compares
// and sends it. A bubble play's box holds its bubbles, never the whole layer, and no pixel
// outside it is painted.
TEST(ToyLayerPicture, ABubblePlayPaintsOnlyTheBoxOfItsBubbles) {
    constexpr double k = 0.8;
    Pet pet = testing::stagePet();
    ToyPlay toy = testing::startPlay(pet, Prop::air, testing::book(Roll::yarn, Air::bubbles, Pace::playful));
    ToyLayerPicture picture;
    int withBubbles = 0;
    testing::runPlay(pet, toy, Model::cat, nullptr, [&](const Pet&, const ToyPlay& now, int f) {
        picture.paint(now, PetKind::blackCat, nullptr, k, {});
        const Raster& r = *picture.raster();
        const QRect box = r.g.painted();
        int outside = 0;
        int inside = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const bool in = box.contains(x, y);
                (in ? inside : outside) += alphaAt(r, x, y) > 0;
            }
        ASSERT_EQ(outside, 0) << "frame " << f;
        if (inside == 0) return;
        ++withBubbles;
        // The bubbles rise across the layer: their box is at most a few bubbles wide.
        EXPECT_LT(static_cast<double>(box.width()) * box.height(), 0.5 * r.width * r.height) << "frame " << f;
    });
    EXPECT_GT(withBubbles, 100);
}

}  // namespace
}  // namespace quillbox
