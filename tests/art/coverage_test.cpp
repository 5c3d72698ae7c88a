// The canvas's own fills, strokes, clips and layers against QPainter drawing the same shapes on
// a bitmap of its own: a pixel may differ by a few steps of the 8-bit scale along an edge (the
// two round coverage their own ways), and no more than two pixels by more than two steps.
#include "art/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "art/art.h"
#include "art/coverage.h"
#include "art/line.h"

using namespace quillbox;

namespace {

constexpr int side = 40;
constexpr double scale = 2;

QColor qcolor(Color c) {
    QColor q(static_cast<int>((c.rgb >> 16) & 0xFF), static_cast<int>((c.rgb >> 8) & 0xFF),
             static_cast<int>(c.rgb & 0xFF));
    q.setAlphaF(static_cast<float>(c.alpha));
    return q;
}

struct Case {
    std::string name;
    std::function<void(Canvas&)> canvas;
    std::function<void(QPainter&)> painter;  // antialiased, scaled to pixels, source-over
    // A stroke's outline is Qt's own, but made in pixels where QPainter makes it in points:
    // at sharp corners between curves the two outlines part by a fraction of a pixel.
    int largest = 8;
    int pixels = 2;
};

// The largest difference of any channel, and the number of pixels off by more than 2.
struct Difference {
    int largest = 0;
    int pixels = 0;
};

// Over the pixels within the box (the whole bitmap where it is null).
Difference compare(const Case& c, const QRect& within = QRect()) {
    Canvas g(side, side, scale);
    c.canvas(g);
    QImage want(side, side, QImage::Format_ARGB32_Premultiplied);
    want.fill(0);
    {
        QPainter p(&want);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.scale(scale, scale);
        c.painter(p);
    }
    Difference d;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!within.isNull() && !within.contains(x, y)) continue;
            const QRgb a = reinterpret_cast<const QRgb*>(g.image().constScanLine(y))[x];
            const QRgb b = reinterpret_cast<const QRgb*>(want.constScanLine(y))[x];
            int off = 0;
            for (int shift = 0; shift < 32; shift += 8)
                off = std::max(off, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                             static_cast<int>((b >> shift) & 0xFF)));
            d.largest = std::max(d.largest, off);
            if (off > 2) ++d.pixels;
        }
    }
    return d;
}

// What paint draws into a layer of its own, clipped to the rectangle, composited at the opacity.
void drawLayer(QPainter& p, const Rect& clip, double opacity, const std::function<void(QPainter&)>& paint) {
    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    layer.fill(0);
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing, true);
    q.scale(scale, scale);
    q.setClipPath(Path::rect(clip).qt());
    paint(q);
    q.end();
    p.resetTransform();
    p.setOpacity(opacity);
    p.drawImage(QPoint(0, 0), layer);
}

Path overlapping() {
    // Two circles wound the same way and a loop that crosses itself: winding 2 inside both.
    Path p = Path::ellipse(Rect(1, 1, 10, 10));
    p.addPath(Path::ellipse(Rect(5, 3, 10, 10)));
    p.moveTo({2, 14});
    p.lineTo({18, 19});
    p.lineTo({2, 19});
    p.lineTo({18, 14});
    p.close();
    return p;
}

Path sliver() {
    Path p;
    p.moveTo({1, 2});
    p.lineTo({19, 4.3});
    p.lineTo({19, 4.45});
    p.close();
    return p;
}

Path zigzag() {
    // Bites out of an edge: arcs meeting at sharp corners.
    return Line(4, 3)
        .q(9, 2, 15, 5)
        .c(17, 9, 16, 14, 12, 17)
        .q(9, 18, 5, 16)
        .q(7, 14, 4, 12)
        .q(6, 10, 3, 8)
        .q(6, 6, 4, 3)
        .z()
        .path;
}

Path openCurve() {
    return Line(3, 15).c(3, 2, 17, 2, 17, 15).l(10, 10).path;
}

}  // namespace

TEST(Coverage, FillsStrokesAndClipsMatchQPainter) {
    const Color red{0xD02010, 1}, blue{0x2040E0, 0.5}, green{0x30B040, 0.8};
    const Path circle = Path::ellipse(Rect(3.3, 2.7, 13.1, 13.1));
    const Path corner = Path::ellipse(Rect(-6, -6, 14, 14));
    const Path box = Path::rect(Rect(0, 0, 20, 20));
    Path poly;
    poly.moveTo({3.3, 2.1});
    poly.lineTo({17.7, 6.4});
    poly.lineTo({12.2, 18.9});
    poly.lineTo({1.4, 11.3});
    poly.close();
    const std::vector<Case> cases = {
        {"polygon", [&](Canvas& g) { g.setFillColor(red); g.fillPath(poly); },
         [&](QPainter& p) { p.fillPath(poly.qt(), qcolor(red)); }},
        {"circle", [&](Canvas& g) { g.setFillColor(red); g.fillPath(circle); },
         [&](QPainter& p) { p.fillPath(circle.qt(), qcolor(red)); }},
        {"self-overlapping, nonzero", [&](Canvas& g) { g.setFillColor(blue); g.fillPath(overlapping()); },
         [&](QPainter& p) {
             QPainterPath q = overlapping().qt();
             q.setFillRule(Qt::WindingFill);
             p.fillPath(q, qcolor(blue));
         }},
        {"thin sliver", [&](Canvas& g) { g.setFillColor(red); g.fillPath(sliver()); },
         [&](QPainter& p) { p.fillPath(sliver().qt(), qcolor(red)); }},
        {"partly outside",
         [&](Canvas& g) {
             g.setFillColor(green);
             g.fillPath(corner);
             g.fillPath(Path::ellipse(Rect(12, 12, 14, 14)));
         },
         [&](QPainter& p) {
             p.fillPath(corner.qt(), qcolor(green));
             p.fillPath(Path::ellipse(Rect(12, 12, 14, 14)).qt(), qcolor(green));
         }},
        {"clipped, alpha folded in",
         [&](Canvas& g) {
             g.clip(circle);
             g.clip(Rect(5, 0, 20, 20));
             g.setAlpha(0.6);
             g.setFillColor(green);
             g.fillPath(box);
         },
         [&](QPainter& p) {
             p.setClipPath(circle.qt());
             p.setClipPath(Path::rect(Rect(5, 0, 20, 20)).qt(), Qt::IntersectClip);
             QColor c = qcolor(green);
             c.setAlphaF(0.8f * 0.6f);
             p.fillPath(box.qt(), c);
         }},
        {"plus-lighter at half alpha",
         [&](Canvas& g) {
             g.setFillColor(red);
             g.fillPath(circle);
             g.setBlendMode(BlendMode::plusLighter);
             g.setAlpha(0.5);
             g.setFillColor(Color{0x40A0FF, 1});
             g.fillPath(corner);
             g.fillPath(Path::ellipse(Rect(8, 8, 12, 12)));
         },
         [&](QPainter& p) {
             p.fillPath(circle.qt(), qcolor(red));
             p.setCompositionMode(QPainter::CompositionMode_Plus);
             p.fillPath(corner.qt(), qcolor(Color{0x40A0FF, 0.5}));
             p.fillPath(Path::ellipse(Rect(8, 8, 12, 12)).qt(), qcolor(Color{0x40A0FF, 0.5}));
         }},
        {"transparency layer at 0.4",
         [&](Canvas& g) {
             g.setFillColor(blue);
             g.fillPath(corner);
             g.setAlpha(0.4);
             g.clip(Rect(3, 4.5, 14, 11));  // a layer buffer of that box, placed inside the bitmap
             g.beginTransparencyLayer();
             g.setFillColor(red);
             g.fillPath(circle);
             g.setFillColor(green);
             g.fillPath(Path::ellipse(Rect(8, 8, 12, 12)));
             g.endTransparencyLayer();
         },
         [&](QPainter& p) {
             p.fillPath(corner.qt(), qcolor(blue));
             drawLayer(p, Rect(3, 4.5, 14, 11), 0.4, [&](QPainter& q) {
                 q.fillPath(circle.qt(), qcolor(red));
                 q.fillPath(Path::ellipse(Rect(8, 8, 12, 12)).qt(), qcolor(green));
             });
         }},
        {"stroke, round joins and caps",
         [&](Canvas& g) {
             g.setStrokeColor(blue);
             g.setLineWidth(1.7);
             g.setLineCap(LineCap::round);
             g.setLineJoin(LineJoin::round);
             g.strokePath(openCurve());
         },
         [&](QPainter& p) {
             p.setPen(QPen(qcolor(blue), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPath(openCurve().qt());
         }},
        {"stroke under a stretching transform, left to QPainter",
         [&](Canvas& g) {
             g.scale(1.6, 0.7);
             g.rotate(0.3);
             g.setStrokeColor(green);
             g.setLineWidth(1.5);
             g.setLineJoin(LineJoin::round);
             g.strokePath(openCurve());
         },
         [&](QPainter& p) {
             p.scale(1.6, 0.7);
             p.rotate(0.3 * 180 / 3.14159265358979323846);
             p.setPen(QPen(qcolor(green), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
             p.drawPath(openCurve().qt());
         }},
        {"stroke, mirrored, mitre joins",
         [&](Canvas& g) {
             g.translate(20, 0);
             g.scale(-1, 1);
             g.setStrokeColor(red);
             g.setLineWidth(2.5);
             g.strokePath(zigzag());
         },
         [&](QPainter& p) {
             p.translate(20, 0);
             p.scale(-1, 1);
             QPen pen(qcolor(red), 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
             pen.setMiterLimit(5);
             p.setPen(pen);
             p.drawPath(zigzag().qt());
         },
         16, 24},
        {"stroke, mitre joins",
         [&](Canvas& g) {
             g.setStrokeColor(red);
             g.setLineWidth(1.2);
             g.strokePath(openCurve());
         },
         [&](QPainter& p) {
             QPen pen(qcolor(red), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
             pen.setMiterLimit(5);
             p.setPen(pen);
             p.drawPath(openCurve().qt());
         }},
    };
    for (const Case& c : cases) {
        const Difference d = compare(c);
        EXPECT_LE(d.largest, c.largest) << c.name;
        EXPECT_LE(d.pixels, c.pixels) << c.name;
    }
}

// Closed outlines stroked as the art strokes them (the fill of the stroke's region) join where
// each starts and ends, as they do anywhere else; a cap at each end would cover the edge pixels
// there twice. Each outline is symmetric about x = 10, and where it starts its stroke is its
// mirror image there and matches QPainter's round-joined stroke as closely as it does at the
// mirror image of the start. (The two part by more than a fill does: QPainter flattens its
// stroke's curves coarsely, and round joins here are chords within a tenth of a pixel.)
TEST(Coverage, ClosedStrokesJoinWhereTheyClose) {
    const Color red{0xD02010, 1};
    const Path circle = Path::ellipse(Rect(3.8, 3.6, 12.4, 12.4));
    const Path square = Path::rect(Rect(4.5, 5.25, 11, 10.5));
    const Path chords = circle.chords(0.02);  // kept polygons, as outlines made every frame are
    const Path corner = Line(5, 16).l(10, 4).l(15, 16).z().path;  // starts at a sharp corner
    const struct {
        const char* name;
        const Path& path;
        double width;
    } strokes[] = {{"circle", circle, 1.7}, {"square", square, 2.4}, {"circle of chords", chords, 3.6},
                   {"triangle", corner, 1.2}};
    for (const auto& s : strokes) {
        SCOPED_TRACE(s.name);
        const Case c{s.name,
                     [&](Canvas& g) { Art(g, PetKind::blackCat, nullptr).stroke(s.path, 0xD02010, s.width); },
                     [&](QPainter& p) {
                         p.setPen(QPen(qcolor(red), s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                         p.drawPath(s.path.qt());
                     }};
        // The pixels within a width and a point of the start, and their mirror image.
        const Point start = s.path.flattened(0.1).front().points.front();
        const int reach = static_cast<int>(std::ceil((s.width + 1) * scale));
        const int x0 = static_cast<int>(start.x * scale) - reach, y0 = static_cast<int>(start.y * scale) - reach;
        const QRect near = QRect(x0, y0, 2 * reach + 1, 2 * reach + 1).intersected(QRect(0, 0, side, side));
        const QRect mirrored(side - 1 - near.right(), near.top(), near.width(), near.height());
        Canvas g(side, side, scale);
        c.canvas(g);
        int asymmetric = 0;
        for (int y = near.top(); y <= near.bottom(); ++y)
            for (int x = near.left(); x <= near.right(); ++x)
                if (std::abs(qAlpha(g.image().pixel(x, y)) - qAlpha(g.image().pixel(side - 1 - x, y))) > 2) ++asymmetric;
        EXPECT_EQ(asymmetric, 0);
        const Difference there = compare(c, near), opposite = compare(c, mirrored);
        EXPECT_LE(there.largest, opposite.largest + 2);
        EXPECT_LE(there.pixels, opposite.pixels + 2);
    }
}

// Fills write the bitmap's memory directly: a copy of the image taken before must not see them,
// and the painter, drawing after them, must still draw into the bitmap.
TEST(Coverage, CopiesOfTheBitmapKeepTheirPixels) {
    Canvas g(side, side, 1);
    g.setFillColor(Color{0xFF0000, 1});
    g.fillPath(Path::rect(Rect(0, 0, 10, 10)));
    const QImage before = g.image();
    g.fillPath(Path::rect(Rect(20, 20, 10, 10)));
    g.fillRadialGradient({5, 30}, 4, {{0, Color{0x00FF00, 1}}, {1, Color{0x00FF00, 1}}});
    EXPECT_EQ(qAlpha(before.pixel(25, 25)), 0);
    EXPECT_EQ(qAlpha(before.pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(g.image().pixel(25, 25)), 255);
    EXPECT_EQ(qGreen(g.image().pixel(5, 30)), 255) << "QPainter still paints the bitmap";
    EXPECT_EQ(qAlpha(before.pixel(5, 30)), 0);
    // Clearing zeroes the bitmap in place, never the copy, and the painter goes on after it.
    const QImage drawn = g.image();
    g.clearAll();
    EXPECT_EQ(qAlpha(g.image().pixel(25, 25)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(25, 25)), 255);
    g.fillRadialGradient({30, 5}, 4, {{0, Color{0x00FF00, 1}}, {1, Color{0x00FF00, 1}}});
    EXPECT_EQ(qGreen(g.image().pixel(30, 5)), 255);
    EXPECT_EQ(qAlpha(g.image().pixel(5, 30)), 0);
}

// A span is painted pixel for pixel as blendPixel paints each at the span's coverage times its
// mask byte, whatever its length (four pixels at a time and the rest one by one), with or without
// a mask, under either blend mode, over translucent and opaque pixels.
TEST(Coverage, SpansBlendAsTheirPixels) {
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto premultipliedPixel = [&] {
        const std::uint32_t a = next() >> 24;
        std::uint32_t p = a << 24;
        for (int shift = 0; shift < 24; shift += 8) p |= (a ? (next() >> 24) % (a + 1) : 0) << shift;
        return p;
    };
    const std::uint32_t colours[] = {0xFF2040E0u, 0x80104070u, 0x00000000u, 0xFFFFFFFFu, 0x3C3C0000u};
    for (const bool plus : {false, true}) {
        for (const std::uint32_t colour : colours) {
            for (const std::uint32_t coverage : {255u, 1u, 128u, 200u}) {
                // No mask; a mask of mixed bytes; a mask wholly in over four pixels, then out.
                for (const int maskKind : {0, 1, 2}) {
                    const bool masked = maskKind != 0;
                    for (int n = 1; n <= 11; ++n) {
                        std::uint32_t span[11], want[11];
                        std::uint8_t mask[11];
                        for (int i = 0; i < n; ++i) {
                            span[i] = want[i] = premultipliedPixel();
                            const std::uint32_t m = next() >> 24;
                            if (maskKind == 1)
                                mask[i] = static_cast<std::uint8_t>(i % 5 == 0 ? 255 : i % 5 == 1 ? 0 : m);
                            else
                                mask[i] = static_cast<std::uint8_t>(i < 4 ? 255 : i < 8 ? 0 : m);
                            const std::uint32_t c = masked ? mul8(coverage, mask[i]) : coverage;
                            if (c) blendPixel(want[i], c, colour, plus);
                        }
                        blendSpan(span, coverage, masked ? mask : nullptr, n, colour, plus);
                        for (int i = 0; i < n; ++i)
                            ASSERT_EQ(span[i], want[i]) << "pixel " << i << " of " << n << ", colour " << std::hex
                                                        << colour << ", coverage " << std::dec << coverage
                                                        << (masked ? ", masked" : "") << (plus ? ", plus" : "");
                    }
                }
            }
        }
    }
}

// Clearing zeroes every pixel painted since the last clear, however it was painted: the canvas's
// own fills, a layer composited through QPainter, QPainter's gradients and strokes; and a bitmap
// cleared twice in a row, or with nothing painted in between, stays clear.
TEST(Coverage, ClearingZeroesWhateverWasPainted) {
    const std::vector<std::pair<std::string, std::function<void(Canvas&, double)>>> painters = {
        {"fill", [](Canvas& g, double at) { g.fillPath(Path::ellipse(Rect(at, at, 6, 6))); }},
        {"layer",
         [](Canvas& g, double at) {
             g.setAlpha(0.5);
             g.clip(Rect(at, 0, 8, side));
             g.beginTransparencyLayer();
             g.fillPath(Path::rect(Rect(at, at, 5, 5)));
             g.endTransparencyLayer();
         }},
        {"gradient", [](Canvas& g, double at) { g.fillRadialGradient({at + 3, at + 3}, 3, {{0, Color{0xFF, 1}}}); }},
        {"stretched stroke",
         [](Canvas& g, double at) {
             g.scale(1.5, 0.7);
             g.setLineWidth(1);
             g.strokePath(Path::rect(Rect(at, at, 4, 4)));
         }},
    };
    auto clear = [](const Canvas& g) {
        const QImage& image = g.image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] != 0) return false;
        return true;
    };
    for (const auto& [name, paint] : painters) {
        Canvas g(side, side, 1);
        g.setFillColor(Color{0x30C060, 1});
        g.setStrokeColor(Color{0x30C060, 1});
        for (const double at : {2.0, 25.0}) {
            {
                CanvasSave saved(g);
                paint(g, at);
            }
            EXPECT_FALSE(clear(g)) << name << " paints";
            g.clearAll();
            EXPECT_TRUE(clear(g)) << name << " at " << at;
        }
        g.clearAll();
        EXPECT_TRUE(clear(g)) << name;
    }
}

// A layer is composited byte for byte as QPainter draws it: source-over at an opacity, or its
// bytes scaled by the alpha and added at full opacity under plus-lighter.
TEST(Coverage, LayersCompositeAsQPainterDrawsThem) {
    std::uint32_t seed = 777;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    constexpr int w = 19, h = 5;  // rows of four pixels and a remainder
    QImage layer(w, h, QImage::Format_ARGB32_Premultiplied), under(w, h, QImage::Format_ARGB32_Premultiplied);
    for (QImage* image : {&layer, &under})
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t a = (x + y) % 7 == 0 ? 0 : (x + y) % 5 == 0 ? 255 : next();
                std::uint32_t p = a << 24;
                for (int shift = 0; shift < 24; shift += 8) p |= (a ? next() % (a + 1) : 0) << shift;
                reinterpret_cast<std::uint32_t*>(image->scanLine(y))[x] = p;
            }
    for (const bool plus : {false, true}) {
        for (const double alpha : {0.004, 0.1, 0.37, 0.5, 0.999, 1.0}) {
            QImage want = under.copy(), scaled = layer.copy();
            const auto fade = plus ? static_cast<std::uint32_t>(std::lround(alpha * 255))
                                   : static_cast<std::uint32_t>(alpha * 256) * 255 >> 8;
            if (plus)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        auto& p = reinterpret_cast<std::uint32_t*>(scaled.scanLine(y))[x];
                        p = scaleBytes(p, fade);
                    }
            {
                QPainter p(&want);
                p.setCompositionMode(plus ? QPainter::CompositionMode_Plus : QPainter::CompositionMode_SourceOver);
                p.setOpacity(plus ? 1 : alpha);
                p.drawImage(QPoint(0, 0), scaled);
            }
            QImage got = under.copy();
            for (int y = 0; y < h; ++y)
                compositeSpan(reinterpret_cast<std::uint32_t*>(got.scanLine(y)),
                              reinterpret_cast<const std::uint32_t*>(layer.constScanLine(y)), w, fade, plus);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(reinterpret_cast<const std::uint32_t*>(got.constScanLine(y))[x],
                              reinterpret_cast<const std::uint32_t*>(want.constScanLine(y))[x])
                        << x << "," << y << " at alpha " << alpha << (plus ? ", plus-lighter" : "");
        }
    }
}

// Several paths filled as one shape paint what QPainter paints filling them as one path under
// the nonzero rule, each first turned to wind the same way: their union, whichever way each was
// given, partly outside the bitmap, under a clip, into a layer and added.
TEST(Coverage, PartsFilledAsOneShapePaintTheirUnion) {
    const Color red{0xD02010, 1}, green{0x30B040, 0.8};
    Path backwards;  // polygons, wound against the circles
    backwards.addPolygon({{2, 16}, {9, 19}, {18, 12}, {11, 8.5}});
    const std::vector<Path> parts = {Path::ellipse(Rect(3.3, 2.7, 13.1, 13.1)),
                                     Path::ellipse(Rect(8, 8, 12, 12)).reversed(), backwards,
                                     Path::ellipse(Rect(-6, -6, 14, 14)), Path::ellipse(Rect(12, 12, 14, 14))};
    ASSERT_NE(backwards.polygons(), nullptr);
    ASSERT_LT(exactArea(backwards), 0);
    ASSERT_LT(exactArea(parts[1]), 0);
    // The QPainter side's one path, and the same drawn into a layer.
    auto combined = [&] {
        QPainterPath all;
        for (const Path& part : parts) all.addPath(exactArea(part) < 0 ? part.qt().toReversed() : part.qt());
        all.setFillRule(Qt::WindingFill);
        return all;
    };
    const std::vector<Case> cases = {
        {"overlapping, one backwards, partly outside",
         [&](Canvas& g) {
             g.setFillColor(red);
             g.fillPaths(parts);
         },
         [&](QPainter& p) { p.fillPath(combined(), qcolor(red)); }},
        {"translucent, clipped",
         [&](Canvas& g) {
             g.clip(Path::ellipse(Rect(3, 2, 15, 17)));
             g.setAlpha(0.7);
             g.setFillColor(green);
             g.fillPaths(parts);
         },
         [&](QPainter& p) {
             p.setClipPath(Path::ellipse(Rect(3, 2, 15, 17)).qt());
             QColor c = qcolor(green);
             c.setAlphaF(0.8f * 0.7f);
             p.fillPath(combined(), c);
         }},
        {"plus-lighter over a fill",
         [&](Canvas& g) {
             g.setFillColor(red);
             g.fillPath(Path::ellipse(Rect(4, 4, 12, 12)));
             g.setBlendMode(BlendMode::plusLighter);
             g.setAlpha(0.5);
             g.setFillColor(Color{0x40A0FF, 1});
             g.fillPaths(parts);
         },
         [&](QPainter& p) {
             p.fillPath(Path::ellipse(Rect(4, 4, 12, 12)).qt(), qcolor(red));
             p.setCompositionMode(QPainter::CompositionMode_Plus);
             p.fillPath(combined(), qcolor(Color{0x40A0FF, 0.5}));
         }},
        {"in a layer",
         [&](Canvas& g) {
             g.setAlpha(0.6);
             g.clip(Rect(2, 3.5, 15, 14));
             g.beginTransparencyLayer();
             g.setFillColor(red);
             g.fillPaths(parts);
             g.endTransparencyLayer();
         },
         [&](QPainter& p) {
             drawLayer(p, Rect(2, 3.5, 15, 14), 0.6, [&](QPainter& q) { q.fillPath(combined(), qcolor(red)); });
         }},
    };
    for (const Case& c : cases) {
        const Difference d = compare(c);
        EXPECT_LE(d.largest, c.largest) << c.name;
        EXPECT_LE(d.pixels, c.pixels) << c.name;
    }

    // Painted through QPainter (the bitmap shared with a copy), the parts fill the same union.
    Canvas direct(side, side, scale), shared(side, side, scale);
    const QImage copy = shared.image();
    for (Canvas* g : {&direct, &shared}) {
        g->setFillColor(red);
        g->fillPaths(parts);
    }
    int off = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            off = std::max(off, std::abs(qAlpha(direct.image().pixel(x, y)) - qAlpha(shared.image().pixel(x, y))));
    EXPECT_LE(off, 8);
    EXPECT_EQ(qAlpha(copy.pixel(10, 10)), 0);
}

// Where two opaque parts meet edge to edge, their union has no edge: the pixels along the seam
// are painted in full, where two fills one after the other leave them partly covered.
TEST(Coverage, PartsMeetingEdgeToEdgeLeaveNoSeam) {
    Canvas g(20, 10, 1);
    g.setFillColor(Color{0x102030, 1});
    const std::vector<Path> halves = {Path::rect(Rect(2, 2, 7.5, 6)), Path::rect(Rect(9.5, 2, 7.5, 6)).reversed()};
    g.fillPaths(halves);
    for (int x = 2; x < 17; ++x) EXPECT_EQ(qAlpha(g.image().pixel(x, 4)), 255) << x;
    EXPECT_EQ(qAlpha(g.image().pixel(1, 4)), 0);
    EXPECT_EQ(qAlpha(g.image().pixel(17, 4)), 0);
}

// A polygon added in one call covers exactly what moving to its first corner and drawing to
// each after it covers: corners inside and outside the box, a last corner standing for the
// first, rings of one and two corners, rings on the box's own sides, a mirroring and rotating
// map, contours before and after.
TEST(Coverage, PolygonsCoverAsTheirLines) {
    struct Ring {
        std::vector<Point> corners;
        bool lastIsFirst;
    };
    const std::vector<Ring> rings = {
        {{{2.3, 1.1}, {14.7, 3.9}, {9.2, 12.6}}, false},
        {{{-5, -3}, {30, 2.5}, {12.4, 40}, {-5, -3}}, true},   // beyond every side of the box
        {{{4.1, 4.2}, {11.9, 4.2}, {11.9, 9.8}, {4.1, 9.8}}, false},
        {{{7, 7}}, false},
        {{{3, 3}, {9.5, 14.25}}, true},
        // On the box's corners and sides: a side along its right edge, rows along its top edge.
        {{{2, 3}, {22, 3}, {22, 19}, {15.5, 10.25}}, false},
    };
    const std::vector<AffineMap> maps = {{}, {-0.8, 0.6, 0.6, 0.8, 17.5, -2.25}};
    auto coverage = [](CoverageRaster& raster) {
        std::vector<std::uint32_t> out(20 * 16, 0);
        for (int y = 3; y < 19; ++y)
            raster.takeRow(y, [&](int x, int length, std::uint32_t c) {
                for (int i = x; i < x + length; ++i) out[static_cast<std::size_t>((y - 3) * 20 + i - 2)] = c;
            });
        raster.finish();
        return out;
    };
    for (const AffineMap& m : maps) {
        auto map = [&](Point p) { return Point{m.m11 * p.x + m.m21 * p.y + m.dx, m.m12 * p.x + m.m22 * p.y + m.dy}; };
        CoverageRaster lines, polygons;
        lines.begin(PixelBox{2, 3, 20, 16}, 0.25);
        polygons.begin(PixelBox{2, 3, 20, 16}, 0.25);
        lines.moveTo(1, 1);
        lines.lineTo(8, 2);
        polygons.moveTo(1, 1);
        polygons.lineTo(8, 2);
        for (const Ring& r : rings) {
            const std::size_t n = r.corners.size();
            lines.moveTo(map(r.corners[0]).x, map(r.corners[0]).y);
            for (std::size_t i = 1; i < (r.lastIsFirst ? n - 1 : n); ++i)
                lines.lineTo(map(r.corners[i]).x, map(r.corners[i]).y);
            if (n > 1) lines.lineTo(map(r.corners[0]).x, map(r.corners[0]).y);
            polygons.polygon(r.corners.data(), n, r.lastIsFirst, m);
        }
        lines.cubicTo(20, 3, 4, 18, 6, 6);
        polygons.cubicTo(20, 3, 4, 18, 6, 6);
        lines.close();
        polygons.close();
        const std::vector<std::uint32_t> want = coverage(lines);
        EXPECT_GT(*std::max_element(want.begin(), want.end()), 0u);
        EXPECT_EQ(coverage(polygons), want);
    }
}

// Filling sets exactly the n pixels asked for, whatever n is against the four and the sixteen
// filled at a time.
TEST(Coverage, FillsSetTheirPixelsOnly) {
    for (int n = 0; n <= 40; ++n) {
        std::vector<std::uint32_t> row(50, 0x11223344u);
        fillPixels(row.data() + 3, n, 0xff8000c0u);
        for (int i = 0; i < 50; ++i) EXPECT_EQ(row[i], i >= 3 && i < 3 + n ? 0xff8000c0u : 0x11223344u) << n << " " << i;
    }
}

namespace {

// The area of the polygon inside the unit pixel at (px, py), clipped side by side.
double areaInPixel(std::vector<Point> poly, int px, int py) {
    auto clip = [&](auto inside, auto cross) {
        std::vector<Point> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Point a = poly[i], b = poly[(i + 1) % poly.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) out.push_back(cross(a, b));
        }
        poly = out;
    };
    auto atX = [](double x) {
        return [x](Point a, Point b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](Point a, Point b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    clip([&](Point p) { return p.x >= px; }, atX(px));
    clip([&](Point p) { return p.x <= px + 1; }, atX(px + 1));
    clip([&](Point p) { return p.y >= py; }, atY(py));
    clip([&](Point p) { return p.y <= py + 1; }, atY(py + 1));
    double area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2;
}

struct AreaCase {
    std::vector<Point> corners;
    const char* why;
};

// Each pixel of the box gets the exact area of the polygon inside it, to a step of the 8-bit
// scale, wound either way; some pixels at least are covered. Corners on the raster's grid of
// 1/64 pixel stay where they are.
void expectExactArea(const PixelBox& box, std::vector<Point> corners) {
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn ? "wound backwards" : "wound forwards");
        if (turn) std::reverse(corners.begin(), corners.end());
        CoverageRaster raster;
        raster.begin(box, 0.25);
        raster.polygon(corners.data(), corners.size(), false, AffineMap{});
        std::vector<int> got(static_cast<std::size_t>(box.width * box.height), 0);
        for (int y = box.y; y < box.y + box.height; ++y)
            raster.takeRow(y, [&](int x, int length, std::uint32_t coverage) {
                for (int i = x; i < x + length; ++i)
                    got[static_cast<std::size_t>((y - box.y) * box.width + i - box.x)] = static_cast<int>(coverage);
            });
        raster.finish();
        int covered = 0;
        for (int y = box.y; y < box.y + box.height; ++y) {
            for (int x = box.x; x < box.x + box.width; ++x) {
                const double area = areaInPixel(corners, x, y);
                const int want = static_cast<int>(std::min(area * 256, 255.0));
                covered += want > 0;
                EXPECT_NEAR(got[static_cast<std::size_t>((y - box.y) * box.width + x - box.x)], want, 1)
                    << x << "," << y;
            }
        }
        EXPECT_GT(covered, 20);
    }
}

void expectExactAreas(const PixelBox& box, std::initializer_list<AreaCase> cases) {
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.why);
        expectExactArea(box, c.corners);
    }
}

}  // namespace

// Rows far wider than a word of touched cells: the exact area where an edge's cells in a row
// cross from one word to the next, and where an edge spans more cells in a row than fit one mark.
TEST(Coverage, WideRowsCoverTheExactArea) {
    expectExactAreas(
        PixelBox{2, 1, 150, 13},
        {
            {{{62, 1.5}, {70.25, 12.5}, {57.75, 12.5}}, "steep sides across the word boundary at x = 66"},
            {{{50, 2}, {90, 4}, {90, 8.5}}, "twenty cells a row across the boundary"},
            {{{10, 2.25}, {148, 4}, {148, 5.5}}, "a sliver of seventy cells a row"},
            {{{3, 13.5}, {151, 1.25}, {130.5, 13.5}}, "beyond the box's bottom, spanning all its words"},
        });
}

// Edges that move a pixel or less a row, which stay in a column or cross into the next: the
// exact area at slopes of one and just under, vertical and nearly so, on the box's left side,
// ending where a row ends and within a single row.
TEST(Coverage, SteepEdgesCoverTheExactArea) {
    expectExactAreas(
        PixelBox{1, 2, 24, 20},
        {
            {{{12, 2}, {20, 10}, {12, 18}, {4, 10}}, "slopes of one from a pixel's corner"},
            {{{12.3125, 2.1875}, {20.3125, 10.1875}, {12.3125, 18.1875}, {4.3125, 10.1875}},
             "slopes of one, crossing a column each row"},
            {{{2.5, 2.25}, {21.3125, 21.25}, {2.5, 21.25}}, "a slope just under one"},
            {{{6.125, 2.5}, {6.875, 21.5}, {7.625, 21.5}}, "a needle, nearly vertical"},
            {{{1, 3.5}, {9.75, 3.5}, {9.75, 14.25}, {1, 14.25}}, "vertical sides, one on the box's left side"},
            {{{1, 4}, {4.5, 11.5}, {1, 19}, {8, 11.5}}, "steep edges meeting the left side"},
            {{{3.1875, 5.125}, {14.625, 5.8125}, {14.875, 6.6875}, {3.625, 6.375}}, "steep ends within a row or two"},
        });
}
