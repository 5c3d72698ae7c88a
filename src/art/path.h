// A path of the drawing layer over QPainterPath: building, nonzero containment and area, the
// boolean operations, stroked and dilated outlines, flattening and splitting into pieces.
#pragma once

#include <QPainterPath>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "art/transform.h"
#include "model/geometry.h"

namespace quillbox {

// One polyline of a flattened path.
struct Contour {
    std::vector<Point> points;
    bool closed = false;  // the last point returns to the first
};

// Closed polygons one after another: each one's corners as given, without points that are not
// finite or repeat the one before. A fill walks each polygon from its first corner round to its
// last and back to the first, except that a last corner within rounding of the first is taken as
// the first (see forEachCorner).
struct PolygonSet {
    struct Ring {
        std::uint32_t end;  // one past its last corner in points
        bool lastIsFirst;   // the last corner stands for the first
    };
    std::vector<Point> points;
    std::vector<Ring> rings;
    // The box of the corners a fill walks (see forEachCorner) and twice the signed area they
    // enclose, summed in the order it walks them: kept up to date as polygons are added, so
    // that the canvas, which asks for both at every fill, walks no corner again for them.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double twiceArea = 0;
};

// Calls move(p) at the first corner of each polygon and line(p) at each corner after it, the
// first again at the end, as a fill walks them (and as QPainterPath holds them).
template <class Move, class Line>
void forEachCorner(const PolygonSet& set, Move&& move, Line&& line) {
    std::uint32_t begin = 0;
    for (const PolygonSet::Ring& ring : set.rings) {
        const Point* p = set.points.data() + begin;
        const std::uint32_t n = ring.end - begin;
        begin = ring.end;
        move(p[0]);
        if (n < 2) continue;
        for (std::uint32_t i = 1; i + 1 < n; ++i) line(p[i]);
        if (!ring.lastIsFirst) line(p[n - 1]);
        line(p[0]);
    }
}

// A path, always filled and clipped by the nonzero winding rule. A value: copies share their
// data until one changes.
class Path {
public:
    Path();
    static Path ellipse(const Rect& r);  // inscribed in the standardised rectangle
    static Path rect(const Rect& r);     // the standardised rectangle

    void moveTo(Point p);
    void lineTo(Point p);  // on an empty path: a move
    void quadTo(Point control, Point end);
    void cubicTo(Point c1, Point c2, Point end);
    void close();
    // A closed polygon through the points, as a move, lines and a close would add it.
    void addPolygon(const std::vector<Point>& points);
    void addPolygon(const Point* points, std::size_t count);
    void addPath(const Path& other);

    [[nodiscard]] bool isEmpty() const;
    // The tight box of the curves themselves (not of their control points); null when empty.
    [[nodiscard]] Rect bounds() const;
    // The box of the points and control points; null when empty.
    [[nodiscard]] Rect controlBox() const;
    [[nodiscard]] bool contains(Point p) const;
    // Whether every contour ends where it starts, so that a stroke of it has no caps.
    [[nodiscard]] bool isClosed() const;  // nonzero; points on the edge either way
    // The signed area enclosed by the flattened contours: positive where they run clockwise on
    // screen (y down), negative counter-clockwise.
    [[nodiscard]] double area() const;
    // Whether this path and inner are each one polygon, inner's region lying inside this one's
    // with their outlines at least margin apart everywhere. False wherever that is not sure.
    [[nodiscard]] bool holds(const Path& inner, double margin) const;
    // The same contours traversed the other way.
    [[nodiscard]] Path reversed() const;

    // Boolean results come back as polygons, except where one operand is returned untouched.
    [[nodiscard]] Path united(const Path& other) const;
    [[nodiscard]] Path intersected(const Path& other) const;
    // The outline of a stroke of this width with round caps and joins, self-overlaps removed
    // so that stroking the outline shows no seams inside it. Empty for a width <= 0.
    [[nodiscard]] Path stroked(double width, double tolerance = 0.01) const;
    // The region a stroke of this width with round caps and joins covers, within tolerance of
    // the stroke: an open contour capped at both ends, one polygon; a closed one (ending where
    // it starts, see isClosed) joined round where it closes, two rings, one each side of it.
    // A polygon may cross itself, but together they wind positively exactly over the stroke's
    // region, so they fill, clip and hit-test as the stroke paints, and the region of a wider
    // stroke is this one grown. Only an outline that is stroked again needs normalized() first.
    [[nodiscard]] Path strokeRegion(double width, double tolerance) const;
    // The region within r of this path's fill region: what filling the path and stroking it at
    // width 2r with round joins cover together, at a fraction of the stroke's cost. Outlines
    // are offset through their contours flattened within tolerance, and round joins are made
    // of chords within tolerance of their arcs.
    [[nodiscard]] Path dilated(double r, double tolerance = 0.01) const;
    // The same region under nonzero winding without self-overlaps: polygons within tolerance of
    // the curves. Overlapping contours wound against each other cancel: give them one direction
    // to unite them.
    [[nodiscard]] Path normalized(double tolerance = 0.01) const;
    // The union of the paths' regions as polygons within tolerance of the curves. Each path is
    // taken wound one way, so that overlapping paths unite instead of cancelling.
    [[nodiscard]] static Path unionOf(const std::vector<Path>& paths, double tolerance);
    // The same union as its closed polygons, each point once (the last does not repeat the first).
    [[nodiscard]] static std::vector<std::vector<Point>> unionLoops(const std::vector<Path>& paths, double tolerance);
    // The same into loops, whose own polygons' storage is reused: a union made every frame
    // allocates nothing once the storage has grown.
    static void unionLoops(const std::vector<Path>& paths, double tolerance, std::vector<std::vector<Point>>& loops);
    // The part of the region inside the rectangle, as polygons within tolerance of the curves.
    [[nodiscard]] Path cutTo(const Rect& r, double tolerance) const;
    [[nodiscard]] Path transformed(const Transform& t) const;
    // Curves replaced by chords that stay within tolerance of them.
    [[nodiscard]] std::vector<Contour> flattened(double tolerance) const;
    // The same region as closed polygons, its curves replaced by chords within tolerance of
    // them: filling, clipping to or growing it walks no curve again. A path of polygons is
    // returned as it is.
    [[nodiscard]] Path chords(double tolerance) const;
    // The path split into separately filled pieces: each outer contour with the holes inside it,
    // in the order the outer contours appear.
    [[nodiscard]] std::vector<Path> components() const;
    // "M 0,0 L 4,0 C 1,2 3,4 5,6 Z", for readable test failures.
    [[nodiscard]] std::string dump() const;

    [[nodiscard]] const QPainterPath& qt() const;
    static Path fromQt(QPainterPath path);
    // The polygons the path is made of, where it was made of closed polygons alone (outlines
    // grown, stroked, united or cut here, or polygons added to an empty path); null otherwise.
    // Such a path makes its QPainterPath only when one is asked for.
    [[nodiscard]] const PolygonSet* polygons() const { return m_polygons.get(); }

private:
    friend class ChordPath;
    // As addPolygon; on an empty path the polygon takes the points' storage, and points are
    // left empty, with other storage.
    void takePolygon(std::vector<Point>& points);
    void wind();
    QPainterPath& edit();  // the QPainterPath, for a change that leaves the polygons behind
    mutable QPainterPath m_path;
    std::shared_ptr<PolygonSet> m_polygons;  // shared by copies until one adds to it
    mutable bool m_built = false;            // m_path holds the polygons
};

// Closed polygons built from lines and curves as a Path is, each curve made into chords within
// the tolerance as it is added: the same polygons Path::chords makes of the same path, without
// the curves in between, for outlines built every frame to be filled and grown.
class ChordPath {
public:
    explicit ChordPath(double tolerance);
    ~ChordPath();
    ChordPath(const ChordPath&) = default;
    ChordPath& operator=(const ChordPath&) = default;
    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    void cubicTo(Point c1, Point c2, Point end);
    void close();  // back to the polygon's first point
    // The polygons, the last one closed too.
    [[nodiscard]] Path path();

private:
    void finish();
    double m_tolerance;
    std::vector<Point> m_points;  // the polygon being built, in storage reused from path to path
    Path m_path;
};

// The signed area the path's contours enclose, each closed as a fill closes it, worked out from
// its lines and curves exactly (no flattening): positive where they run clockwise on screen
// (y down), as Path::area counts it, in a few operations a segment.
[[nodiscard]] double exactArea(const Path& path);

}  // namespace quillbox
