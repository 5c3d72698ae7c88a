#include "art/back_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "art/art.h"
#include "art/raster.h"
#include "art/smooth_patch.h"
#include "pixels.h"

using namespace quillbox;

namespace {

void expectNear(Point a, Point b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST(BackSurface, WeightsShareOutTheView) {
    struct Case {
        double turn, back;
        double side, front, sigma, k;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 1.06},                                 // facing the viewer
        {-1, 0, 1, 0, 1, 0},                                   // side on, facing left
        {1, 0, 1, 0, -1, 0},                                   // side on, facing right: sigma negated
        {0, 1, 0, 0, 0, -0.94},                                // from behind
        {-2, 0, 1, 0, 1, 0},                                   // turn clamped to -1...1
        {-0.5, 0.5, 0.25, 0.25, 0.5, 1.06 * 0.5 - 0.94 * std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        const BackSurface w = BackSurface::weights(c.turn, c.back);
        EXPECT_NEAR(w.side, c.side, 1e-12) << c.turn << " " << c.back;
        EXPECT_NEAR(w.front, c.front, 1e-12) << c.turn << " " << c.back;
        EXPECT_NEAR(w.sigma, c.sigma, 1e-12) << c.turn << " " << c.back;
        EXPECT_NEAR(w.k, c.k, 1e-12) << c.turn << " " << c.back;
    }
}

TEST(BackSurface, FromBehindTheHalvesSpreadFromTheSpine) {
    const BackSurface w = BackSurface::weights(0.3, 1);
    for (const double u : {0.0, 0.4, 1.0})
        for (const double v : {0.0, 0.5, 1.0})
            for (const double m : {-1.0, 1.0})
                expectNear(w.map({100 * u, 100 * v}, m), {0.5 - 0.94 * m * v, 0.2 * v * v + 0.79 * u + 0.06});
}

TEST(BackSurface, SpinePointsAreSharedByBothHalves) {
    for (const double turn : {-1.0, -0.4, 0.0, 0.7})
        for (const double back : {0.0, 0.3, 1.0}) {
            const BackSurface w = BackSurface::weights(turn, back);
            EXPECT_EQ(w.map({37, 0}, -1), w.map({37, 0}, 1));
            EXPECT_NE(w.map({37, 20}, -1), w.map({37, 20}, 1));
        }
}

TEST(BackSurface, SideViewSlidesThePatchAlongTheBack) {
    // Seen from the side only sigma moves x along the spine, the two halves drift apart in
    // y (one half lies on the far side of the back).
    const BackSurface left = BackSurface::weights(-1, 0);
    expectNear(left.map({0, 0}, 1), {0.5 - 0.014, -0.105});
    expectNear(left.map({100, 50}, 1), {0.5 + 0.5 - 0.014, -0.105 + 0.56});
    expectNear(left.map({100, 50}, -1), {0.5 + 0.5 - 0.014, -0.105 - 0.56});
    // Facing the other way mirrors the slide about the middle.
    const BackSurface right = BackSurface::weights(1, 0);
    EXPECT_NEAR(right.map({100, 0}, 1).x, 1 - left.map({100, 0}, 1).x, 1e-12);
}

namespace {

// One half of a back-surface patch as its own closed path, wound however the mapping leaves it.
Path half(const PetSkin::Patch& patch, const Rect& rect, const BackSurface& w, double m) {
    std::vector<Point> mapped;
    std::vector<double> ridge;
    for (const Point q : patch.points) {
        const Point u = w.map(q, m);
        mapped.push_back({rect.minX() + u.x * rect.width(), rect.minY() + u.y * rect.height()});
        ridge.push_back(q.y == 0 ? 0 : 1);
    }
    return smoothPatch(mapped, &ridge);
}

int countVisible(const Raster& r) {
    int n = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) n += quillbox::testing::alphaAt(r, x, y) > 60;
    return n;
}

}  // namespace

TEST(BackSurface, BothHalvesFillAsTheyDoOneByOneAndCloseOnTheSpine) {
    const Rect rect(150, 100, 200, 160);
    struct View {
        double turn, back;
    };
    // Nearly end-on views, where the halves fold over each other (seen while whirling or on a
    // wall), beside ordinary front, side and rear views where they meet on the spine.
    const View views[] = {{0, 0},       {0.1, 0.55}, {-0.1, 0.55}, {0.2, 0.4},  {-0.2, 0.5}, {0, 0.45},
                          {0.05, 0.52}, {-0.5, 0.2}, {0.8, 0},     {-1, 0.1},   {0, 1},      {0.3, 0.9}};
    const std::vector<std::vector<Point>> outlines = {
        {{10, 0}, {60, 0}, {70, 40}, {20, 55}},             // on the spine
        {{30, 0}, {80, 0}, {90, 30}, {55, 80}, {25, 35}},   // on the spine, reaching far across
        {{20, 20}, {70, 15}, {60, 60}, {45, 30}, {15, 70}},  // off the spine and concave
    };
    for (const View& view : views)
        for (const auto& outline : outlines) {
            const PetSkin::Patch patch{"body", 0x6B3E26, outline, std::nullopt};
            const BackSurface w = BackSurface::weights(view.turn, view.back);
            Raster together(500, 420);
            Art(together.g).backSurface(patch, rect, view.turn, view.back);
            Raster apart(500, 420);
            for (const double m : {-1.0, 1.0}) {
                apart.g.setFillColor(color(patch.color));
                apart.g.fillPath(half(patch, rect, w, m));
            }
            const int a = countVisible(together), b = countVisible(apart);
            ASSERT_GT(b, 0);
            EXPECT_LE(std::abs(a - b), 2 + b / 200) << "turn " << view.turn << " back " << view.back << " patch "
                                                    << outline.size() << ": " << a << " pixels, apart " << b;

            // Along the spine between the patch's spine corners: where both sides are fully
            // covered, the spine itself is too.
            if (outline[0].y != 0) continue;
            for (double x = outline[0].x + 5; x < outline[1].x - 5; x += 4) {
                const Point p = w.map({x, 0}, 1), q = w.map({x + 1, 0}, 1);
                Point along{(q.x - p.x) * rect.width(), (q.y - p.y) * rect.height()};
                const double len = std::hypot(along.x, along.y);
                if (len < 1e-9) continue;
                const Point normal{-along.y / len * 2.5, along.x / len * 2.5};
                const Point c{rect.minX() + p.x * rect.width(), rect.minY() + p.y * rect.height()};
                auto alpha = [&](Point s) { return quillbox::testing::alphaAt(together, int(s.x), int(s.y)); };
                if (alpha({c.x + normal.x, c.y + normal.y}) < 255 || alpha({c.x - normal.x, c.y - normal.y}) < 255)
                    continue;
                EXPECT_GE(alpha(c), 254) << "seam at turn " << view.turn << " back " << view.back << " x " << x;
            }
        }
}
