// The canvas against the drawing semantics the art relies on. Each probe here is placed where
// plain QPainter behaves differently.
#include "art/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "art/line.h"
#include "art/pixels.h"
#include "art/raster.h"
#include "model/math.h"

using namespace quillbox;
using quillbox::testing::alphaAt;
using quillbox::testing::pixelAt;

namespace {

Path twoCircles() {
    Path p = Path::ellipse(Rect(2, 2, 10, 10));
    p.addPath(Path::ellipse(Rect(6, 2, 10, 10)));  // the same direction, overlapping
    return p;
}

double distanceToSegment(Point p, Point a, Point b) {
    const Point ab = b - a;
    const double t = clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y));
    return length(p - (a + ab * t));
}

}  // namespace

TEST(Canvas, FillAndClipAreNonzero) {
    // Qt paths fill odd-even by default: the overlap of two same-direction circles is a hole.
    Raster filled(20, 14);
    filled.g.fillPath(twoCircles());
    EXPECT_EQ(alphaAt(filled, 9, 7), 255) << "overlap filled";
    EXPECT_EQ(alphaAt(filled, 4, 7), 255);
    EXPECT_TRUE(twoCircles().contains({9, 7})) << "containment is nonzero too";

    Raster clipped(20, 14);
    clipped.g.clip(twoCircles());
    clipped.g.fillPath(Path::rect(Rect(0, 0, 20, 14)));
    EXPECT_EQ(alphaAt(clipped, 9, 7), 255) << "overlap inside the clip";
    EXPECT_EQ(alphaAt(clipped, 18, 7), 0);

    // Line paths too.
    Raster line(20, 14);
    Line shape(2, 2);
    shape.l(12, 2).l(12, 12).l(2, 12).z();
    shape.path.moveTo({6, 4});
    shape.path.lineTo({16, 4});
    shape.path.lineTo({16, 10});
    shape.path.lineTo({6, 10});
    shape.path.close();
    line.g.fillPath(shape.path);
    EXPECT_EQ(alphaAt(line, 9, 7), 255);
}

TEST(Canvas, NoStrokeAtWidthZeroOrBelow) {
    // Qt draws a pen of width 0 as a one-pixel hairline.
    const double widths[] = {0, -1, std::numeric_limits<double>::quiet_NaN()};
    for (double w : widths) {
        SCOPED_TRACE(w);
        Raster r(16, 16);
        r.g.setLineWidth(w);
        Line l(2, 8);
        l.l(14, 8);
        r.g.strokePath(l.path);
        r.g.fillAndStrokePath(Line(2, 2).l(14, 2).path);  // a degenerate fill: nothing either
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(alphaAt(r, x, y), 0) << x << "," << y;
    }
    Raster r(16, 16);
    r.g.setLineWidth(2);
    r.g.strokePath(Line(2, 8).l(14, 8).path);
    EXPECT_EQ(alphaAt(r, 8, 7), 255);
}

TEST(Canvas, RectangleClipEdgesAreAntialiased) {
    // setClipRect, or an axis-aligned four-point path clip, snaps to whole pixels.
    Raster r(8, 8);
    r.g.clip(Rect(0, 0, 5.5, 8));
    r.g.clip(Rect(0, 2.5, 8, 8));
    r.g.fillPath(Path::rect(Rect(0, 0, 8, 8)));
    EXPECT_EQ(alphaAt(r, 4, 5), 255);
    EXPECT_NEAR(alphaAt(r, 5, 5), 128, 3) << "half the column inside";
    EXPECT_EQ(alphaAt(r, 6, 5), 0);
    EXPECT_NEAR(alphaAt(r, 3, 2), 128, 3) << "half the row inside";
    EXPECT_EQ(alphaAt(r, 3, 1), 0);
    EXPECT_NEAR(alphaAt(r, 5, 2), 64, 4) << "the corner pixel: both halves";

    // Scaled: the clip edge at 2.75 points lands at pixel 5.5.
    Raster scaled(8, 8, 2);
    scaled.g.clip(Rect(0, 0, 2.75, 4));
    scaled.g.fillPath(Path::rect(Rect(0, 0, 4, 4)));
    EXPECT_NEAR(alphaAt(scaled, 5, 3), 128, 3);
}

TEST(Canvas, AlphaIsAbsoluteAndClamped) {
    Raster r(8, 8);
    r.g.setAlpha(0.5);
    r.g.save();
    r.g.setAlpha(0.5);  // not 0.25
    r.g.fillPath(Path::rect(Rect(0, 0, 4, 8)));
    r.g.setAlpha(7);
    r.g.fillPath(Path::rect(Rect(4, 0, 4, 4)));
    r.g.restore();
    EXPECT_NEAR(alphaAt(r, 1, 1), 128, 1);
    EXPECT_EQ(alphaAt(r, 6, 1), 255);
    EXPECT_EQ(r.g.alpha(), 0.5);
}

TEST(Canvas, TransparencyLayerCompositesOnce) {
    // Two overlapping opaque squares in a layer at alpha 0.5: 128 in the overlap, not 191.
    Raster r(16, 8);
    r.g.setAlpha(0.5);
    r.g.beginTransparencyLayer();
    EXPECT_EQ(r.g.alpha(), 1) << "alpha resets inside the layer";
    r.g.fillPath(Path::rect(Rect(0, 0, 10, 8)));
    r.g.fillPath(Path::rect(Rect(6, 0, 10, 8)));
    r.g.endTransparencyLayer();
    EXPECT_NEAR(alphaAt(r, 8, 4), 128, 1);
    EXPECT_NEAR(alphaAt(r, 2, 4), 128, 1);
    EXPECT_EQ(r.g.alpha(), 0.5);

    // Inside a clip whose edge falls mid-pixel, the edge coverage applies once (128, not 64).
    Raster clipped(16, 8);
    clipped.g.clip(Rect(0, 0, 5.5, 8));
    clipped.g.beginTransparencyLayer();
    clipped.g.fillPath(Path::rect(Rect(0, 0, 16, 8)));
    clipped.g.endTransparencyLayer();
    EXPECT_NEAR(alphaAt(clipped, 5, 4), 128, 3);
    EXPECT_EQ(alphaAt(clipped, 4, 4), 255);
    EXPECT_EQ(alphaAt(clipped, 7, 4), 0);

    // Nested layers and a transform: the inner layer lands where it was drawn.
    Raster nested(16, 16, 2);
    nested.g.translate(2, 2);
    nested.g.clip(Rect(0, 0, 4, 4));
    nested.g.beginTransparencyLayer();
    nested.g.beginTransparencyLayer();
    nested.g.fillPath(Path::rect(Rect(1, 1, 2, 2)));
    nested.g.endTransparencyLayer();
    nested.g.endTransparencyLayer();
    EXPECT_EQ(alphaAt(nested, 7, 7), 255);
    EXPECT_EQ(alphaAt(nested, 5, 5), 0);
}

TEST(Canvas, PlusLighterCrossFadeAddsUp) {
    // Qt's Plus at an opacity below 1 saturates the sum before it fades: 0.5 + 0.5 of the same
    // shape would give 191.
    struct Case {
        double first, second;
    };
    for (const Case c : {Case{0.5, 0.5}, Case{0.3, 0.7}}) {
        SCOPED_TRACE(c.first);
        Raster layers(8, 8);
        Raster fills(8, 8);
        for (double w : {c.first, c.second}) {
            layers.g.save();
            layers.g.setBlendMode(BlendMode::plusLighter);
            layers.g.setAlpha(w);
            layers.g.beginTransparencyLayer();
            layers.g.fillPath(Path::rect(Rect(0, 0, 8, 8)));
            layers.g.endTransparencyLayer();
            layers.g.restore();

            fills.g.save();
            fills.g.setBlendMode(BlendMode::plusLighter);
            fills.g.setAlpha(w);
            fills.g.fillPath(Path::rect(Rect(0, 0, 8, 8)));
            fills.g.restore();
        }
        EXPECT_GE(alphaAt(layers, 4, 4), 252);
        EXPECT_GE(alphaAt(fills, 4, 4), 252);
    }
}

TEST(Canvas, StrokedOutlineHasNoInnerSeams) {
    // A tightly bent open line: Qt's stroker leaves loops at the inner joins, and stroking its
    // outline again draws them as seams inside the band.
    Line bent(10, 40);
    bent.l(50, 40).l(14, 46).l(50, 52);
    const double width = 13.6;
    const Path outline = bent.path.stroked(width);
    Raster r(128, 128, 2);
    r.g.setLineWidth(0.5);
    r.g.strokePath(outline);
    const Point pts[] = {{10, 40}, {50, 40}, {14, 46}, {50, 52}};
    int seams = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const Point p{(x + 0.5) / 2, (y + 0.5) / 2};
            double d = 1e9;
            for (int i = 0; i < 3; ++i) d = std::min(d, distanceToSegment(p, pts[i], pts[i + 1]));
            if (d < width / 2 - 1.5 && alphaAt(r, x, y) > 0) ++seams;
        }
    }
    EXPECT_EQ(seams, 0);
    // The outline covers the stroke.
    EXPECT_TRUE(outline.contains({30, 46}));
    EXPECT_FALSE(outline.contains({30, 60}));
    EXPECT_TRUE(Path().stroked(3).isEmpty());
    EXPECT_TRUE(bent.path.stroked(0).isEmpty());
}

TEST(Canvas, StrokeRegionPaintsWhereTheStrokeDoes) {
    // Filled, the region covers every pixel within the half-width of the centre line and none
    // beyond it, also where the line turns back on itself, curls tighter than the half-width
    // or crosses itself, and round closed outlines, where it leaves a hole inside a wide
    // outline and none inside a narrow one. So does a narrower stroke's region grown, where its
    // inner side keeps a hole (grown, a ring that has closed up inside is not exact).
    struct Case {
        const char* why;
        Path path;
        bool grows = true;
    };
    const Case cases[] = {
        {"a zigzag doubling back", Line(10, 30).l(50, 30).l(14, 36).l(50, 42).l(50, 42.0000001).path},
        {"a tight curl crossing itself", Line(10, 60).c(70, 20, 0, 0, 40, 70).path},
        {"a smooth bend", Line(8, 8).c(40, 0, 60, 30, 70, 70).path},
        {"a closed square", Line(15, 15).l(65, 15).l(65, 60).l(15, 60).z().path},
        {"a closed outline with a notch", Line(10, 10).l(70, 10).l(36, 34).l(70, 70).l(10, 70).z().path},
        {"a closed circle wider than the stroke", Path::ellipse(Rect(16, 20, 44, 40))},
        {"a closed circle under the half-width", Path::ellipse(Rect(36, 36, 10, 10)), false},
        {"a closed circle under a quarter of the width", Path::ellipse(Rect(38, 38, 5, 5)), false},
    };
    const double width = 13.6, r = width / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<Contour> centre = c.path.flattened(0.001);
        std::vector<double> distance(160 * 160);
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 160; ++x) {
                const Point p{(x + 0.5) / 2, (y + 0.5) / 2};
                double d = length(p - centre[0].points[0]);
                for (std::size_t i = 0; i + 1 < centre[0].points.size(); ++i)
                    d = std::min(d, distanceToSegment(p, centre[0].points[i], centre[0].points[i + 1]));
                distance[static_cast<std::size_t>(y * 160 + x)] = d;
            }
        }
        for (const bool grown : {false, true}) {
            if (grown && !c.grows) continue;
            Raster raster(160, 160, 2);
            raster.g.fillPath(grown ? c.path.strokeRegion(width - 4, 0.01).dilated(2, 0.01)
                                    : c.path.strokeRegion(width, 0.01));
            int wrong = 0;
            for (int y = 0; y < 160; ++y) {
                for (int x = 0; x < 160; ++x) {
                    const double d = distance[static_cast<std::size_t>(y * 160 + x)];
                    const int a = alphaAt(raster, x, y);
                    if ((d < r - 0.45 && a != 255) || (d > r + 0.45 && a != 0)) ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0) << (grown ? "grown" : "");
        }
    }
    EXPECT_TRUE(Path().strokeRegion(3, 0.01).isEmpty());
    EXPECT_TRUE(Line(0, 0).l(5, 5).path.strokeRegion(0, 0.01).isEmpty());
}

TEST(Canvas, StrokedOutlineFollowsCurvesClosely) {
    // QPainterPathStroker's default curve threshold lets a stroked circle's edge wander by
    // about a quarter point, a full pixel at four pixels per point.
    const Path ring = Path::ellipse(Rect(-20, -20, 40, 40)).stroked(10);
    double worst = 0;
    for (const Contour& c : ring.flattened(0.001)) {
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const Point p = c.points[i];
            const Point mid = (p + c.points[(i + 1) % c.points.size()]) * 0.5;
            for (Point q : {p, mid}) {
                const double r = length(q);
                worst = std::max(worst, std::min(std::fabs(r - 15), std::fabs(r - 25)));
            }
        }
    }
    EXPECT_LT(worst, 0.06);
}

TEST(Canvas, BoundsAreTight) {
    // controlPointRect would reach to the control points at y -40.
    Line arch(0, 0);
    arch.c(0, -40, 40, -40, 40, 0);
    const Rect b = arch.path.bounds();
    EXPECT_NEAR(b.minY(), -30, 1e-6);
    EXPECT_NEAR(b.maxY(), 0, 1e-9);
    EXPECT_NEAR(b.minX(), 0, 1e-9);
    EXPECT_NEAR(b.maxX(), 40, 1e-9);
    EXPECT_TRUE(Path().bounds().isNull());
    const Rect rotated = Path::rect(Rect(0, 0, 10, 10)).transformed(Transform{}.rotate(std::numbers::pi / 4)).bounds();
    EXPECT_NEAR(rotated.width(), 10 * std::sqrt(2.0), 1e-9);
}

// The painted box is what a panel compares with its copy: a pixel outside it that is not zero
// would never reach the screen.
TEST(Canvas, PaintedBoxHoldsEveryPixelThatIsNotZero) {
    Raster r(40, 30);
    const auto outsideBox = [&r] {
        const QRect box = r.g.painted();
        const auto* words = reinterpret_cast<const std::uint32_t*>(r.g.pixels());
        int outside = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (!box.contains(x, y) && words[y * r.width + x] != 0) ++outside;
        return outside;
    };
    EXPECT_TRUE(r.g.painted().isEmpty());
    // A fill counts its own box only.
    r.g.fillPath(Path::ellipse(Rect(4, 4, 8, 6)));
    EXPECT_EQ(outsideBox(), 0);
    EXPECT_LE(r.g.painted().width(), 10);
    // A stroke, a transparency layer, a clip and a cut-out, one after another.
    r.g.setLineWidth(2);
    r.g.strokePath(Path::ellipse(Rect(20, 10, 12, 12)));
    EXPECT_EQ(outsideBox(), 0);
    r.g.clearAll();
    EXPECT_TRUE(r.g.painted().isEmpty());
    EXPECT_EQ(outsideBox(), 0);
    r.g.setAlpha(0.5);
    r.g.beginTransparencyLayer();
    r.g.fillPath(Path::rect(Rect(25, 2, 10, 5)));
    r.g.endTransparencyLayer();
    EXPECT_EQ(outsideBox(), 0);
    r.g.setAlpha(1);
    {
        CanvasSave save(r.g);
        r.g.clip(Rect(0, 15, 40, 15));
        r.g.fillPath(Path::rect(Rect(2, 10, 12, 12)));
    }
    EXPECT_EQ(outsideBox(), 0);
    // A gradient disc counts the disc's box, grown by an antialiasing pixel, and inside a clip
    // only what the clip leaves of it.
    r.g.clearAll();
    const std::vector<GradientStop> soap{{0, color(0xFFFFFF, 0.9)}, {1, color(0x88CCFF, 0.5)}};
    r.g.fillRadialGradient({30, 20}, 3, soap);
    EXPECT_EQ(outsideBox(), 0);
    EXPECT_EQ(r.g.painted(), QRect(26, 16, 8, 8));
    r.g.clearAll();
    {
        CanvasSave save(r.g);
        r.g.translate(10, 8);
        r.g.scale(0.5, 0.5);
        r.g.clip(Rect(0, 0, 40, 10));  // pixels 10...30 across, 8...13 down
        r.g.fillRadialGradient({8, 8}, 8, soap);
    }
    EXPECT_EQ(outsideBox(), 0);
    EXPECT_EQ(r.g.painted(), QRect(9, 7, 10, 7));
    // Clearing paints nothing, so it leaves the box as it was.
    const QRect before = r.g.painted();
    r.g.clear(Rect(0, 0, 40, 30));
    EXPECT_EQ(r.g.painted(), before);
    EXPECT_EQ(outsideBox(), 0);
}

TEST(Canvas, ColorsOutsideTheirRangeStillPaint) {
    // QColor::fromRgbF with an alpha outside 0...1 is an invalid colour.
    EXPECT_EQ(color(0xFFFDF3), (Color{0xFFFDF3, 1}));
    EXPECT_EQ(red(color(0xFFFDF3)), 1.0);
    EXPECT_EQ(green(color(0xFFFDF3)), 253 / 255.0);
    EXPECT_EQ(blue(color(0xFFFDF3)), 243 / 255.0);
    EXPECT_EQ(color(0, 0.075), (Color{0, 0.075}));
    EXPECT_EQ(color(0x1FF0000, 1.5), (Color{0xFF0000, 1}));
    EXPECT_EQ(color(0x10, -0.5).alpha, 0);
    EXPECT_EQ(color(0x10, std::numeric_limits<double>::quiet_NaN()).alpha, 0);

    Raster r(4, 4);
    r.g.setFillColor(Color{0xFF0000, 1.5});  // even unsanitised, the canvas clamps
    r.g.fillPath(Path::rect(Rect(0, 0, 4, 4)));
    const auto p = pixelAt(r, 1, 1);
    EXPECT_EQ(p.a, 255);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
}

TEST(Canvas, TransformComposesLikeTheContext) {
    // translate, rotate by pi/2, scale (2, 1): (1, 0) lands at (x, y + 2).
    Transform t;
    t.translate(5, 7).rotate(std::numbers::pi / 2).scale(2, 1);
    const Point p = t.map({1, 0});
    EXPECT_NEAR(p.x, 5, 1e-12);
    EXPECT_NEAR(p.y, 9, 1e-12);

    Raster r(16, 16);
    r.g.translate(5.5, 7);
    r.g.rotate(std::numbers::pi / 2);
    r.g.scale(2, 1);
    EXPECT_NEAR(r.g.transform().map({1, 0}).y, 9, 1e-12);
    r.g.fillPath(Path::rect(Rect(0.5, -0.5, 1, 1)));  // around (1, 0): pixels x 5...6, y 8...10
    EXPECT_EQ(alphaAt(r, 5, 8), 255);
    EXPECT_EQ(alphaAt(r, 5, 9), 255);
    EXPECT_EQ(alphaAt(r, 4, 9), 0);
    EXPECT_EQ(alphaAt(r, 5, 10), 0);

    Transform inner;
    inner.scale(2, 3);
    const Transform both = Transform{}.translate(1, 1).concatenated(inner);
    EXPECT_EQ(both.map({1, 1}), (Point{3, 4}));
}

TEST(Canvas, RadialGradientStopsAtItsRadius) {
    Raster r(64, 64);
    r.g.fillRadialGradient({32, 32}, 21.2, {{0, color(0xFFFFFF, 0.9)}, {1, color(0x88CCFF, 0.5)}});
    EXPECT_GT(alphaAt(r, 32, 32), 200);
    EXPECT_GT(alphaAt(r, 32 + 19, 32), 100);
    EXPECT_EQ(alphaAt(r, 32 + 23, 32), 0);
    EXPECT_EQ(alphaAt(r, 32, 32 + 23), 0);
}

TEST(Canvas, ClipsAndStateRestore) {
    Raster r(16, 16);
    {
        CanvasSave scope(r.g);
        r.g.clip(Rect(0, 0, 4, 4));
        r.g.translate(100, 100);
        r.g.setFillColor(color(0xFF0000));
    }
    r.g.fillPath(Path::rect(Rect(8, 8, 4, 4)));
    EXPECT_EQ(alphaAt(r, 9, 9), 255) << "clip and translation undone";
    EXPECT_EQ(pixelAt(r, 9, 9).r, 0) << "fill colour restored to black";

    r.g.clear(Rect(8, 8, 2, 4));
    EXPECT_EQ(alphaAt(r, 9, 9), 0);
    EXPECT_EQ(alphaAt(r, 10, 9), 255);
    r.clear();
    EXPECT_EQ(alphaAt(r, 10, 9), 0);
}

TEST(Path, FlattenComponentsAndDump) {
    Line l(0, 0);
    l.q(10, 0, 10, 10);
    Line swapped(0, 0);
    swapped.q(10, 10, 10, 0);
    EXPECT_NE(l.path.dump(), swapped.path.dump());
    EXPECT_EQ(l.path.dump(), "M 0,0 C 6.66667,0 10,3.33333 10,10");
    // The curve bends toward its control point (10, 0): its midpoint lies right of the chord.
    const std::vector<Contour> flat = l.path.flattened(0.07);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_GT(flat[0].points.size(), 4u);
    EXPECT_EQ(flat[0].points.back(), (Point{10, 10}));
    for (const Point& p : flat[0].points) EXPECT_GE(p.x, p.y - 1e-9);

    // Flattening stays within tolerance: a circle of radius 20 at 0.07.
    for (const Contour& c : Path::ellipse(Rect(-20, -20, 40, 40)).flattened(0.07)) {
        EXPECT_TRUE(c.closed);
        for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
            const Point mid = (c.points[i] + c.points[i + 1]) * 0.5;
            EXPECT_GT(length(mid), 20 - 0.08);
        }
    }

    // Two separate squares, one with a hole wound the other way.
    Path p = Path::rect(Rect(0, 0, 10, 10));
    p.addPath(Path::rect(Rect(20, 0, 10, 10)));
    Line hole(23, 3);
    hole.l(23, 7).l(27, 7).l(27, 3).z();
    p.addPath(hole.path);
    const std::vector<Path> parts = p.components();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts[0].contains({5, 5}));
    EXPECT_TRUE(parts[1].contains({21, 5}));
    EXPECT_FALSE(parts[1].contains({25, 5}));
}

// Curves of every bend made into chords at fine, drawing and coarse tolerances: every point of
// the curve lies within the tolerance of a chord, and a circle gets about the fewest chords an
// inscribed polygon that close needs.
TEST(Path, ChordsKeepWithinToleranceOfTheirCurves) {
    struct Case {
        const char* name;
        Point p0, c1, c2, p3;
    };
    const Case cases[] = {
        {"quarter circle", {20, 0}, {20, 11.05}, {11.05, 20}, {0, 20}},
        {"s bend", {0, 0}, {30, 0}, {-10, 20}, {20, 20}},
        {"cusp", {0, 0}, {30, 20}, {-10, 20}, {20, 0}},
        {"nearly straight", {0, 0}, {10, 0.1}, {20, -0.1}, {30, 0}},
        {"loop", {0, 0}, {40, 30}, {-20, 30}, {20, 0}},
        {"control points on the ends", {0, 0}, {0, 0}, {5, 5}, {5, 5}},
    };
    for (const Case& c : cases)
        for (const double tolerance : {0.01, 0.15, 1.0}) {
            Path curve;
            curve.moveTo(c.p0);
            curve.cubicTo(c.c1, c.c2, c.p3);
            const std::vector<Contour> flat = curve.flattened(tolerance);
            ASSERT_EQ(flat.size(), 1u);
            const std::vector<Point>& chords = flat[0].points;
            ASSERT_GE(chords.size(), 2u);
            EXPECT_EQ(chords.front(), c.p0);
            EXPECT_EQ(chords.back(), c.p3);
            double worst = 0;
            for (int i = 0; i <= 1000; ++i) {
                const double t = i / 1000.0, u = 1 - t;
                const Point q =
                    c.p0 * (u * u * u) + c.c1 * (3 * u * u * t) + c.c2 * (3 * u * t * t) + c.p3 * (t * t * t);
                double nearest = INFINITY;
                for (std::size_t k = 0; k + 1 < chords.size(); ++k)
                    nearest = std::min(nearest, distanceToSegment(q, chords[k], chords[k + 1]));
                worst = std::max(worst, nearest);
            }
            EXPECT_LE(worst, tolerance) << c.name << " within " << tolerance;
        }
    // No inscribed polygon within 0.15 of a circle of radius 20 has fewer than 26 sides.
    const std::vector<Contour> circle = Path::ellipse(Rect(-20, -20, 40, 40)).flattened(0.15);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_LE(circle[0].points.size() - 1, 30u);
}

// Outlines built as chords are the chords of the same outline built as curves, point for point,
// and fill as the curves do; a curve with a point that is not finite gives no flood of chords.
TEST(Path, ChordPathIsThePathsChords) {
    auto trace = [](auto& pen) {
        pen.moveTo({0, 0});
        pen.quadTo({10, -8}, {20, 0});
        pen.cubicTo({25, 10}, {15, 20}, {10, 20});
        pen.lineTo({0, 15});
        pen.close();
        pen.moveTo({30, 0});
        pen.cubicTo({40, 0}, {40, 10}, {30, 10});
        pen.close();
    };
    for (const double tolerance : {0.05, 0.3}) {
        Path curves;
        trace(curves);
        ChordPath pen(tolerance);
        trace(pen);
        const Path chords = pen.path();
        ASSERT_NE(chords.polygons(), nullptr);
        EXPECT_EQ(chords.dump(), curves.chords(tolerance).dump());
        EXPECT_EQ(chords.chords(tolerance).polygons(), chords.polygons()) << "polygons stay as they are";
        for (const Point p : {Point{10, 5}, Point{10, -2.5}, Point{33, 5}, Point{5, 17}})
            EXPECT_TRUE(chords.contains(p)) << p;
        for (const Point p : {Point{10, -5}, Point{25, 5}, Point{38.5, 5}}) EXPECT_FALSE(chords.contains(p)) << p;
    }
    ChordPath broken(0.01);
    broken.moveTo({0, 0});
    broken.cubicTo({std::numeric_limits<double>::quiet_NaN(), 0}, {10, 10}, {20, 0});
    broken.lineTo({10, -10});
    broken.close();
    const Path made = broken.path();
    ASSERT_NE(made.polygons(), nullptr);
    EXPECT_EQ(made.polygons()->points.size(), 4u) << "the curve as its chord: three corners and the first again";
}

TEST(Path, BooleansAndContainment) {
    const Path a = Path::ellipse(Rect(0, 0, 20, 20));
    const Path b = Path::ellipse(Rect(10, 0, 20, 20));
    const Path u = a.united(b);
    EXPECT_TRUE(u.contains({15, 10}));
    EXPECT_TRUE(u.contains({2, 10}));
    EXPECT_TRUE(u.contains({28, 10}));
    const Path i = a.intersected(b);
    EXPECT_TRUE(i.contains({15, 10}));
    EXPECT_FALSE(i.contains({3, 10}));
    // Self-overlapping twins normalise to the same region, still nonzero.
    const Path n = twoCircles().normalized();
    EXPECT_TRUE(n.contains({9, 7}));
    EXPECT_FALSE(a.contains({std::numeric_limits<double>::quiet_NaN(), 5}));
}

TEST(Path, UnionOfPartsWoundEitherWay) {
    // Two overlapping discs wound against each other, and a third apart: the union holds the
    // overlap (it does not cancel), each disc's far side and the lone disc, as one polygon set
    // whose area is the discs' minus the lens they share, within the flattening tolerance.
    const Path a = Path::ellipse(Rect(0, 0, 20, 20));
    const Path b = Path::ellipse(Rect(10, 0, 20, 20)).reversed();
    const Path c = Path::ellipse(Rect(50, 0, 10, 10));
    ASSERT_LT(a.area() * b.area(), 0);
    const Path u = Path::unionOf({a, b, c}, 0.01);
    for (const Point p : {Point{15, 10}, Point{2, 10}, Point{28, 10}, Point{55, 5}}) EXPECT_TRUE(u.contains(p)) << p;
    EXPECT_FALSE(u.contains({40, 10}));
    const double pi = std::numbers::pi, lens = 200 * std::acos(0.5) - 5 * std::sqrt(300.0);
    EXPECT_NEAR(std::fabs(u.area()), 2 * pi * 100 + pi * 25 - lens, 1.5);
    // Every contour of the result is straight lines.
    EXPECT_EQ(u.dump().find('C'), std::string::npos);
}

// The exact area of lines, curves and polygons agrees with the area of their contours flattened
// finely, sign included: open contours closed as a fill closes them, holes and contours wound
// backwards counted against the rest, a contour that crosses itself counted lobe by lobe.
TEST(Path, ExactAreaIsTheAreaOfTheCurves) {
    Path open = Line(3, 15).c(3, 2, 17, 2, 17, 15).l(10, 10).path;  // closed by the fill
    open.moveTo({20, 20});
    open.quadTo({30, 21}, {26, 30});
    Path holed = Path::ellipse(Rect(0, 0, 20, 20));
    holed.addPath(Path::ellipse(Rect(5, 5, 6, 6)).reversed());
    const Path crossing = Line(2, 14).l(18, 19).l(2, 19).l(18, 14).z().path;
    Path polygons;
    polygons.addPolygon({{1, 1}, {12, 1}, {12, 12}, {1, 12}});
    polygons.addPolygon({{18, 2}, {6, 2}, {6, 13}, {18, 13}, {18, 2}});
    const std::vector<Path> cases = {Path::ellipse(Rect(2.5, -4, 11, 7)), Path::ellipse(Rect(2.5, -4, 11, 7)).reversed(),
                                     open, holed, crossing, polygons, Path::rect(Rect(0, 0, 1e-9, 3)), Path()};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        double flat = 0;
        for (const Contour& c : cases[k].flattened(1e-5))
            for (std::size_t i = 0; i < c.points.size(); ++i) {
                const Point a = c.points[i], b = c.points[(i + 1) % c.points.size()];
                flat += (a.x * b.y - b.x * a.y) / 2;
            }
        EXPECT_NEAR(exactArea(cases[k]), flat, 1e-5 * std::max(1.0, std::fabs(flat))) << k;
    }
    EXPECT_GT(exactArea(Path::ellipse(Rect(0, 0, 4, 4))), 0);  // clockwise on screen
    EXPECT_NEAR(exactArea(holed), std::numbers::pi * (100 - 9), 0.3);  // cubic circles, a little off
}

TEST(Path, UnionOfSimplePartsAgreesWithTheClipper) {
    // Parts crossing in every way a union meets, each compared with the clipper's union of the
    // same parts wound one way: the same area and the same points inside. Parts that share a
    // side, touch at a corner or cross themselves take the clipper's way and agree trivially.
    auto poly = [](std::vector<Point> pts) {
        Path p;
        p.addPolygon(pts);
        return p;
    };
    auto rect = [](double x, double y, double w, double h) { return Path::rect(Rect(x, y, w, h)); };
    Line star(30, 2);
    for (int i = 1; i < 14; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 7;
        star.l(30 + (i % 2 ? 9 : 28) * std::cos(a), 30 + (i % 2 ? 9 : 28) * std::sin(a));
    }
    star.z();
    struct Case {
        const char* why;
        std::vector<Path> parts;
    };
    const Case cases[] = {
        {"a frame of four bars round a hole",
         {rect(0, 0, 60, 10), rect(50, -1, 10.5, 62), rect(-1, 50, 61.3, 10.2).reversed(), rect(0.4, -0.7, 10, 60)}},
        {"a disc inside another, one apart",
         {Path::ellipse(Rect(0, 0, 60, 60)), Path::ellipse(Rect(20, 20, 10, 10)), rect(70, 0, 5, 5)}},
        {"a star over a disc and a bar", {star.path, Path::ellipse(Rect(10, 10, 40, 40)), rect(-5, 27, 70, 6)}},
        {"a torso and four limbs",
         {Path::ellipse(Rect(5, 5, 50, 30)), rect(10, 25, 6, 30), rect(14.5, 24, 6.2, 32), rect(40, 20, 6, 35.5),
          poly({{44, 30}, {60, 58}, {52, 60}, {40, 32}})}},
        {"the same square twice", {rect(0, 0, 30, 30), rect(0, 0, 30, 30), rect(20, 20, 30, 30)}},
        {"squares meeting at a corner", {rect(0, 0, 30, 30), rect(30, 30, 30, 30)}},
        {"a figure of eight", {poly({{0, 0}, {60, 60}, {60, 0}, {0, 50}}), rect(20, 20, 20, 20)}},
    };
    // One vector of loops reused from union to union, as a union made every frame reuses it,
    // holds each union's loops alone, however many the one before left in it.
    std::vector<std::vector<Point>> reused = {{{1, 2}, {3, 4}}, {}, {{5, 6}}, {}, {}, {}, {}, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Path::unionLoops(c.parts, 0.01, reused);
        EXPECT_EQ(reused, Path::unionLoops(c.parts, 0.01));
        Path wound;
        for (const Path& part : c.parts) wound.addPath(part.area() < 0 ? part.reversed() : part);
        const Path clipper = wound.normalized(0.01);
        const Path u = Path::unionOf(c.parts, 0.01);
        EXPECT_NEAR(u.area(), clipper.area(), 0.05);
        int differ = 0;
        for (double y = -6.63; y < 66; y += 1.1)
            for (double x = -6.71; x < 80; x += 1.1) differ += u.contains({x, y}) != clipper.contains({x, y});
        EXPECT_EQ(differ, 0);
    }
}

TEST(Path, GrowingALoneOutlineGoesOutward) {
    // A square whose bottom side folds back over itself in a sliver, as outlines from the
    // stroker and the clipper sometimes do, right along its longest side: a probe beside that
    // side lands in the sliver, and the offset went inward, losing the rim all round.
    Path p;
    p.addPolygon({{0, 10}, {4, 10}, {14, 10.02}, {5, 10.01}, {10, 10}, {10, 0}, {0, 0}});
    const Path grown = p.dilated(1, 0.01);
    for (const Point q : {Point{2, 10.5}, Point{-0.5, 5}, Point{5, -0.5}, Point{10.5, 5}, Point{5, 5}})
        EXPECT_TRUE(grown.contains(q)) << q;
    EXPECT_FALSE(grown.contains({5, 11.5}));
}

TEST(Path, HoldsOnlyRegionsWhoseOutlinesKeepTheirDistance) {
    auto polygon = [](std::vector<Point> points) {
        Path p;
        p.addPolygon(points);
        return p;
    };
    auto square = [&](double x0, double y0, double x1, double y1) {
        return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    };
    const Path outer = square(0, 0, 100, 100);
    // A square with a notch cut up to y = 80 between x = 40 and 60.
    const Path notched = polygon({{0, 0}, {40, 0}, {40, 80}, {60, 80}, {60, 0}, {100, 0}, {100, 100}, {0, 100}});
    // A square with a square hole (30...70) reached by a cut along y = 50, as one polygon.
    const Path keyhole = polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}, {30, 50}, {30, 70}, {70, 70},
                                  {70, 30}, {30, 30}, {30, 50}, {0, 50}});
    Path twoRings = square(0, 0, 100, 100);
    twoRings.addPolygon({{200, 0}, {300, 0}, {300, 100}});
    struct Case {
        const char* what;
        Path outer, inner;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"well inside", outer, square(10, 10, 90, 90), true},
        {"wound the other way", outer, polygon({{10, 10}, {10, 90}, {90, 90}, {90, 10}}), true},
        {"closer than the margin", outer, square(1, 10, 90, 90), false},
        {"crossing", outer, square(50, 50, 150, 90), false},
        {"a notch reaching into it", notched, square(10, 65, 90, 90), false},
        {"beside the notch", notched, square(10, 86, 90, 94), true},
        {"in the hole", keyhole, square(35, 35, 65, 65), false},
        {"round the hole", keyhole, square(5, 5, 95, 95), false},
        {"curves", Path::ellipse(Rect(0, 0, 100, 100)), square(40, 40, 60, 60), false},
        {"two rings", twoRings, square(10, 10, 90, 90), false},
        {"the outer inside the inner", square(10, 10, 90, 90), outer, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.outer.holds(c.inner, 5), c.holds) << c.what;
}

TEST(Path, CutToARectangleKeepsTheRegionInside) {
    // Overlapping same-wound discs (winding 2 in the lens) and a disc across the box edge: the
    // cut holds what lies inside the box and nothing outside, painting what Qt's own
    // intersection paints.
    Path p = twoCircles();
    p.addPath(Path::ellipse(Rect(14, 10, 12, 12)));
    const Rect box(4, 4, 14, 12);
    const Path cut = p.cutTo(box, 0.01);
    Raster a(120, 100, 4), b(120, 100, 4);
    a.g.fillPath(cut);
    b.g.fillPath(p.intersected(Path::rect(box)));
    long total = 0, differ = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) {
            total += alphaAt(b, x, y);
            differ += std::abs(alphaAt(a, x, y) - alphaAt(b, x, y));
        }
    EXPECT_LT(differ, total / 200) << differ << " of " << total;
    for (const Point q : {Point{9, 7}, Point{5, 7}, Point{17, 14}}) EXPECT_TRUE(cut.contains(q)) << q;
    for (const Point q : {Point{3, 7}, Point{20, 18}, Point{9, 3}}) EXPECT_FALSE(cut.contains(q)) << q;
}

TEST(Raster, OrientationAndHitTest) {
    // 400 x 400 pixels at scale 2: a fill at point (10, 20) lands on column 20, row 40.
    Raster big(400, 400, 2);
    big.g.fillPath(Path::rect(Rect(10, 20, 0.5, 0.5)));
    EXPECT_EQ(alphaAt(big, 20, 40), 255);
    EXPECT_EQ(alphaAt(big, 20, 360), 0);
    EXPECT_TRUE(big.visible({10.2, 20.2}));
    big.clear();
    EXPECT_FALSE(big.visible({10.2, 20.2}));

    Raster r(10, 10);
    for (int k : {60, 61}) {
        r.clear();
        r.g.setFillColor(Color{0xFFFFFF, k / 255.0});
        r.g.fillPath(Path::rect(Rect(0, 0, 10, 10)));
        ASSERT_EQ(alphaAt(r, 0, 5), k);
        EXPECT_EQ(r.visible({0.5, 5}), k > 60) << k;
    }
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Point p;
        bool visible;
        const char* why;
    };
    const Case cases[] = {
        {{-0.2, 5}, true, "truncation toward zero tests column 0"},
        {{-1, 5}, false, "a whole pixel left"},
        {{5, -0.9}, true, "row 0 from just above"},
        {{10, 0}, false, "x = width / scale is outside"},
        {{9.99, 9.99}, true, "the last pixel"},
        {{std::numeric_limits<double>::quiet_NaN(), 5}, false, "NaN"},
        {{1e300, 5}, false, "huge"},
        {{-1e300, 5}, false, "huge negative"},
        {{5, inf}, false, "infinite"},
        {{3e9, 3e9}, false, "beyond int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(r.visible(c.p), c.visible);
    }
}

// A path made of polygons keeps them as they are and fills them without a QPainterPath: it must
// hold, fill, flatten and box exactly as the same polygons added by moves, lines and closes.
TEST(Path, PolygonsActAsTheirMovesAndLines) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<std::vector<Point>>> cases = {
        {{{2, 2}, {17, 3}, {9, 13}}},
        // Repeated and non-finite points are left out.
        {{{2, 2}, {2, 2}, {17, 3}, {nan, 4}, {17, 3}, {9, 13}, {3, 9}}},
        // A last point within rounding of the first closes onto it; one equal to it adds nothing.
        {{{2, 2}, {17, 3}, {15, 12}, {9, 13}, {4, 9}, {2 + 1e-14, 2}}, {{12, 1}, {18, 6}, {12, 1}}},
        // A lone point is a move that the next polygon replaces; two points enclose nothing.
        {{{5, 5}}, {{4, 4}, {16, 4}, {16, 12}, {4, 12}}, {{1, 1}, {19, 13}}},
        // Overlapping polygons wound either way, and an empty one.
        {{{1, 1}, {12, 1}, {12, 12}, {1, 12}}, {}, {{18, 2}, {6, 2}, {6, 13}, {18, 13}}},
        // Repeats are told as QPointF tells them: within 1e-12 of a zero coordinate, within a
        // relative 1e-12 of any other, in both coordinates.
        {{{0, 0}, {1e-13, -0.0}, {-0.0, 1e-12}, {6, 0}, {6, 1e-13}, {6 + 5e-12, 0}, {6, 2e-12}, {6 + 1e-11, 2e-12},
          {9e5, 7}, {9e5 + 1e-7, 7}, {9e5, 9}, {9e5 + 1e-6, 9}, {inf, 3}, {3, -inf}, {1e-12, 9}, {0, 9}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        Path polygons, lines;
        for (const std::vector<Point>& polygon : cases[k]) {
            polygons.addPolygon(polygon);
            bool first = true;
            for (const Point& p : polygon) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                if (first) lines.moveTo(p);
                else lines.lineTo(p);
                first = false;
            }
            if (!first) lines.close();
        }
        ASSERT_NE(polygons.polygons(), nullptr);
        ASSERT_EQ(lines.polygons(), nullptr);
        EXPECT_EQ(polygons.dump(), lines.dump());
        EXPECT_EQ(polygons.controlBox(), lines.controlBox());
        EXPECT_EQ(polygons.bounds(), lines.bounds());
        EXPECT_NEAR(exactArea(polygons), exactArea(lines), 1e-9);
        EXPECT_EQ(polygons.isEmpty(), lines.isEmpty());
        EXPECT_EQ(polygons.isClosed(), lines.isClosed());
        const std::vector<Contour> a = polygons.flattened(0.1), b = lines.flattened(0.1);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].points, b[i].points);
            EXPECT_EQ(a[i].closed, b[i].closed);
        }
        for (const double scale : {1.0, 2.5}) {
            Raster x(50, 35, scale), y(50, 35, scale);
            x.g.rotate(0.1);
            y.g.rotate(0.1);
            x.g.fillPath(polygons);
            y.g.fillPath(lines);
            EXPECT_EQ(0, std::memcmp(x.g.pixels(), y.g.pixels(), 50 * 35 * 4));
        }
    }

    // Copies share the polygons until one adds to them or draws a curve onto them.
    Path a;
    a.addPolygon({{0, 0}, {4, 0}, {4, 4}});
    const std::string before = a.dump();
    Path b = a, c = a;
    b.addPolygon({{10, 10}, {14, 10}, {14, 14}});
    c.lineTo({9, 9});
    EXPECT_EQ(a.dump(), before);
    EXPECT_EQ(b.dump(), before + " M 10,10 L 14,10 L 14,14 L 10,10");
    EXPECT_EQ(a.controlBox(), Rect(0, 0, 4, 4));
    EXPECT_EQ(b.controlBox(), Rect(0, 0, 14, 14));
    EXPECT_DOUBLE_EQ(exactArea(a), 8);
    EXPECT_DOUBLE_EQ(exactArea(b), 16);
    EXPECT_EQ(c.dump().rfind(before, 0), 0u) << c.dump();
    EXPECT_TRUE(c.dump().ends_with(" L 9,9")) << c.dump();
    EXPECT_EQ(c.polygons(), nullptr);

    // The storage of paths let go of serves the paths made after them, which hold their own
    // polygons alone.
    for (int k = 0; k < 3; ++k) {
        Path gone;
        gone.addPolygon({{-50, -50}, {90, -40}, {80, 70}});
        gone.addPolygon({{100, 100}, {120, 100}, {120, 120}});
    }
    Path fresh;
    fresh.addPolygon({{1, 1}, {3, 1}, {3, 2}});
    EXPECT_EQ(fresh.dump(), "M 1,1 L 3,1 L 3,2 L 1,1");
    EXPECT_EQ(fresh.controlBox(), Rect(1, 1, 2, 1));
    EXPECT_DOUBLE_EQ(exactArea(fresh), 1);
}

// A small shape filled again under the same transform over the same pixels is painted from the
// coverage kept from before: every later fill must paint what a first fill paints, under each
// blend, alpha and clip, and a transform that differs in its last bits must not take it.
TEST(Canvas, ShapesFilledAgainPaintAsTheFirstTime) {
    struct Case {
        const char* name;
        double alpha;
        BlendMode blend;
        bool clipped;
    };
    const Case cases[] = {
        {"opaque", 1, BlendMode::normal, false},
        {"faint", 0.075, BlendMode::normal, false},
        {"plus-lighter", 0.6, BlendMode::plusLighter, false},
        {"clipped", 1, BlendMode::normal, true},
    };
    auto draw = [](Raster& r, const Case& c, double nudge) {
        r.clear();
        CanvasSave saved(r.g);
        r.g.setFillColor(color(0x336699));
        r.g.fillPath(Path::rect(Rect(0, 0, 30, 20)));  // something under the shape to blend with
        if (c.clipped) r.g.clip(Path::ellipse(Rect(3, 1, 16, 16)));
        r.g.setAlpha(c.alpha);
        r.g.setBlendMode(c.blend);
        r.g.translate(14.3 + nudge, 9.7);
        r.g.scale(11.2, 4.1);
        r.g.setFillColor(color(0xFFDF36, 0.9));
        r.g.fillPath(Path::ellipse(Rect(-1, -1, 2, 2)));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Raster again(30, 20, 1.5);
        for (int k = 0; k < 4; ++k) {
            const double nudge = k == 3 ? 1e-12 : 0;
            draw(again, c, nudge);
            Raster first(30, 20, 1.5);
            draw(first, c, nudge);
            EXPECT_EQ(0, std::memcmp(again.g.pixels(), first.g.pixels(), 30 * 20 * 4)) << "fill " << k;
        }
    }
}
