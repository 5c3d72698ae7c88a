// The pets as drawn now against the committed reference pictures (tests/art/references, written
// by art_write_references). Antialiased edges may move a little; shapes, colours, markings and
// accessories may not. Per 160 x 160 cell, with an edge pixel being one whose 3 x 3
// neighbourhood in the reference spans more than 48 in some channel:
//   - away from edges every channel (premultiplied) is within 16 of the reference, plus the
//     neighbourhood's own span (a faint edge, such as a line drawn at low alpha, that moves by
//     a pixel changes its pixels by no more than its contrast);
//   - on edges it is within 64, except on at most 4 pixels plus 0.5% of the cell's edge pixels
//     (an edge moved by a quarter of a pixel changes its pixels by about 64);
//   - the hit-test masks (alpha above 60) differ only on pixels next to the reference mask's
//     boundary.
// On a failure the picture drawn now and a map of the differences are written to the build
// folder (references/).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "art/food_toy_reference_table.h"
#include "art/reference_compare.h"
#include "art/reference_table.h"

using namespace quillbox;
namespace ref = quillbox::testing;


TEST(References, PetsLookAsTheReferencesShow) {
    const auto poses = ref::referencePoses();
    const std::filesystem::path out = std::filesystem::path(QUILLBOX_BINARY_DIR) / "references";
    for (const auto& pet : ref::referencePets()) {
        const QImage now = ref::referenceSheet(pet);
        QImage ref(QString::fromStdString(ref::referencePath(pet)));
        ASSERT_FALSE(ref.isNull()) << ref::referencePath(pet) << ": run art_write_references";
        ref = ref.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(ref.size(), now.size()) << pet.name;
        QImage diff(now.size(), QImage::Format_RGB32);
        bool failed = false;
        for (std::size_t i = 0; i < poses.size(); ++i) {
            const ref::CellReport r = ref::compareCell(ref, now, static_cast<int>(i) * ref::referenceCell, ref::referenceCell, diff);
            EXPECT_TRUE(r.ok()) << pet.name << " " << poses[i].name << ": " << r.flatBeyond
                                << " pixels off away from edges" << r.first << ", " << r.edgeBeyond << " of " << r.edges
                                << " edge pixels off, " << r.maskMoved << " mask pixels moved";
            failed = failed || !r.ok();
        }
        if (failed) {
            std::filesystem::create_directories(out);
            now.save(QString::fromStdString((out / (pet.name + ".png")).string()));
            diff.save(QString::fromStdString((out / (pet.name + "_diff.png")).string()));
        }
    }
}

// The food and toy pictures, one 64 x 64 cell each, under the same tolerance.
TEST(References, FoodAndToysLookAsTheReferenceShows) {
    const auto pictures = ref::foodToyPictures();
    const QImage now = ref::foodToySheet();
    QImage ref(QString::fromStdString(ref::foodToyReferencePath()));
    ASSERT_FALSE(ref.isNull()) << ref::foodToyReferencePath() << ": run art_write_references";
    ref = ref.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(ref.size(), now.size());
    QImage diff(now.size(), QImage::Format_RGB32);
    bool failed = false;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const ref::CellReport r =
            ref::compareCell(ref, now, static_cast<int>(i) * ref::foodToyCell, ref::foodToyCell, diff);
        EXPECT_TRUE(r.ok()) << pictures[i].name << ": " << r.flatBeyond << " pixels off away from edges" << r.first << ", "
                            << r.edgeBeyond << " of " << r.edges << " edge pixels off, " << r.maskMoved
                            << " mask pixels moved";
        failed = failed || !r.ok();
    }
    if (failed) {
        const std::filesystem::path out = std::filesystem::path(QUILLBOX_BINARY_DIR) / "references";
        std::filesystem::create_directories(out);
        now.save(QString::fromStdString((out / "food_and_toys.png").string()));
        diff.save(QString::fromStdString((out / "food_and_toys_diff.png").string()));
    }
}
