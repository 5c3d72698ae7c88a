// The import confirmation's picture: its size, and the air toy it shows.
#include "shell/import_preview.h"

#include <gtest/gtest.h>

#include <QRect>

#include "art/art.h"
#include "art/raster.h"
#include "library_fixture.h"

namespace quillbox {
namespace {

// The toy's name is pasted in without escaping, so it must not contain quotes or backslashes.
PetSkin catWithAirToy(const char* air) {
    return PetSkin::decode(std::string(R"({"version":2,"name":"Tom","species":"cat","coat":"#333333","play":{"air":")") +
                           air + R"("}})");
}

// The third toy box, 64 points square at (368, 205), in pixels at 1.2 per point.
const QRect airBox(441, 246, 78, 78);

// Uses the preview's full pixel size and scale before cropping, so edges fall on the same pixels
// and the two crops can be compared exactly.
QImage drawnAlone(bool leaf) {
    Raster raster(720, 336, 1.2);
    raster.clear();
    const PetSkin skin = catWithAirToy(leaf ? "leaf" : "bubbles");
    const Art art(raster.g, skin.kind(), &skin);
    art.local(368, 205, [&] { leaf ? art.leaf(0) : art.bubble(0); });
    return raster.g.image().copy(airBox);
}

// Counts each pixel that is not fully transparent, including soft edges, whatever its colour.
int paintedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return n;
}

TEST(ImportPreview, IsAlways360By168PointsAndShowsThePetsAirToy) {
    for (const char* air : {"leaf", "bubbles"}) {
        SCOPED_TRACE(air);
        const QImage image = importPreview(catWithAirToy(air));
        EXPECT_EQ(image.width(), 720);
        EXPECT_EQ(image.height(), 336);
        // 720 by 336 pixels at a device pixel ratio of 2.
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(360, 168));
        const QImage box = image.copy(airBox);
        EXPECT_GT(paintedPixels(box), 100);
        // Equality also proves that no neighbouring drawing reaches into this box.
        EXPECT_EQ(box, drawnAlone(std::string(air) == "leaf"));
    }
    // The monkey's own air toy is the leaf.
    EXPECT_EQ(importPreview(PetSkin::decode(R"({"version":2,"name":"Momo","species":"monkey","coat":"#8A5A3C"})")).size(), QSize(720, 336));
}

TEST(ImportPreview, DrawsThreePetsAndTheFoodAndRollingToy) {
    const QImage image = importPreview(testing::pet("Tom"));
    // Three cells of 240 pixels fill the width of 720; they end at row 240, above the toy boxes at
    // 246.
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        EXPECT_GT(paintedPixels(image.copy(cell * 240, 0, 240, 240)), 2000);
    }
    // The toy boxes lie 120 pixels apart, 100 points at 1.2: 201, 321 and 441.
    EXPECT_GT(paintedPixels(image.copy(201, 246, 78, 78)), 100) << "the food";
    EXPECT_GT(paintedPixels(image.copy(321, 246, 78, 78)), 100) << "the rolling toy";
}

}  // namespace
}  // namespace quillbox
