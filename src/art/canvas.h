// The drawing layer over QtGui: a bitmap graphics context with the semantics the art is written
// for (a state stack, nonzero fills, antialiased clips, absolute alpha, transparency layers,
// plus-lighter blending), drawing the paths of path.h under the transforms of transform.h.
// Every difference between QPainter and those semantics is handled in these three, once; the
// rest of the art code names no Qt type, and only they and Line turn a Point into a QPointF.
#pragma once

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "art/color.h"
#include "art/coverage.h"
#include "art/path.h"
#include "art/transform.h"
#include "model/geometry.h"

namespace quillbox {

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
    [[nodiscard]] BlendMode blendMode() const { return m_state.blend; }
    void setFillColor(Color c);
    void setStrokeColor(Color c);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    [[nodiscard]] LineJoin lineJoin() const { return m_state.join; }

    void fillPath(const Path& path);
    // Fills the union of the paths' regions as one shape, each path taken wound one way (one
    // wound against the others is turned round), so that every pixel is painted once: where
    // parts overlap, or their edges meet, it is painted as the union's interior or edge is.
    void fillPaths(std::span<const Path> paths);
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
    // A box of the bitmap's pixels outside which every pixel is zero: what was painted since the
    // last clear (fills and composited layers count their boxes, other painting the whole bitmap).
    [[nodiscard]] QRect painted() const;
    bool writePng(const std::string& path) const;

private:
    struct ClipList;
    struct CachedMask;
    struct KeptCoverage;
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
    // Paints the colour through the coverage of the edges addEdges(raster) adds, over the pixels
    // within the box; keep, where given, is the shape under m whose coverage may be kept.
    template <class AddEdges>
    bool fillDirect(std::uint32_t colour, const QRectF& within, const QPainterPath* keep, const QTransform& m,
                    AddEdges&& addEdges);
    const CoverageMask& maskOf(const ClipList& clip);
    KeptCoverage* keptCoverage(const QPainterPath& path, const QTransform& m, const PixelBox& box);
    static void painted(Surface& s, const PixelBox& box);
    static bool clearPainted(Surface& s);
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
    std::unique_ptr<CoverageRaster> m_raster;
    std::vector<const Path*> m_parts;  // of a fill of several paths, those it reaches
    std::vector<CachedMask> m_masks;
    std::vector<KeptCoverage> m_kept;
    std::uint64_t m_keptClock = 0;
};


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
