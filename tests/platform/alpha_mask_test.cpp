#include "platform/alpha_mask.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

using namespace quillbox::platform;

namespace {

// Rows of characters: '#' alpha 255, '+' alpha 61, '-' alpha 60, '.' transparent.
std::vector<std::uint32_t> pixels(const std::vector<std::string>& rows) {
    std::vector<std::uint32_t> out;
    for (const auto& row : rows)
        for (char c : row) {
            const std::uint32_t alpha = c == '#' ? 255 : c == '+' ? 61 : c == '-' ? 60 : 0;
            out.push_back(alpha << 24);
        }
    return out;
}

}  // namespace

TEST(AlphaMask, RunsMergeIntoBands) {
    const std::vector<std::string> rows = {
        "..##..#.",
        "..##..#.",
        ".+####--",
        "........",
        "########",
    };
    const auto data = pixels(rows);
    const auto rects = opaqueRects(data.data(), 8, 5, 8);
    const std::vector<PixelRect> expected = {{2, 0, 2, 2}, {6, 0, 1, 2}, {1, 2, 5, 1}, {0, 4, 8, 1}};
    EXPECT_EQ(rects, expected);
}

TEST(AlphaMask, StrideAndEdgeCases) {
    // Only the first three pixels of each row belong to the picture.
    const auto data = pixels({"#.##", ".#.#"});
    EXPECT_EQ(opaqueRects(data.data(), 3, 2, 4), (std::vector<PixelRect>{{0, 0, 1, 1}, {2, 0, 1, 1}, {1, 1, 1, 1}}));
    EXPECT_TRUE(opaqueRects(nullptr, 3, 2, 4).empty());
    EXPECT_TRUE(opaqueRects(data.data(), 0, 2, 4).empty());

    QImage clear(16, 16, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(opaqueRects(clear).empty());
    QImage solid(16, 8, QImage::Format_RGB32);
    solid.fill(Qt::red);
    EXPECT_EQ(opaqueRects(solid), (std::vector<PixelRect>{{0, 0, 16, 8}}));
}

TEST(AlphaMask, PaintedBoxHoldsFaintPixelsAndTheBoxScanMatchesTheWholeOne) {
    // 'f' is alpha 1: painted, but below the threshold.
    auto data = pixels({
        "..........",
        "...##.....",
        "...##..+..",
        "..######..",
        "..........",
    });
    data[1 * 10 + 8] = 1u << 24;
    data[4 * 10 + 1] = 1u << 24;
    const PixelRect box = paintedBox(data.data(), 10, 5, 10);
    EXPECT_EQ(box, (PixelRect{1, 1, 8, 4}));
    std::vector<PixelRect> inBox;
    std::vector<std::pair<int, int>> scratch;
    opaqueRectsInto(data.data(), 10, box, kOpaqueAlpha, inBox, scratch);
    EXPECT_EQ(inBox, opaqueRects(data.data(), 10, 5, 10));
    // The buffers are reused: a second scan gives the same, an empty box nothing.
    opaqueRectsInto(data.data(), 10, box, kOpaqueAlpha, inBox, scratch);
    EXPECT_EQ(inBox, opaqueRects(data.data(), 10, 5, 10));
    opaqueRectsInto(data.data(), 10, PixelRect{}, kOpaqueAlpha, inBox, scratch);
    EXPECT_TRUE(inBox.empty());

    const auto clear = pixels({"....", "...."});
    EXPECT_EQ(paintedBox(clear.data(), 4, 2, 4), PixelRect{});
}

namespace {

// The box and the rectangles pixel by pixel, as plainly as they can be said.
PixelRect plainBox(const std::vector<std::uint32_t>& data, int width, int height) {
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (data[static_cast<std::size_t>(y * width + x)] >> 24) {
                left = std::min(left, x), right = std::max(right, x);
                if (top < 0) top = y;
                bottom = y;
            }
    return top < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
}

bool covered(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
}

}  // namespace

// Pictures of runs of every length and alphas either side of the threshold, where walking
// a row several pixels at a time could step over an edge.
TEST(AlphaMask, ScansAgreeWithAPixelByPixelReading) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const std::uint32_t alphas[] = {0, 1, 59, 60, 61, 62, 200, 255};
    for (int picture = 0; picture < 200; ++picture) {
        SCOPED_TRACE(picture);
        // Narrow rows, and some wider than the longest block a row is read in.
        const int width = 1 + static_cast<int>(next() % (picture % 4 == 0 ? 150 : 37));
        const int height = 1 + static_cast<int>(next() % 9);
        std::vector<std::uint32_t> data(static_cast<std::size_t>(width * height), 0);
        // Mostly clear pictures with runs, some filled with noise.
        const bool noise = picture % 5 == 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width;) {
                const int run = 1 + static_cast<int>(next() % 9);
                const std::uint32_t alpha = noise || next() % 3 == 0 ? alphas[next() % 8] : 0;
                for (int i = 0; i < run && x < width; ++i, ++x)
                    data[static_cast<std::size_t>(y * width + x)] = (noise ? alphas[next() % 8] : alpha) << 24 | 0x102030u;
            }
        EXPECT_EQ(paintedBox(data.data(), width, height, width), plainBox(data, width, height));
        const auto rects = opaqueRects(data.data(), width, height, width);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(covered(rects, x, y), (data[static_cast<std::size_t>(y * width + x)] >> 24) > 60)
                    << x << "," << y;
    }
}

// A picture changed a few rows at a time, the mask told only of those rows: its rectangles
// and box are those of the whole picture read again, and a step that changed no row's runs
// leaves the rectangles as they were.
TEST(AlphaMask, RowMaskFollowsChangedRowsAsAWholeScanWould) {
    std::uint32_t seed = 777;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const std::uint32_t alphas[] = {0, 1, 60, 61, 255};
    const int width = 83, height = 11;
    std::vector<std::uint32_t> data(static_cast<std::size_t>(width * height), 0);
    RowMask mask;
    mask.reset(height);
    std::vector<PixelRect> rects, before;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        bool runsChanged = false;
        const int changes = static_cast<int>(next() % 4);
        for (int i = 0; i < changes; ++i) {
            const int y = static_cast<int>(next() % height);
            std::uint32_t* row = data.data() + static_cast<std::ptrdiff_t>(y) * width;
            // A run repainted, a faint pixel, or the row cleared.
            const int kind = static_cast<int>(next() % 3);
            if (kind == 0) {
                const int from = static_cast<int>(next() % width), length = 1 + static_cast<int>(next() % 8);
                const std::uint32_t alpha = alphas[next() % 5];
                for (int x = from; x < std::min(width, from + length); ++x) row[x] = alpha << 24;
            } else if (kind == 1) {
                row[next() % width] = (next() % 2 ? 1u : 255u) << 24;
            } else {
                std::fill(row, row + width, 0u);
            }
            // The mask is told the part of the row that may be painted, as tight as it is.
            int from = 0, to = width;
            while (from < to && row[from] == 0) ++from;
            while (to > from && row[to - 1] == 0) --to;
            runsChanged |= mask.update(y, row, from, to);
        }
        before = rects;
        mask.rectsInto(rects);
        EXPECT_EQ(rects, opaqueRects(data.data(), width, height, width));
        EXPECT_EQ(mask.paintedBox(), plainBox(data, width, height));
        if (!runsChanged) {
            EXPECT_EQ(rects, before);
        }
    }
    // Cleared again, nothing is left.
    mask.reset(height);
    mask.rectsInto(rects);
    EXPECT_TRUE(rects.empty());
    EXPECT_EQ(mask.paintedBox(), PixelRect{});
}

// A copy kept by copying the rows of new pictures that changed, with the narrow and the wide
// vectors: the copy holds each picture inside the area it was painted in, the mask's
// rectangles and box are the whole copy's, the rows reported are those that differed, and
// a step that changed no runs leaves the rectangles as they were. Widths that end inside a
// block of 16, 32 and 64 pixels, areas at odd columns, and rows whose changes are a pixel
// here and there.
TEST(AlphaMask, CopiedRowsKeepTheMaskOfTheWholeCopy) {
    std::uint32_t seed = 4242;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const std::uint32_t alphas[] = {0, 1, 59, 60, 61, 200, 255};
    for (const bool wide : {false, true}) {
        for (const int width : {1, 15, 16, 33, 64, 97, 160, 203}) {
            SCOPED_TRACE(testing::Message() << "wide " << wide << " width " << width);
            const int height = 9;
            std::vector<std::uint32_t> copy(static_cast<std::size_t>(width * height), 0), picture = copy;
            RowMask mask(wide);
            mask.reset(height, width);
            std::vector<PixelRect> rects, before;
            PixelRect last{};  // the area the copy was last painted in
            for (int step = 0; step < 60; ++step) {
                SCOPED_TRACE(step);
                // A new picture painted only in its area; mostly the last one changed a little.
                const int x = static_cast<int>(next() % width), y = static_cast<int>(next() % height);
                const PixelRect area{x, y, 1 + static_cast<int>(next() % (width - x)),
                                     1 + static_cast<int>(next() % (height - y))};
                std::vector<std::uint32_t> fresh(picture.size(), 0);
                for (int row = area.y; row < area.y + area.height; ++row)
                    for (int col = area.x; col < area.x + area.width; ++col) {
                        const std::size_t i = static_cast<std::size_t>(row * width + col);
                        fresh[i] = next() % 8 == 0 ? (alphas[next() % 7] << 24 | (next() & 0xffffffu)) : picture[i];
                    }
                picture = fresh;
                // Outside the area painted then and now both are zero, as the panel has it.
                const int left = std::min(last.x, area.x), top = std::min(last.y, area.y);
                const PixelRect both = last.width > 0 ? PixelRect{left, top,
                                                                  std::max(last.x + last.width, area.x + area.width) - left,
                                                                  std::max(last.y + last.height, area.y + area.height) - top}
                                                      : area;
                std::vector<bool> differed(height, false);
                for (int row = 0; row < height; ++row)
                    for (int col = both.x; col < both.x + both.width; ++col)
                        if (row >= both.y && row < both.y + both.height &&
                            copy[static_cast<std::size_t>(row * width + col)] !=
                                picture[static_cast<std::size_t>(row * width + col)])
                            differed[row] = true;
                const RowMask::Changes changes = mask.copyRows(copy.data(), width, picture.data(), width, width, both);
                last = area;
                ASSERT_EQ(copy, picture);
                int first = height, end = -1;
                for (int row = 0; row < height; ++row)
                    if (differed[row]) first = std::min(first, row), end = row;
                EXPECT_EQ(changes.first, first);
                EXPECT_EQ(changes.last, end);
                before = rects;
                mask.rectsInto(rects);
                EXPECT_EQ(rects, opaqueRects(copy.data(), width, height, width));
                EXPECT_EQ(mask.paintedBox(), plainBox(copy, width, height));
                if (!changes.runs) {
                    EXPECT_EQ(rects, before);
                }
            }
        }
    }
}
