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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "art/reference_table.h"

using namespace quillbox;
namespace ref = quillbox::testing;

namespace {

constexpr int flatLimit = 16;
constexpr int edgeLimit = 64;
constexpr int edgeRange = 48;
constexpr int edgeAllowance = 4;
constexpr double edgeShare = 0.005;

int channel(const QImage& image, int x, int y, int c) { return image.constScanLine(y)[x * 4 + c]; }

struct CellReport {
    int flatBeyond = 0;   // pixels away from edges beyond flatLimit
    int edgeBeyond = 0;   // edge pixels beyond edgeLimit
    int edges = 0;        // edge pixels of the reference
    int maskMoved = 0;    // mask changes away from the reference mask's boundary
    std::string first;    // where the first pixel off away from edges lies
    [[nodiscard]] bool ok() const {
        return flatBeyond == 0 && maskMoved == 0 && edgeBeyond <= edgeAllowance + edgeShare * edges;
    }
};

CellReport compareCell(const QImage& ref, const QImage& now, int x0, QImage& diff) {
    CellReport r;
    const int n = ref::referenceCell;
    for (int y = 0; y < n; ++y)
        for (int x = x0; x < x0 + n; ++x) {
            int range = 0;
            bool maskIn = false, maskOut = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, x0, x0 + n - 1), ny = std::clamp(y + dy, 0, n - 1);
                    (channel(ref, nx, ny, 3) > 60 ? maskIn : maskOut) = true;
                    for (int c = 0; c < 4; ++c)
                        range = std::max(range, std::abs(channel(ref, nx, ny, c) - channel(ref, x, y, c)));
                }
            const bool edge = range > edgeRange;
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(channel(ref, x, y, c) - channel(now, x, y, c)));
            r.edges += edge;
            if (!edge && d > flatLimit + range && r.flatBeyond++ == 0)
                r.first = " (first at " + std::to_string(x - x0) + "," + std::to_string(y) + ": alpha " +
                          std::to_string(channel(ref, x, y, 3)) + " now " + std::to_string(channel(now, x, y, 3)) + ", off by " + std::to_string(d) +
                          " where the span is " + std::to_string(range) + ")";
            if (edge && d > edgeLimit) ++r.edgeBeyond;
            const bool moved = (channel(ref, x, y, 3) > 60) != (channel(now, x, y, 3) > 60);
            if (moved && !(maskIn && maskOut)) ++r.maskMoved;
            diff.setPixel(x, y, qRgb(std::min(255, d * 4), edge ? 60 : 0, moved ? 255 : 0));
        }
    return r;
}

}  // namespace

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
            const CellReport r = compareCell(ref, now, static_cast<int>(i) * ref::referenceCell, diff);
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
