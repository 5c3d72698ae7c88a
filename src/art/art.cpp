#include "art/art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/math.h"

namespace quillbox {

Point toeAxis(const Leg& leg) {
    const Point d = unit(leg.toe - leg.root);
    const Point c{std::sin(leg.curl), std::cos(leg.curl)};
    const double t = leg.floor * ease((0.1 + d.y) / 0.6);
    return unit(d + (c - d) * t);
}

double toeWidth(const Leg& leg) { return leg.width + leg.floor * (0.6 + 0.68 * leg.load); }

double toeHeight(const Leg& leg) { return mix(leg.width, 9.5, leg.floor); }

namespace {

// A region made from a fixed shape within some tolerance: the shape grown by half the width,
// or the region of a stroke of that width.
// Stroke regions and grown outlines of shapes that stay the same from frame to frame, made
// once instead of every frame and kept per drawing thread, by shape, width and the tolerance
// they were made within.
const Path& kept(const Path& shape, double width, bool grown, double within) {
    struct Kept {
        const Path* shape;
        double width;
        bool grown;
        double within;
        Path region;
    };
    thread_local std::vector<Kept> kept;
    // A frame asks for its regions in the order the frame before did: the search starts after
    // the last one found, and most often finds the next there. Each key is kept once, so where
    // the search starts changes only how soon it ends.
    thread_local std::size_t next = 0;
    const std::size_t n = kept.size();
    for (std::size_t k = 0, i = next < n ? next : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0) {
        const Kept& e = kept[i];
        if (e.shape == &shape && e.width == width && e.grown == grown && e.within == within) {
            next = i + 1;
            return e.region;
        }
    }
    if (kept.size() >= 128) kept.erase(kept.begin());
    kept.push_back(Kept{&shape, width, grown, within,
                        grown ? shape.dilated(width / 2, within) : shape.strokeRegion(width, within)});
    return kept.back().region;
}

// The region within the tolerance's step of half an octave: made within the step's lower end
// (at most the tolerance asked for, and more than 0.7 of it), so that the same frame always
// gets the same region whatever was drawn before, and frames whose scale differs a little
// share it.
const Path& keptRegion(const Path& shape, double width, bool grown, double tolerance) {
    // Most regions of a frame are asked for at the tolerance of the one before.
    thread_local double asked = -1, within = 0;
    if (!(tolerance == asked)) {
        const int step = static_cast<int>(std::floor(2 * std::log2(std::max(tolerance, 1e-6))));
        asked = tolerance;
        within = std::exp2(0.5 * step);
    }
    return kept(shape, width, grown, within);
}

// The stroke region made at exactly the tolerance the frame asks for: the polygons Art::stroke
// would make. A rolling toy keeps its scale as it turns, so a few tolerances (the frame's scale
// seen through each angle may differ in its last bits) serve a whole play.
const Path& keptStroke(const Path& shape, double width, double tolerance) {
    return kept(shape, width, false, tolerance);
}

}  // namespace

Art::Art(Canvas& canvas, PetKind k, const PetSkin* s) : g(canvas), kind(s ? s->kind() : k), skin(s) {
    g.setLineCap(LineCap::round);
    g.setLineJoin(LineJoin::round);
}

void Art::fill(const Path& path, int colour, double width) const {
    g.setFillColor(color(colour));
    // Opaque and closed, the fill and its round-joined stroke paint what the fill of the path
    // grown by half the width paints, which the rasteriser covers in one pass instead of
    // offsetting every curve of the stroke.
    if (width > 0 && g.alpha() >= 1 && g.blendMode() == BlendMode::normal && g.lineJoin() == LineJoin::round &&
        path.isClosed()) {
        g.fillPath(path.dilated(width / 2, pixels(flatness)));
        return;
    }
    // Otherwise the fill and then the stroke, each blended on its own, as the canvas paints a
    // fill and stroke of one path.
    g.fillPath(path);
    if (width > 0) stroke(path, colour, width);
}

void Art::fillShape(const Path& shape, int colour, double width) const {
    if (width > 0 && g.alpha() >= 1 && g.blendMode() == BlendMode::normal && g.lineJoin() == LineJoin::round &&
        shape.isClosed()) {
        g.setFillColor(color(colour));
        g.fillPath(keptRegion(shape, width, true, pixels(flatness)));
        return;
    }
    fill(shape, colour, width);
}

void Art::strokeShape(const Path& shape, int colour, double width) const {
    if (width > 0 && g.lineJoin() == LineJoin::round) {
        g.setFillColor(color(colour));
        g.fillPath(keptRegion(shape, width, false, pixels(strokeFlatness)));
        return;
    }
    stroke(shape, colour, width);
}

void Art::strokeKept(const Path& shape, int colour, double width) const {
    if (width > 0 && g.lineJoin() == LineJoin::round) {
        g.setFillColor(color(colour));
        g.fillPath(keptStroke(shape, width, pixels(strokeFlatness)));
        return;
    }
    stroke(shape, colour, width);
}

void Art::oval(double x, double y, double rx, double ry, int colour) const {
    ovalIn(Rect(x - rx, y - ry, 2 * rx, 2 * ry), colour);
}

namespace {

// A polygon of n corners about the origin standing for the circle of radius 1: corners a little
// outside the circle and sides' midpoints as far inside it, so that its edge keeps within
// (1 - cos(pi / n)) / (1 + cos(pi / n)) of the circle's on both sides. Made once per drawing
// thread for each n (a multiple of four, which keeps the ellipse symmetric about both axes).
const Path& roundPolygon(int n) {
    thread_local std::vector<Path> polygons;
    const auto index = static_cast<std::size_t>(n / 4);
    if (polygons.size() <= index) polygons.resize(index + 1);
    Path& polygon = polygons[index];
    if (polygon.isEmpty()) {
        const double half = std::numbers::pi / n;
        const double k = 2 / (1 + std::cos(half));
        std::vector<Point> corners(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double a = 2 * half * i;
            corners[static_cast<std::size_t>(i)] = {k * std::cos(a), k * std::sin(a)};
        }
        polygon.addPolygon(corners);
    }
    return polygon;
}

// The corners a polygon needs to keep within tolerance (in bitmap pixels) of the circle of
// radius 1 under t, which stretches it by at most its larger singular value.
int roundCorners(const Transform& t, double tolerance) {
    const double f = t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d;
    const double det = t.a * t.d - t.b * t.c;
    const double stretch = std::sqrt(0.5 * (f + std::sqrt(std::max(0.0, f * f - 4 * det * det))));
    const double e = tolerance / std::max(stretch, 1e-9);
    if (!(e < 1)) return 8;
    // (1 - c) / (1 + c) <= e where c = cos(pi / n).
    const double half = std::acos((1 - e) / (1 + e));
    const double n = std::ceil(std::numbers::pi / half / 4) * 4;
    return static_cast<int>(std::clamp(n, 8.0, 512.0));
}

}  // namespace

// The ellipse is the frame's stretch of a round polygon with corners enough for its size in
// the bitmap: its sides keep within Art::flatness of the ellipse and reach the canvas as they
// are, instead of curves that the fill flattens finer than the bitmap shows.
void Art::ovalIn(const Rect& r, int colour) const {
    CanvasSave saved(g);
    g.translate(r.midX(), r.midY());
    g.scale(r.width() / 2, r.height() / 2);
    g.setFillColor(color(colour));
    g.fillPath(roundPolygon(roundCorners(g.transform(), flatness)));
}

void Art::stroke(const Path& path, int colour, double width) const {
    // With the round caps and joins every Art sets, a stroke paints the region of its
    // Path::strokeRegion, a polygon made in one pass: filling it skips the stroker's offset
    // curves and their flattening. Its chords keep within a tenth of a pixel, about where the
    // rasteriser flattens the stroker's curves.
    if (width > 0 && g.lineJoin() == LineJoin::round) {
        g.setFillColor(color(colour));
        g.fillPath(path.strokeRegion(width, pixels(strokeFlatness)));
        return;
    }
    g.setStrokeColor(color(colour));
    g.setLineWidth(width);
    g.strokePath(path);
}

double Art::pixels(double count) const {
    const Transform t = g.transform();
    const double scale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    return scale > 0 ? count / scale : count;
}

int Art::rimColor() const {
    if (skin) return skin->edge();
    return kind == PetKind::whiteDog ? charcoal : paper;
}

int Art::bodyColor() const {
    if (skin) return skin->coat;
    return kind == PetKind::whiteDog ? white : ink;
}

// The rim is the fill of each path grown by w, which covers what filling it and stroking it at
// 2w with round joins would; a stroke of the soft outline's hundreds of vertices costs several
// times the rest of the frame. Opaque, the parts are filled as one shape, their union: filled
// one by one they cover the same pixels, but each part's edges inside the others are blended
// again, and where two parts' edges meet a faint seam is left. Translucent or added, each part
// blends on its own.
bool Art::solidSilhouette() const {
    return g.alpha() >= 1 && g.blendMode() == BlendMode::normal && color(rimColor()).alpha >= 1 &&
           color(bodyColor()).alpha >= 1;
}

void Art::silhouette(const std::vector<Path>& paths, double w, const std::vector<Path>& grown) const {
    if (paths.empty()) return;
    const Color c = color(w > 0 ? rimColor() : bodyColor());
    g.setFillColor(c);
    const bool oneShape = g.alpha() >= 1 && g.blendMode() == BlendMode::normal && c.alpha >= 1;
    if (!(w > 0)) {
        if (oneShape) {
            g.fillPaths(paths);
        } else {
            for (const Path& path : paths) g.fillPath(path);
        }
        return;
    }
    const double tolerance = pixels(flatness);
    thread_local std::vector<Path> rim;
    rim.clear();
    for (std::size_t i = 0; i < paths.size(); ++i)
        rim.push_back(i < grown.size() && !grown[i].isEmpty() ? grown[i] : paths[i].dilated(w, tolerance));
    if (oneShape) {
        g.fillPaths(rim);
    } else {
        for (const Path& path : rim) g.fillPath(path);
    }
    rim.clear();
}

namespace {

// Traces the closed outline of a leg with a pen that has a Path's moveTo, cubicTo, quadTo and
// close.
template <class Pen>
void tracePaw(const Leg& leg, Pen& pen) {
    const Point R = leg.root, H = leg.heel, T = leg.toe;
    const double w = leg.width, f = leg.floor;
    const Point d = unit(T - R);
    const Point a = toeAxis(leg);
    const Point n = perpendicular(a) * toeWidth(leg);
    const double h = toeHeight(leg);
    const Point B = perpendicular(d) * ((0.33 * f + 1.02) * w);
    const double r = std::min(10.5, 0.35 * length(T - R));
    const double k = 0.56 + 0.045 * f;
    pen.moveTo(R + B);
    pen.cubicTo(H + B * 0.87, T + n - a * r, T + n);
    pen.cubicTo(T + n + a * (k * h), T + a * h + n * k, T + a * h);
    pen.cubicTo(T + a * h - n * k, T - n + a * (k * h), T - n);
    pen.cubicTo(T - n - a * r, H - B * 0.87, R - B);
    pen.quadTo(R - d * w, R + B);
    pen.close();
}

}  // namespace

Path Art::paw(const Leg& leg) {
    Path path;
    tracePaw(leg, path);
    return path;
}

Path Art::paw(const Leg& leg, double tolerance) {
    ChordPath path(tolerance);
    tracePaw(leg, path);
    return path.path();
}

}  // namespace quillbox
