// Clips kept on the painter between drawings: going back to an outer clip, drawing after a
// transparency layer, and intersecting further must clip exactly as a freshly set clip does.
#include <gtest/gtest.h>


#include "art/canvas.h"

using namespace quillbox;

namespace {

int alpha(const Canvas& g, int column, int row) { return g.pixels()[(row * g.pixelWidth() + column) * 4 + 3]; }

void fillAll(Canvas& g) {
    g.setFillColor(color(0x336699));
    g.fillPath(Path::rect(Rect(0, 0, 40, 40)));
}

}  // namespace

TEST(CanvasClip, NestedClipsComeAndGoWithTheState) {
    Canvas g(40, 40, 1);
    g.clearAll();
    g.save();
    g.clip(Path::rect(Rect(0, 0, 20, 40)));  // left half
    g.save();
    g.clip(Path::rect(Rect(0, 0, 40, 20)));  // and top half
    fillAll(g);
    EXPECT_EQ(alpha(g, 5, 5), 255);
    EXPECT_EQ(alpha(g, 5, 30), 0);
    EXPECT_EQ(alpha(g, 30, 5), 0);
    g.restore();  // back to the left half only
    g.setFillColor(color(0x336699));
    g.fillPath(Path::rect(Rect(0, 20, 40, 20)));
    EXPECT_EQ(alpha(g, 5, 30), 255);
    EXPECT_EQ(alpha(g, 30, 30), 0);
    g.restore();  // no clip
    g.fillPath(Path::rect(Rect(20, 30, 20, 10)));
    EXPECT_EQ(alpha(g, 30, 35), 255);
    EXPECT_EQ(alpha(g, 30, 5), 0);
}

TEST(CanvasClip, LayersKeepTheClipAroundThem) {
    Canvas g(40, 40, 1);
    g.clearAll();
    g.save();
    g.clip(Path::rect(Rect(0, 0, 20, 40)));
    g.beginTransparencyLayer();
    fillAll(g);
    g.endTransparencyLayer();
    fillAll(g);  // after the layer, still clipped to the left half
    EXPECT_EQ(alpha(g, 5, 5), 255);
    EXPECT_EQ(alpha(g, 30, 5), 0);
    // A sibling clip replaces the earlier one rather than adding to it.
    g.restore();
    g.save();
    g.clip(Path::rect(Rect(20, 0, 20, 40)));
    g.clearAll();
    fillAll(g);
    EXPECT_EQ(alpha(g, 5, 5), 0);
    EXPECT_EQ(alpha(g, 30, 5), 255);
    g.restore();
}

TEST(CanvasClip, LargeClipsCutToASmallChainStillClipInFull) {
    // A large outline clipped further to a small box is set cut down to that box; going back
    // to the outline alone must clip to all of it again, and the small chain must clip as if
    // nothing were cut.
    const Path disc = Path::ellipse(Rect(2, 2, 36, 36));
    Canvas g(40, 40, 1);
    g.clearAll();
    g.save();
    g.clip(disc);
    g.save();
    g.clip(Rect(4.5, 17, 6, 6));  // straddles the disc's left edge
    fillAll(g);
    g.restore();
    Canvas plain(40, 40, 1);  // the same region drawn in one clip of the two intersected
    plain.clearAll();
    plain.clip(disc.intersected(Path::rect(Rect(4.5, 17, 6, 6))));
    fillAll(plain);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_NEAR(alpha(g, x, y), alpha(plain, x, y), 2) << x << "," << y;
    EXPECT_EQ(alpha(g, 20, 20), 0);
    fillAll(g);  // the disc alone again
    EXPECT_EQ(alpha(g, 20, 20), 255);
    EXPECT_EQ(alpha(g, 20, 4), 255);
    EXPECT_EQ(alpha(g, 1, 1), 0);
    g.restore();
}

TEST(CanvasClip, ReusedLayerBuffersStartClear) {
    // A layer buffer is kept for the next layer of its size and cleared only where its last
    // drawing reached: nothing of that drawing may come back with the next layer.
    Canvas g(40, 40, 1);
    g.clearAll();
    g.beginTransparencyLayer();
    fillAll(g);
    g.setLineWidth(6);
    g.strokePath(Path::ellipse(Rect(5, 5, 30, 30)));
    g.endTransparencyLayer();
    g.clearAll();
    for (const BlendMode mode : {BlendMode::normal, BlendMode::plusLighter}) {
        g.save();
        g.setBlendMode(mode);
        g.setAlpha(0.5);
        g.beginTransparencyLayer();
        g.fillPath(Path::rect(Rect(18, 18, 4, 4)));
        g.endTransparencyLayer();
        g.restore();
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 18 || x >= 22 || y < 18 || y >= 22) {
                ASSERT_EQ(alpha(g, x, y), 0) << x << "," << y;
            }
    EXPECT_GE(alpha(g, 20, 20), 250) << "two half-alpha layers over each other";
    // A stroke's width counts: a wide stroke in a layer shows in full.
    Canvas h(40, 40, 1);
    h.clearAll();
    h.beginTransparencyLayer();
    h.setLineWidth(10);
    h.setLineCap(LineCap::round);
    h.strokePath(Path::rect(Rect(15, 15, 10, 0.0)));
    h.endTransparencyLayer();
    EXPECT_EQ(alpha(h, 20, 11), 255);
    EXPECT_GT(alpha(h, 11, 15), 200) << "the round cap";
}
