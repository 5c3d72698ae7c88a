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
