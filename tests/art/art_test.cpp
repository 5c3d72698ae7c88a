// The drawing context, its primitives and the built-in pets: pure models in tables, pixel
// probes where the drawing itself must hold.
#include "art/art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "art/gallery_poses.h"
#include "art/path_points.h"
#include "art/pixels.h"
#include "art/raster.h"
#include "model/math.h"
#include "rig/rig.h"

using namespace quillbox;
namespace fixture = quillbox::testing;
using quillbox::testing::alphaAt;
using quillbox::testing::pixelAt;

namespace {

constexpr double cellScale = 2;  // 400 x 400 pixels for the 200-point cell

std::vector<std::uint8_t> render(const Pose& pose, PetKind kind, bool symbols = true, const PetSkin* skin = nullptr) {
    Raster r(400, 400, cellScale);
    const Art art(r.g, kind, skin);
    art.pet(pose, symbols);
    const std::uint8_t* bits = r.g.pixels();
    return {bits, bits + 400 * 400 * 4};
}

int alphaIn(const std::vector<std::uint8_t>& image, Point cellPoint) {
    const int x = static_cast<int>(cellPoint.x * cellScale), y = static_cast<int>(cellPoint.y * cellScale);
    return image[(static_cast<std::size_t>(y) * 400 + static_cast<std::size_t>(x)) * 4 + 3];
}

Pose walking() {
    Pose p;
    p.t = 2;
    p.stride = 1.1;
    p.walk = 1;
    p.turn = 1;
    return p;
}

}  // namespace

TEST(Art, KindFollowsTheSkin) {
    Raster r(4, 4);
    PetSkin dog;
    dog.species = PetSkin::Species::dog;
    PetSkin monkey;
    monkey.species = PetSkin::Species::monkey;
    EXPECT_EQ(Art(r.g, PetKind::blackCat, &dog).kind, PetKind::whiteDog);
    EXPECT_EQ(Art(r.g, PetKind::whiteDog, &monkey).kind, PetKind::blackCat);
    EXPECT_EQ(Art(r.g, PetKind::whiteDog).kind, PetKind::whiteDog);
}

TEST(Art, FillWidthGrowsTheShape) {
    Raster r(200, 200, 4);
    const Art art(r.g);
    art.fill(Line(10, 10).l(40, 10).l(40, 40).l(10, 40).z(), 0xFF0000, 4);
    EXPECT_EQ(alphaAt(r, static_cast<int>((40 + 1.5) * 4), 100), 255) << "1.5 beyond the edge";
    EXPECT_EQ(alphaAt(r, static_cast<int>((40 + 2.5) * 4), 100), 0) << "2.5 beyond it";
    EXPECT_EQ(pixelAt(r, 100, 100).r, 255);
}

// Ovals against the fill of the same ellipse's curves, in frames that scale it alike, stretch
// it and turn it, small and large in the bitmap: no pixel's coverage moves by more than an edge
// within Art::flatness of a pixel may, and the covered area stays close to the ellipse's.
TEST(Art, OvalsKeepToTheirEllipses) {
    struct Case {
        double scale, sx, sy, angle, rx, ry;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 2, 2}, {2, 1, 1, 0, 9, 9}, {1, 4, 1, 0.5, 5, 2}, {1, 1, 5, -1.1, 3, 4}, {8, 1, 1, 0, 10, 6},
    };
    for (const Case& c : cases) {
        Raster oval(200, 200, c.scale), curves(200, 200, c.scale);
        const double centre = 100 / c.scale;
        const Art art(oval.g);
        art.local(centre, centre, c.angle, c.sx, c.sy, [&] { art.oval(0, 0, c.rx, c.ry, 0x000000); });
        {
            CanvasSave saved(curves.g);
            curves.g.translate(centre, centre);
            curves.g.rotate(c.angle);
            curves.g.scale(c.sx, c.sy);
            curves.g.setFillColor(color(0x000000));
            curves.g.fillPath(Path::ellipse(Rect(-c.rx, -c.ry, 2 * c.rx, 2 * c.ry)));
        }
        int worst = 0;
        double area = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                worst = std::max(worst, std::abs(alphaAt(oval, x, y) - alphaAt(curves, x, y)));
                area += alphaAt(oval, x, y);
            }
        EXPECT_LE(worst, 48) << "scale " << c.scale << " radii " << c.rx << ", " << c.ry;
        // Within the flatness on both sides, the area comes within half the flatness times the
        // perimeter of the ellipse's own (its semi-axes a and b in pixels).
        const double a = c.rx * c.sx * c.scale, b = c.ry * c.sy * c.scale;
        const double perimeter = std::numbers::pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
        EXPECT_NEAR(area, 255 * std::numbers::pi * a * b, 255 * perimeter * Art::flatness / 2)
            << "radii " << a << ", " << b;
    }
}

// A kept shape drawn small and then large is drawn large as finely as a shape made for that
// frame, and the same whatever scale it was kept at first.
TEST(Art, KeptShapesFollowTheScale) {
    thread_local const Path hoop = Line(-1, 2).c(-10, 13, 10, 13, 1, 2).path;
    thread_local const Path ring = Line(-8, 0).c(-8, -11, 8, -11, 8, 0).c(8, 11, -8, 11, -8, 0).z().path;
    auto draw = [](double scale, bool kept) {
        Raster r(240, 240, 1);
        const Art art(r.g);
        art.local(120, 120, 0, scale, scale, [&] {
            if (kept) {
                art.strokeShape(hoop, Art::ink, 2.6);
                art.fillShape(ring, Art::ink, 1.5);
            } else {
                art.stroke(hoop, Art::ink, 2.6);
                art.fill(ring, Art::ink, 1.5);
            }
        });
        const std::uint8_t* bits = r.g.pixels();
        return std::vector<std::uint8_t>(bits, bits + 240 * 240 * 4);
    };
    const std::vector<std::uint8_t> first = draw(9, true);
    for (const double small : {0.5, 8.7, 9.3}) {
        draw(small, true);  // kept at this scale first
        const std::vector<std::uint8_t> kept = draw(9, true), made = draw(9, false);
        int worst = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) worst = std::max(worst, std::abs(kept[i] - made[i]));
        EXPECT_LE(worst, 40) << "kept first at scale " << small;
        EXPECT_TRUE(kept == first) << "kept first at scale " << small;
    }
}

TEST(Art, SilhouetteLeavesOnlyTheOuterRim) {
    // Two overlapping squares, rim 1.02 then body: paper in a ring round the union, ink on the
    // inner seam where one square's edge lies inside the other.
    Raster r(240, 160, 4);
    const Art art(r.g);
    const std::vector<Path> shapes{Path::rect(Rect(10, 10, 20, 20)), Path::rect(Rect(20, 15, 20, 20))};
    art.silhouette(shapes, 1.02);
    art.silhouette(shapes, 0);
    auto at = [&](double x, double y) { return pixelAt(r, static_cast<int>(x * 4), static_cast<int>(y * 4)); };
    EXPECT_EQ(at(25, 12).a, 255);
    EXPECT_EQ(at(25, 12).r, 0) << "body ink inside";
    EXPECT_EQ(at(30.1, 20).r, 0) << "the seam of the first square's right edge is covered";
    EXPECT_EQ(at(15, 9.4).r, 255) << "rim above the first square";
    EXPECT_EQ(at(15, 9.4).a, 255);
    EXPECT_EQ(at(40.6, 25).b, 243) << "paper rim right of the second square";
    EXPECT_EQ(at(15, 8.6).a, 0) << "nothing beyond 1.02";
    EXPECT_EQ(at(42.2, 25).a, 0);
    // Corners are rounded like a round-join stroke: the diagonal reaches 1.02, not 1.44.
    EXPECT_EQ(at(40.95, 35.95).a, 0);
    EXPECT_EQ(at(40.6, 35.3).a, 255);
}

TEST(Art, RimCoversWhatAStrokeWould) {
    // The rim is painted as the shape grown by w; it must cover what fill plus a 2w round-join
    // stroke covers: on a star's convex and concave corners against Qt's own stroke, and on
    // curves and holes against the exact region (Qt's stroke of a curve is the coarser one).
    Line star(50, 5);
    for (int i = 1; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double rad = i % 2 ? 16 : 40;
        star.l(50 + rad * std::cos(a), 45 + rad * std::sin(a));
    }
    star.z();
    Raster stroked(400, 400, 4), grown(400, 400, 4);
    stroked.g.setLineJoin(LineJoin::round);
    stroked.g.setLineWidth(2 * 1.02);
    stroked.g.fillAndStrokePath(star.path);
    grown.g.fillPath(star.path.dilated(1.02));
    long total = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) total += std::abs(alphaAt(stroked, x, y) - alphaAt(grown, x, y));
    EXPECT_LT(total, 30 * 255) << "about the size of 30 pixels over the whole outline";

    struct Ring {
        const char* why;
        double outer, hole;  // radii about (40, 40)
    };
    for (const Ring ring : {Ring{"a ring", 30, 15}, Ring{"a hole narrower than the rim", 10, 1}}) {
        SCOPED_TRACE(ring.why);
        Path shape = Path::ellipse(Rect(40 - ring.outer, 40 - ring.outer, 2 * ring.outer, 2 * ring.outer));
        shape.addPath(Path::ellipse(Rect(40 - ring.hole, 40 - ring.hole, 2 * ring.hole, 2 * ring.hole)).reversed());
        Raster r(320, 320, 4);
        r.g.fillPath(shape.dilated(1.02));
        int worst = 0;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 320; ++x) {
                const double d = length(Point{(x + 0.5) / 4, (y + 0.5) / 4} - Point{40, 40});
                const double inside = std::min(d - (ring.hole - 1.02), ring.outer + 1.02 - d) * 4;  // pixels
                const double exact = 255 * clamp(inside + 0.5);
                worst = std::max(worst, static_cast<int>(std::fabs(alphaAt(r, x, y) - exact)));
            }
        }
        EXPECT_LE(worst, 40);
    }

    // Saw teeth with sides shorter than the rim is wide, whose notches pass through their
    // corners: along an outline, and round a hole, where the notches point into the fill.
    std::vector<Point> saw;
    for (int i = 0; i < 16; ++i) {
        saw.push_back({20 + 1.2 * i, 30});
        saw.push_back({20.6 + 1.2 * i, 29.4});
    }
    saw.push_back({39.2, 30});
    saw.push_back({39.2, 45});
    saw.push_back({20, 45});
    Path sawHole = Path::rect(Rect(5, 5, 70, 60));
    Path teeth;
    teeth.addPolygon(saw);
    sawHole.addPath(teeth.area() > 0 ? teeth.reversed() : teeth);
    auto distanceToSegment = [](Point p, Point a, Point b) {
        const Point ab = b - a;
        const double t = clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y));
        return length(p - (a + ab * t));
    };
    for (const Path& shape : {teeth, sawHole}) {
        Raster r(320, 320, 4);
        r.g.fillPath(shape.dilated(1.02));
        int wrong = 0;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 320; ++x) {
                const Point q{(x + 0.5) / 4, (y + 0.5) / 4};
                double d = 1e9;  // from the region
                if (!shape.contains(q)) {
                    for (const Contour& c : shape.flattened(0.01))
                        for (std::size_t i = 0; i < c.points.size(); ++i)
                            d = std::min(d, distanceToSegment(q, c.points[i], c.points[(i + 1) % c.points.size()]));
                } else {
                    d = 0;
                }
                const int a = alphaAt(r, x, y);
                if ((d < 1.02 - 0.3 && a != 255) || (d > 1.02 + 0.3 && a != 0)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Art, LocalFrameMapping) {
    // angle pi/2 and sx 2: the body's point (1, 0) lands at (x, y + 2).
    Raster r(100, 100, 2);
    const Art art(r.g);
    art.local(20, 20, std::numbers::pi / 2, 2, 1, [&] { art.oval(1, 0, 0.5, 0.5, 0x000000); });
    EXPECT_GT(alphaAt(r, 40, 44), 200);
    EXPECT_EQ(alphaAt(r, 44, 40), 0);
    EXPECT_EQ(r.g.transform(), (Transform{2, 0, 0, 2, 0, 0})) << "the frame is restored";
}

TEST(Art, ToeGeometryAndPaw) {
    const Leg hanging{.rear = false, .root = {0, 100}, .heel = {0, 130}, .toe = {0, 160}, .load = 0.5, .width = 7};
    EXPECT_EQ(toeAxis(hanging), (Point{0, 1}));
    EXPECT_EQ(toeWidth(hanging), 7);
    EXPECT_EQ(toeHeight(hanging), 7);
    Leg planted = hanging;
    planted.floor = 1;
    planted.load = 1;
    EXPECT_NEAR(toeWidth(planted), 7 + 1.28, 1e-12);
    EXPECT_EQ(toeHeight(planted), 9.5);
    EXPECT_NEAR(toeAxis(planted).x, 0, 1e-12);  // curl 0 points the toe along (sin 0, cos 0)

    const Path paw = Art::paw(hanging);
    EXPECT_TRUE(paw.contains({0, 130}));
    EXPECT_TRUE(paw.contains({0, 164}));
    EXPECT_FALSE(paw.contains({12, 130}));
    // Root and toe at one point: the unit vectors fall back to zero instead of dividing by
    // zero, and the outline shrinks to that point.
    Leg knot = hanging;
    knot.heel = knot.toe = knot.root;
    for (const Point& q : fixture::onCurvePoints(Art::paw(knot))) EXPECT_EQ(q, knot.root);
    // Heel off the line still gives a closed, finite outline.
    knot.heel = {3, 110};
    const auto pts = fixture::onCurvePoints(Art::paw(knot));
    ASSERT_FALSE(pts.empty());
    for (const Point& q : pts) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

TEST(Art, SameFrameSameBytes) {
    for (const auto& named : fixture::galleryPoses()) {
        for (PetKind kind : allPetKinds) {
            SCOPED_TRACE(named.name);
            EXPECT_TRUE(render(named.pose, kind) == render(named.pose, kind));
        }
    }
}

TEST(ArtPass, SleepSymbols) {
    Pose p = fixture::galleryPoses()[4].pose;  // asleep, lying, turned right
    p.t = 0;
    p.tight = 0;
    ASSERT_EQ(p.nap, 1);
    const auto with = render(p, PetKind::blackCat, true);
    const auto without = render(p, PetKind::blackCat, false);
    // Only the second symbol shows at t 0 (the first is fully transparent), at (69.5, 92.5)
    // from the centre line, scaled 0.93.
    int changed = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 400 + static_cast<std::size_t>(x)) * 4;
            if (std::memcmp(&with[i], &without[i], 4) == 0) continue;
            ++changed;
            const Point q{x / cellScale - 100 - 69.5, y / cellScale - 92.5};
            ASSERT_LT(length(q), 12) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 50);
    EXPECT_EQ(alphaIn(with, {100 + 69.5 + 4.5, 92.5 - 5.3}), 255) << "opaque at J = 0.5";

    Pose dozing = p;
    dozing.nap = 0.1;
    EXPECT_TRUE(render(dozing, PetKind::blackCat, true) == render(dozing, PetKind::blackCat, false));
}

TEST(ArtPass, Shadow) {
    struct Case {
        const char* why;
        void (*set)(Pose&);
        bool shadow;
    };
    const Case cases[] = {
        {"standing", [](Pose&) {}, true},
        {"in the air", [](Pose& p) { p.air = 1; }, false},
        {"a small pounce is enough", [](Pose& p) { p.pounce = 0.2; }, false},
        {"before a strike in the air", [](Pose& p) { p.contact = PawContact{.time = -0.1}; p.huntAir = 0.01; }, false},
        {"a contact ahead but on the ground", [](Pose& p) { p.contact = PawContact{.time = -0.1}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pose p;
        c.set(p);
        Raster r(400, 400, cellScale);
        const Art art(r.g);
        art.local(100, 0, [&] { art.shadow(p); });
        EXPECT_EQ(alphaAt(r, 200, 367) > 0, c.shadow);
        if (c.shadow) {
            EXPECT_NEAR(alphaAt(r, 200, 367), std::lround(0.075 * 255), 1);
            EXPECT_GT(alphaAt(r, 2 * (100 + 44), 367), 0) << "inside +-45";
            EXPECT_EQ(alphaAt(r, 2 * (100 + 46), 367), 0);
        }
    }
}

TEST(ArtPass, AdjustedPaws) {
    Pose p;
    p.hello = 0.5;
    p.upright = 1;
    Rig rig(p, nullptr, PetKind::whiteDog);
    struct Case {
        double x, expected;
    };
    for (const Case c : {Case{20, 34}, Case{75, 81}, Case{-20, -34}}) {
        SCOPED_TRACE(c.x);
        rig.legs[3].toe = {c.x, 150};
        rig.legs[3].pad = 1;
        const Point heel = rig.legs[3].heel;
        const std::vector<Leg> legs = Art::adjustedPaws(rig);
        EXPECT_DOUBLE_EQ(legs[3].toe.x, c.expected);
        EXPECT_DOUBLE_EQ(legs[3].toe.y, 150) << "hello 0.5 neither raises nor lowers";
        EXPECT_DOUBLE_EQ(legs[3].heel.x, heel.x + 0.55 * (c.expected - c.x));
        EXPECT_EQ(legs[0], rig.legs[0]) << "rear legs stay";
    }
    Pose still;
    const Rig plain(still, nullptr, PetKind::whiteDog);
    const std::vector<Leg> same = Art::adjustedPaws(plain);
    EXPECT_TRUE(std::equal(same.begin(), same.end(), plain.legs.begin()));
}

TEST(ArtPass, BodyUnionCoversTorsoAndLimbs) {
    // Over seeded random poses, every point well inside the torso or a limb is inside the
    // union: limbs wound against the torso would cancel it out where they overlap.
    Raster r(4, 4);
    const Art cat(r.g);
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    for (int i = 0; i < 60; ++i) {
        Pose p;
        p.t = 10 * next();
        p.stride = 6.3 * next();
        p.walk = next() < 0.6 ? next() : 0;
        p.onPaws = next() < 0.3 ? next() : 0;
        p.meal = next() < 0.2 ? next() : 0;
        p.stretch = next() < 0.3 ? next() : 0;
        p.stretchPhase = next();
        p.hello = next() < 0.3 ? next() : 0;
        p.seated = next() < 0.3 ? next() : 0;
        p.lie = next() < 0.2 ? next() : 0;
        p.crawl = next() < 0.2 ? next() : 0;
        p.turn = 2 * next() - 1;
        p.swat = next() < 0.2 ? next() : 0;
        p.swatPhase = next();
        const Rig rig(p, nullptr, next() < 0.5 ? PetKind::blackCat : PetKind::whiteDog);
        const Path torso = cat.profile(rig.form, rig.a);
        std::vector<Path> limbs;
        for (const Leg& leg : rig.legs) limbs.push_back(Art::paw(leg));
        const Path u = Art::unite(torso, limbs);
        auto inside = [&](Point q) {
            auto in = [&](const Path& s) {
                for (Point d : {Point{0, 0}, Point{0.7, 0}, Point{-0.7, 0}, Point{0, 0.7}, Point{0, -0.7}})
                    if (!s.contains(q + d)) return false;
                return true;
            };
            if (in(torso)) return true;
            return std::any_of(limbs.begin(), limbs.end(), in);
        };
        int checked = 0;
        for (double y = 40.3; y < 190; y += 3) {
            for (double x = -95.1; x < 95; x += 3) {
                if (!inside({x, y})) continue;
                ++checked;
                ASSERT_TRUE(u.contains({x, y})) << "pose " << i << " at " << x << "," << y;
            }
        }
        EXPECT_GT(checked, 100);
    }
}

TEST(ArtPass, SoftOutlineGeometry) {
    Raster r(4, 4);
    const Art art(r.g);
    // A 10 x 10 square above y 117 is only resampled: 40 samples on the square itself.
    const Path high = art.softOutline(Path::rect(Rect(0, 50, 10, 10)), 1);
    const auto pts = fixture::onCurvePoints(high);
    EXPECT_EQ(pts.size(), 41u);  // the closing point repeats the first
    for (const Point& p : pts) EXPECT_TRUE(p.x == 0 || p.x == 10 || p.y == 50 || p.y == 60) << p;
    // Fewer than four samples: dropped.
    EXPECT_TRUE(art.softOutline(Path::rect(Rect(0, 150, 0.8, 0.5)), 1).isEmpty());
    // Low down, smoothed but for the floor: points at y >= 182 keep their height.
    const Path low = art.softOutline(Path::rect(Rect(-30, 150, 60, 34)), 1);
    bool moved = false;
    for (const Point& p : fixture::onCurvePoints(low)) {
        if (p.y >= 182 - 1e-9) {
            EXPECT_NEAR(p.y, std::round(p.y), 1e-9) << "a sample's own height " << p;
        }
        if (p.y > 150.5 && p.y < 183 && std::fabs(std::fabs(p.x) - 30) > 1e-6) moved = true;
    }
    EXPECT_TRUE(moved) << "the sides are smoothed";
}

TEST(ArtPass, TailHitMeansAPaintedPixel) {
    // Wherever the hit test finds the tail, the drawn pet is opaque; offsets gone wrong would
    // find the tail where nothing is painted.
    const auto poses = fixture::galleryPoses();
    for (PetKind kind : allPetKinds) {
        int hits = 0;
        for (const auto& named : poses) {
            SCOPED_TRACE(named.name);
            Raster r(400, 400, cellScale);
            const Art art(r.g, kind);
            art.pet(named.pose, false);
            for (double y = 40; y < 190; y += 2.5) {
                for (double x = -95; x < 95; x += 2.5) {
                    if (!art.hitsTail({x, y}, named.pose)) continue;
                    ++hits;
                    ASSERT_TRUE(r.visible({x + 100, y})) << named.name << " " << x << "," << y;
                }
            }
        }
        EXPECT_GT(hits, 20) << "the grid finds the tail in some poses";
    }
    // On the body, or off the pet, is not the tail.
    Raster r(4, 4);
    const Art cat(r.g);
    EXPECT_FALSE(cat.hitsTail({0, 120}, Pose{}));
    EXPECT_FALSE(cat.hitsTail({-90, 20}, Pose{}));
    EXPECT_FALSE(cat.hitsTail({std::nan(""), 120}, Pose{}));
}

TEST(ArtPass, TailUnderAPawIsNotTheTail) {
    Raster r(4, 4);
    const Art cat(r.g);
    int overlaps = 0;
    for (const auto& named : fixture::galleryPoses()) {
        const Rig rig(named.pose, nullptr, PetKind::blackCat);
        if (rig.a.lift != 0 || rig.a.hop != 0) continue;
        Path centre;
        centre.moveTo(rig.form.tail[0]);
        centre.cubicTo(rig.form.tail[1], rig.form.tail[2], rig.form.tail[3]);
        const Path tail = centre.stroked(13.6);
        for (double y = 40; y < 190; y += 1) {
            for (double x = -95; x < 95; x += 1) {
                const Point q{x, y};
                if (!tail.contains(q)) continue;
                const bool onPaw = std::any_of(rig.legs.begin(), rig.legs.end(),
                                               [&](const Leg& leg) { return Art::paw(leg).contains(q); });
                if (!onPaw) continue;
                ++overlaps;
                EXPECT_FALSE(cat.hitsTail(q, named.pose)) << named.name << " " << q;
            }
        }
    }
    EXPECT_GT(overlaps, 0) << "some pose lays the tail under a paw";
}

TEST(ArtProfile, StartAndEars) {
    Raster r(4, 4);
    const Art cat(r.g);
    PetSkin skin;
    const Art described(r.g, PetKind::blackCat, &skin);
    const Drawing& d = Drawing::idle();
    const Pose p;
    const auto catPts = fixture::onCurvePoints(cat.profile(d, p));
    const auto plainPts = fixture::onCurvePoints(described.profile(d, p));
    auto near = [](Point a, Point b) { return length(a - b) < 1e-4; };
    EXPECT_TRUE(near(catPts.front(), d.at(0, -23)));
    EXPECT_TRUE(near(catPts.back(), d.at(0, -23))) << "one closed subpath";
    EXPECT_TRUE(near(plainPts.front(), d.at(-37, -11))) << "a described cat gets the plain head top";
    EXPECT_TRUE(near(plainPts.back(), d.at(-37, -11)));

    // Flick with the gaze far left: the left ear's tip moves 4 out and 4 down, the right one stays.
    Pose flick;
    flick.flick = 1;
    flick.gaze = {-0.66, 0};
    const Path moved = cat.profile(d, flick);
    EXPECT_TRUE(fixture::passesThrough(moved, d.at(-31, -31), 1e-4));
    EXPECT_TRUE(fixture::passesThrough(moved, d.at(27, -35), 1e-4));

    // Lying turned right flattens the left ear: its outer base rises by 7, its tip stays.
    Pose lying;
    lying.lie = 1;
    lying.turn = 1;
    const Path folded = cat.profile(d, lying);
    EXPECT_TRUE(fixture::passesThrough(folded, d.at(-37, -18), 1e-4));
    EXPECT_TRUE(fixture::passesThrough(folded, d.at(-27, -35), 1e-4));
    EXPECT_TRUE(fixture::passesThrough(folded, d.at(37, -11), 1e-4));
    Pose falling = lying;
    falling.fall = 1;
    EXPECT_TRUE(fixture::passesThrough(cat.profile(d, falling), d.at(-37, -11), 1e-4)) << "fall cancels the fold";
}

TEST(ArtModels, PlumeWeights) {
    struct Case {
        const char* why;
        void (*set)(Pose&);
        double profile;
    };
    const Case cases[] = {
        {"facing the viewer", [](Pose& p) { p.walk = 1; p.turn = 0; }, 0},
        {"walking in profile", [](Pose& p) { p.walk = 1; p.turn = 1; }, 1},
        {"falling", [](Pose& p) { p.walk = 1; p.turn = 1; p.fall = 1; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Pose p;
        c.set(p);
        EXPECT_NEAR(Plume(Rig(p, nullptr, PetKind::whiteDog)).profile, c.profile, 1e-12);
    }
    // The tip stays in its box whatever the pose.
    for (const auto& named : fixture::galleryPoses()) {
        const Plume plume(Rig(named.pose, nullptr, PetKind::whiteDog));
        const Rect box = plume.tuft.bounds();
        EXPECT_GE(box.midY(), 49 - 20) << named.name;
        EXPECT_LE(box.midY(), 155 + 20) << named.name;
        EXPECT_LE(std::fabs(box.midX()), 73 + 20) << named.name;
    }
}

TEST(ArtModels, ViewWeights) {
    Pose sitting;
    sitting.seated = 1;
    sitting.turn = 1;
    EXPECT_EQ(PetViewWeights(sitting).side, 0) << "turned, but not on four feet";
    const PetViewWeights walk(walking());
    EXPECT_NEAR(walk.side, 1, 1e-12);
    EXPECT_NEAR(walk.front, 0, 1e-12);
    EXPECT_NEAR(walk.flank, 0, 1e-12);
    PetViewWeights half;
    half.front = 0.5;
    half.side = 0.5;
    half.back = 0;
    EXPECT_EQ(half.alpha(std::vector<std::string>{"front", "side"}), 1);
    EXPECT_EQ(half.alpha(std::vector<std::string>{"back"}), 0);
    EXPECT_EQ(half.alpha(std::nullopt), 1);
    const PetViewWeights plain{Pose{}};
    EXPECT_NEAR(plain.front + plain.side + plain.back, 1, 1e-12);
}

TEST(ArtModels, EyeMotion) {
    Pose p;
    p.expression.blink = 1;
    EXPECT_EQ(EyeMotion(p, 1, 1, {}).open, 0);
    Pose pleased;
    pleased.expression.pleased = 1;
    const EyeMotion happy(pleased, -1, 1, {});
    EXPECT_EQ(happy.joy, 1);
    EXPECT_EQ(happy.open, 0);
    Pose peeking;
    peeking.nap = 1;
    peeking.expression.peek = 1;
    peeking.expression.peekSide = 1;
    EXPECT_GT(EyeMotion(peeking, 1, 0, {}).open, 0.7);
    EXPECT_EQ(EyeMotion(peeking, -1, 0, {}).open, 0) << "only the peeking side";
    EXPECT_TRUE(EyeMotion(Pose{}, 1, 1, {}).neutral());
    EXPECT_LE(length(EyeMotion(Pose{}, 1, 1, {3, 4}).gaze), 1 + 1e-12);
}

TEST(ArtPass, ClosedEyesShowOnlyTheLid) {
    // Eyes closed: no yellow eye anywhere on the face.
    Pose open;
    Pose shut;
    shut.closed = 1;
    auto yellow = [](const Raster& r) {
        int n = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                const auto px = pixelAt(r, x, y);
                if (px.r > 200 && px.g > 180 && px.b < 120) ++n;
            }
        return n;
    };
    Raster a(400, 400, cellScale), b(400, 400, cellScale);
    Art(a.g).pet(open);
    Art(b.g).pet(shut);
    EXPECT_GT(yellow(a), 400);
    EXPECT_GT(yellow(b), 0) << "the closed lid's line is in the eye colour";
    EXPECT_LT(yellow(b), yellow(a) / 3);
}

TEST(ArtPass, FacesHideInTheBackView) {
    // Climbing shows the back: the face weights no longer change a pixel, of either pet.
    Pose back;
    back.wall = 1;
    back.walk = 0.5;
    back.stride = 0.8;
    ASSERT_GE(back.backView(), 0.52);
    Pose changed = back;
    changed.closed = 1;
    changed.alert = 1;
    changed.expression.curious = 1;
    changed.expression.pleased = 1;
    Pose front = changed;
    front.wall = 0;
    Pose frontOpen = front;
    frontOpen.closed = 0;
    frontOpen.expression.curious = 0;
    frontOpen.expression.pleased = 0;
    for (PetKind kind : allPetKinds) {
        EXPECT_TRUE(render(back, kind) == render(changed, kind));
        EXPECT_FALSE(render(front, kind) == render(frontOpen, kind)) << "from the front they do";
    }
}

TEST(Snack, PiecesGoAsThePetEats) {
    auto draw = [](double remaining) {
        auto r = std::make_unique<Raster>(256, 256, 4);
        Art(r->g).snack(0, remaining);
        return r;
    };
    auto kibble = [](const Raster& r, Point p) {
        const auto px = pixelAt(r, static_cast<int>(p.x * 4), static_cast<int>(p.y * 4));
        return px.r > 240 && px.g > 170 && px.b < 140 && px.b > 60;  // 0xFFBE5E or its highlight
    };
    const auto full = draw(1);
    EXPECT_TRUE(kibble(*full, {32 - 10 + 2, 32 - 3 - 5.5 - 1}));
    EXPECT_TRUE(kibble(*full, {32 + 10 + 2, 32 - 3 - 5.5 - 1}));
    EXPECT_TRUE(kibble(*full, {32 + 2, 32 - 13 + 2}));
    const auto half = draw(0.5);
    EXPECT_FALSE(kibble(*half, {32 + 2, 32 - 13 - 3})) << "the top piece goes first";
    const auto empty = draw(0);
    EXPECT_EQ(pixelAt(*empty, 128, 128 + 40).r, 255) << "the bowl stays";
    EXPECT_FALSE(kibble(*empty, {32 - 10 + 2, 32 - 3 - 5.5 - 1}));
}
