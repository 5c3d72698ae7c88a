/*
 * Checks the exact command words of the preview modes and the PNG encoder. The mode test goes from
 * enum to word and back, then tries near misses. The encoder tests decode the bytes again through
 * Qt and compare pixels, so they depend on what a reader of the picture sees rather than on how it
 * was compressed.
 */
#include "preview/preview_pet.h"

#include "preview/png_encoding.h"
#include "preview/preview_error.h"

#include <gtest/gtest.h>

#include <QImage>

namespace quillbox {
namespace {

TEST(PreviewPet, ModeWordsAreExact) {
    using Mode = PreviewPet::Mode;
    for (Mode mode : {Mode::poses, Mode::play, Mode::turn})
        EXPECT_EQ(PreviewPet::modeFromRaw(PreviewPet::rawValue(mode)), mode);
    EXPECT_EQ(PreviewPet::rawValue(Mode::poses), "--preview-pet");
    EXPECT_EQ(PreviewPet::rawValue(Mode::play), "--preview-play");
    EXPECT_EQ(PreviewPet::rawValue(Mode::turn), "--preview-turn");
    // Matching is exact: changed case, a space at either end, a shortened word, a single dash and
    // the empty string must each give nullopt, not the closest mode.
    for (const char* word : {"--Preview-pet", "--preview-pet ", " --preview-pet", "--preview", "-preview-pet", ""}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(PreviewPet::modeFromRaw(word), std::nullopt);
    }
}

TEST(PngEncoding, KeepsThePixelsAndIsRepeatable) {
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xFF, 0xEF, 0xDA));
    // At alpha 0xFF the premultiplied and plain colours are equal, so this pixel can be compared
    // exactly after the round trip.
    image.setPixel(1, 1, qRgba(0x12, 0x34, 0x56, 0xFF));
    const std::string bytes = encodePng(image);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(encodePng(image), bytes);

    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                     static_cast<int>(bytes.size()), "png"));
    EXPECT_EQ(decoded.size(), image.size());
    EXPECT_EQ(decoded.pixel(1, 1), qRgba(0x12, 0x34, 0x56, 0xFF));
    EXPECT_EQ(decoded.pixel(0, 0), qRgba(0xFF, 0xEF, 0xDA, 0xFF));
}

TEST(PngEncoding, KeepsTranslucentPixels) {
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixel(1, 0, qRgba(0x40, 0, 0, 0x80));  // premultiplied
    const std::string bytes = encodePng(image);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                     static_cast<int>(bytes.size()), "png"));
    ASSERT_TRUE(decoded.hasAlphaChannel());
    // Only alpha is compared exactly. Red 0x40 at alpha 0x80 is 64 * 255 / 128 = 127.5 in plain
    // form, so the colour needs rounding.
    EXPECT_EQ(qAlpha(decoded.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(decoded.pixel(1, 0)), 0x80);
}

TEST(PngEncoding, AnEmptyImageIsAnError) {
    EXPECT_THROW(encodePng(QImage()), PreviewError);
}

}  // namespace
}  // namespace quillbox
