// The drawing layer over QtGui: affine transforms, paths and a bitmap graphics context with
// the semantics the art is written for (a state stack, nonzero fills, antialiased clips,
// absolute alpha, transparency layers, plus-lighter blending). Every difference between
// QPainter and those semantics is handled here, once; the rest of the art code names no Qt
// type, and only this file and Line turn a Point into a QPointF.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/color.h"
#include "model/geometry.h"

namespace quillbox {

// An affine map p -> (a x + c y + tx, b x + d y + ty). translate, rotate and scale act
// inside what is already there (they apply to a point first), as the context's do.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Transform& translate(double x, double y);
    Transform& rotate(double radians);
    Transform& scale(double sx, double sy);
    // This transform applied after inner: the result maps p to this(inner(p)).
    [[nodiscard]] Transform concatenated(const Transform& inner) const;
    [[nodiscard]] Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool operator==(const Transform&) const = default;
};

// One polyline of a flattened path.
struct Contour {
    std::vector<Point> points;
    bool closed = false;  // the last point returns to the first
};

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
    void addPath(const Path& other);

    [[nodiscard]] bool isEmpty() const { return m_path.isEmpty(); }
    // The tight box of the curves themselves (not of their control points); null when empty.
    [[nodiscard]] Rect bounds() const;
    [[nodiscard]] bool contains(Point p) const;  // nonzero; points on the edge either way
    // The signed area enclosed by the flattened contours: positive where they run clockwise on
    // screen (y down), negative counter-clockwise.
    [[nodiscard]] double area() const;
    // The same contours traversed the other way.
    [[nodiscard]] Path reversed() const;

    // Boolean results come back as polygons, except where one operand is returned untouched.
    [[nodiscard]] Path united(const Path& other) const;
    [[nodiscard]] Path intersected(const Path& other) const;
    // The outline of a stroke of this width with round caps and joins, self-overlaps removed
    // so that stroking the outline shows no seams inside it. Empty for a width <= 0.
    [[nodiscard]] Path stroked(double width) const;
    // The region within r of this path's fill region: what filling the path and stroking it at
    // width 2r with round joins cover together, at a fraction of the stroke's cost. Outlines
    // are offset through their flattened contours (within 0.01 of the curves).
    [[nodiscard]] Path dilated(double r) const;
    // The same region under nonzero winding without self-overlaps (polygonal). Overlapping
    // contours wound against each other cancel: give them one direction to unite them.
    [[nodiscard]] Path normalized() const;
    [[nodiscard]] Path transformed(const Transform& t) const;
    // Curves replaced by chords that stay within tolerance of them.
    [[nodiscard]] std::vector<Contour> flattened(double tolerance) const;
    // The path split into separately filled pieces: each outer contour with the holes inside it,
    // in the order the outer contours appear.
    [[nodiscard]] std::vector<Path> components() const;
    // "M 0,0 L 4,0 C 1,2 3,4 5,6 Z", for readable test failures.
    [[nodiscard]] std::string dump() const;

    [[nodiscard]] const QPainterPath& qt() const { return m_path; }
    static Path fromQt(QPainterPath path);

private:
    void wind();
    QPainterPath m_path;
};

enum class BlendMode { normal, plusLighter };
enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct GradientStop {
    double location = 0;  // 0...1 from the centre outward
    Color color;
};

// A bitmap graphics context: 8-bit premultiplied ARGB pixels (alpha is byte 3 of each pixel
// on little-endian), rows top to bottom without gaps, drawn in points of `scale` pixels each
// with the origin at the top left and y down. No display or application object is needed.
class Canvas {
public:
    Canvas(int pixelWidth, int pixelHeight, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // State stack: transform, clip, alpha, blend mode, colours, line width, caps and joins.
    void save();
    void restore();

    void translate(double x, double y);
    void rotate(double radians);
    void scale(double sx, double sy);
    void concat(const Transform& t);
    [[nodiscard]] Transform transform() const;  // points to pixels

    // Absolute, clamped to 0...1: a nested frame sets its own alpha, it does not multiply.
    void setAlpha(double alpha);
    [[nodiscard]] double alpha() const;
    void setBlendMode(BlendMode mode);
    void setFillColor(Color c);
    void setStrokeColor(Color c);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);

    void fillPath(const Path& path);
    void strokePath(const Path& path);  // nothing at a line width <= 0
    void fillAndStrokePath(const Path& path);
    void fillEllipse(const Rect& r);
    // Colours interpolated from the centre to the radius; nothing is painted beyond it.
    void fillRadialGradient(Point centre, double radius, const std::vector<GradientStop>& stops);

    // Clips intersect with the current clip; their edges are antialiased.
    void clip(const Path& path);
    void clip(const Rect& r);

    // Pixels under the rectangle (through the transform and clip) become fully transparent.
    void clear(const Rect& r);
    // Every pixel fully transparent, whatever the state.
    void clearAll();

    // Drawing between begin and end is collected on its own and then composited once with
    // the alpha and blend mode current at begin. Inside, alpha is 1 and the blend normal.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    [[nodiscard]] int pixelWidth() const { return m_width; }
    [[nodiscard]] int pixelHeight() const { return m_height; }
    [[nodiscard]] double pixelScale() const { return m_scale; }
    [[nodiscard]] const std::uint8_t* pixels() const { return m_image.constBits(); }
    [[nodiscard]] const QImage& image() const { return m_image; }
    bool writePng(const std::string& path) const;

private:
    struct ClipList;
    struct State {
        QTransform ctm;
        std::shared_ptr<const ClipList> clip;
        double alpha = 1;
        BlendMode blend = BlendMode::normal;
        Color fill{0, 1};
        Color stroke{0, 1};
        double lineWidth = 1;
        LineCap cap = LineCap::butt;
        LineJoin join = LineJoin::miter;
    };
    struct Surface;

    Surface& top();
    static void unwindClips(Surface& s);
    QPainter& prepare(bool solidColours);
    void draw(const Path& path, bool fill, bool stroke);
    void pushLayer(bool forBlend);
    void popLayer();

    int m_width;
    int m_height;
    double m_scale;
    QImage m_image;
    State m_state;
    std::vector<State> m_saved;
    std::vector<std::unique_ptr<Surface>> m_surfaces;  // [0] is the bitmap itself
    std::vector<std::unique_ptr<Surface>> m_spare;     // layer buffers kept for reuse
};

// Runs body, a drawing pass, where QtGui paints on the calling thread alone, and returns when
// it is done (passing on what it throws). QtGui splits each blend of more than about a hundred
// spans (a translucent fill, a gradient, a layer composited back) across its global thread
// pool and waits for the pieces; for a pet-sized bitmap the hand-offs cost more than the
// painting, and many times more on a busy machine. On a thread of that pool it paints inline,
// so the pass runs on one of them while the caller waits, or here when none is free.
void paintSerially(const std::function<void()>& body);

// Saves the canvas state and restores it on every way out of the scope.
class CanvasSave {
public:
    explicit CanvasSave(Canvas& g) : m_g(g) { m_g.save(); }
    ~CanvasSave() { m_g.restore(); }
    CanvasSave(const CanvasSave&) = delete;
    CanvasSave& operator=(const CanvasSave&) = delete;

private:
    Canvas& m_g;
};

}  // namespace quillbox
