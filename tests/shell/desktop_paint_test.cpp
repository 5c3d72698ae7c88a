// The pet panel and the bowl are painted and handed to their panels only when what they
// show has changed.
#include <gtest/gtest.h>

#include "art/art.h"
#include "art/raster.h"
#include "shell/fakes.h"

namespace quillbox {
namespace {

using test::FakeSurface;
using test::StartedDesktop;

// The pixels of the surface's last picture that are not zero but lie outside the box it was
// said to be painted in: a panel would never show them.
int strayPixels(const FakeSurface& surface) {
    const QImage& image = surface.image();
    int stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != 0 && !surface.painted().contains(x, y)) ++stray;
    }
    return stray;
}

TEST(DesktopPaint, AFrameThatShowsTheSameIsNotHandedOverAgain) {
    StartedDesktop d;
    Desktop& dk = d.desktop;
    d.host.advance(1);
    int images = d.host.pet.images;
    dk.render();
    EXPECT_EQ(d.host.pet.images, images) << "nothing changed";

    // The pet moves by whole points: the panel follows, the picture stays.
    const int frames = d.host.pet.frameWrites;
    dk.pet->center.x = std::round(dk.pet->center.x) + 1;
    dk.render();
    images = d.host.pet.images;
    dk.pet->center.x += 1;
    dk.render();
    EXPECT_EQ(d.host.pet.images, images) << "moved by a whole point";
    EXPECT_GT(d.host.pet.frameWrites, frames);

    // A quarter point: the cell shifts against the panel's whole points.
    dk.pet->center.x += 0.25;
    dk.render();
    EXPECT_EQ(d.host.pet.images, ++images) << "moved by a quarter point";

    // A window in front of the pet, and nothing else, changes.
    const Rect panel = d.host.pet.frame();
    dk.pet->focus = Ledge{3, Rect(0, 0, 1280, 700), 0.66};
    dk.pet->footing = Footing::lower;
    dk.pet->windows = {Ledge{9, Rect(panel.minX() - 50, panel.minY() - 50, panel.width() / 2 + 50, 400), 0.66},
                       *dk.pet->focus};
    ASSERT_FALSE(dk.pet->covers().empty());
    dk.render();
    EXPECT_EQ(d.host.pet.images, ++images) << "a window came in front";
    EXPECT_EQ(strayPixels(d.host.pet), 0);
    dk.render();
    EXPECT_EQ(d.host.pet.images, images);
    dk.pet->windows.front().frame = Rect(panel.minX() - 50, panel.minY() - 50, panel.width() / 2 + 60, 400);
    dk.render();
    EXPECT_EQ(d.host.pet.images, ++images) << "the window in front grew";

    // The pet's next frame, a larger size and a high-density screen are new pictures.
    d.host.advance(1.0 / 60);
    EXPECT_GT(d.host.pet.images, images);
    images = d.host.pet.images;
    d.host.pixels = 1;
    dk.render();
    EXPECT_EQ(d.host.pet.images, ++images) << "another pixel ratio";
    EXPECT_EQ(d.host.pet.image().width(), 160);
    EXPECT_EQ(strayPixels(d.host.pet), 0);
}

TEST(DesktopPaint, TheBowlIsDrawnAgainOnlyWhenItsPictureChanges) {
    StartedDesktop d;
    Desktop& dk = d.desktop;
    d.host.advance(1);
    dk.selectProp(Prop::food);
    ASSERT_TRUE(d.host.bowl.visible());
    const int images = d.host.bowl.images;
    ASSERT_GT(images, 0);
    dk.render();
    EXPECT_EQ(d.host.bowl.images, images);
    dk.pet->foodLeft = 0.5;
    dk.render();
    EXPECT_EQ(d.host.bowl.images, images + 1);
    EXPECT_EQ(strayPixels(d.host.bowl), 0);
}

// The bowl's check leaves the clock out: no food picture may move with it.
TEST(DesktopPaint, FoodPicturesDoNotMoveWithTheClock) {
    for (const auto food : {PetSkin::Playbook::Food::kibble, PetSkin::Playbook::Food::fish,
                            PetSkin::Playbook::Food::banana, PetSkin::Playbook::Food::biscuit}) {
        Raster early(128, 128, 2), late(128, 128, 2);
        Serving serving;
        serving.foodX = 300;
        serving.centerX = 200;
        serving.foodLeft = 0.7;
        Art(early.g, PetKind::blackCat, nullptr).serve(food, serving);
        serving.t = 37.3;
        Art(late.g, PetKind::blackCat, nullptr).serve(food, serving);
        EXPECT_EQ(early.g.image(), late.g.image()) << static_cast<int>(food);
    }
}

}  // namespace
}  // namespace quillbox
