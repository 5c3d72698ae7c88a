#include "art/canvas.h"

#include <QPainterPathStroker>
#include <QRadialGradient>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "art/coverage.h"
#include "art/qt_conversions.h"

namespace quillbox {

using qt::toQ;
using qt::winding;

namespace {

// The colour with its alpha multiplied by the context alpha. Folding the alpha into the
// colour, rather than setting the painter's opacity, keeps plus-lighter right: Qt's Plus
// with an opacity below 1 saturates the sum before it fades, so two half-weight views of
// one shape would add up to 75% instead of 100%.
QColor toQ(Color c, double alpha) {
    QColor q(static_cast<int>((c.rgb >> 16) & 0xFF), static_cast<int>((c.rgb >> 8) & 0xFF),
             static_cast<int>(c.rgb & 0xFF));
    const double a = c.alpha * alpha;
    q.setAlphaF(static_cast<float>(a >= 0 ? (a <= 1 ? a : 1) : 0));
    return q;
}

// The colour with the context alpha folded in, premultiplied as QPainter premultiplies a brush.
std::uint32_t premultiplied(Color c, double alpha) { return toQ(c, alpha).rgba64().premultiplied().toArgb32(); }

// The pixels a box in bitmap pixels touches.
PixelBox pixelsOf(const QRectF& r) {
    if (!(r.width() > 0 && r.height() > 0)) return {};
    const double left = std::floor(r.left()), top = std::floor(r.top());
    const double right = std::ceil(r.right()), bottom = std::ceil(r.bottom());
    // Far outside any bitmap: clamp before converting.
    auto toInt = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
    return PixelBox{toInt(left), toInt(top), toInt(right) - toInt(left), toInt(bottom) - toInt(top)};
}

// Shapes of at most this many elements, curved, have their coverage kept (see KeptCoverage).
constexpr int keptElements = 16;

// Curves within this many pixels of their chords, by QPainter's own flatness test, so that
// edges fall where its rasteriser puts them.
constexpr double fillTolerance = 0.25;

// Whether the canvas may write the bitmap's bytes itself. QPainter and those writes share the
// memory, so it must not be shared with a copy (which would see the writes, or be copied from
// on write while the painter kept the old buffer); QImage copies a bitmap that a painter is
// open on in full, so it never is, and should it be, QPainter paints instead.
bool ownsPixels(const QImage& image) {
    return image.isDetached() && image.format() == QImage::Format_ARGB32_Premultiplied;
}

// Adds the path's contours, mapped through m, to the raster.
void addPath(CoverageRaster& raster, const QPainterPath& path, const QTransform& m) {
    // The canvas transforms are affine.
    const double m11 = m.m11(), m12 = m.m12(), m21 = m.m21(), m22 = m.m22(), dx = m.dx(), dy = m.dy();
    auto map = [&](double x, double y) { return QPointF(m11 * x + m21 * y + dx, m12 * x + m22 * y + dy); };
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const QPointF p = map(e.x, e.y);
        switch (e.type) {
            case QPainterPath::MoveToElement: raster.moveTo(p.x(), p.y()); break;
            case QPainterPath::LineToElement: raster.lineTo(p.x(), p.y()); break;
            case QPainterPath::CurveToElement: {
                if (i + 2 >= n) break;
                const QPointF c2 = map(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
                const QPointF end = map(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
                raster.cubicTo(p.x(), p.y(), c2.x(), c2.y(), end.x(), end.y());
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;
        }
    }
    raster.close();
}

// The same of a path: polygons go to the raster as they are, without a QPainterPath between.
void addPath(CoverageRaster& raster, const Path& path, const QTransform& m) {
    const PolygonSet* set = path.polygons();
    if (!set) {
        addPath(raster, path.qt(), m);
        return;
    }
    const AffineMap map{m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
    std::uint32_t begin = 0;
    for (const PolygonSet::Ring& ring : set->rings) {
        raster.polygon(set->points.data() + begin, ring.end - begin, ring.lastIsFirst, map);
        begin = ring.end;
    }
    raster.close();
}

Qt::PenCapStyle toQ(LineCap cap) {
    switch (cap) {
        case LineCap::butt: return Qt::FlatCap;
        case LineCap::round: return Qt::RoundCap;
        case LineCap::square: return Qt::SquareCap;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle toQ(LineJoin join) {
    switch (join) {
        case LineJoin::miter: return Qt::MiterJoin;
        case LineJoin::round: return Qt::RoundJoin;
        case LineJoin::bevel: return Qt::BevelJoin;
    }
    return Qt::MiterJoin;
}

}  // namespace

// One clip in a chain: the path (in bitmap pixels) intersected with everything its parent
// chain clips to. A state shares the chain of the state it was saved from.
struct Canvas::ClipList {
    std::shared_ptr<const ClipList> parent;
    QPainterPath path;
    QRectF own;     // the path's box
    QRectF bounds;  // of the whole chain's intersection
    // The chain's coverage over its pixels in the bitmap, made when a fill first needs it.
    mutable std::shared_ptr<const CoverageMask> mask;
};

// A mask made lately, for a clip of the same path set again inside the same chain (the art
// clips to one outline in several places of a frame).
struct Canvas::CachedMask {
    std::shared_ptr<const ClipList> parent;
    QPainterPath path;
    std::shared_ptr<const CoverageMask> mask;
};

// The coverage of a small shape filled lately, for a fill of the same shape under the same
// transform over the same pixels (a shadow that stays put while the pet walks or sits): the
// coverage the raster gave, a byte a pixel, painted again without rasterising and four pixels at
// a time. A fill is kept from its second time on, so that shapes drawn once cost no more than a
// comparison.
struct Canvas::KeptCoverage {
    QPainterPath path;
    QTransform m;
    PixelBox box;
    bool recorded = false;
    std::vector<std::uint8_t> coverage;  // box.width a row
    std::uint64_t used = 0;              // when last filled: the longest unused goes first
};

// One drawing target: the bitmap itself, or the buffer of an open transparency layer placed
// at (ox, oy) in bitmap pixels.
struct Canvas::Surface {
    std::unique_ptr<QImage> owned;
    QImage* image = nullptr;
    QPainter painter;
    int ox = 0, oy = 0;
    // The clips set on the painter, outermost first, each inside a painter save() of its own,
    // so that going back to a shorter chain is a painter restore() instead of setting every
    // clip path again. A clip may have been set cut down to a box (see prepare).
    struct Applied {
        std::shared_ptr<const ClipList> clip;
        std::optional<QRectF> cut;
    };
    std::vector<Applied> applied;
    double compositeAlpha = 1;
    BlendMode compositeBlend = BlendMode::normal;
    PixelBox painted;  // in bitmap pixels: holds every pixel painted since the surface was cleared
};

Canvas::Canvas(int pixelWidth, int pixelHeight, double scale)
    : m_width(pixelWidth), m_height(pixelHeight), m_scale(scale), m_raster(std::make_unique<CoverageRaster>()) {
    // A bitmap that cannot be made is no user error: the program stops.
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > INT_MAX / 4) std::abort();
    m_image = QImage(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (m_image.isNull()) std::abort();
    m_image.fill(0);
    m_kept.resize(16);
    auto base = std::make_unique<Surface>();
    base->image = &m_image;
    if (!base->painter.begin(base->image)) std::abort();
    base->painter.setRenderHint(QPainter::Antialiasing, true);
    m_surfaces.push_back(std::move(base));
    // A QImage is already y down: no flip, only the points-to-pixels scale.
    m_state.ctm = QTransform::fromScale(scale, scale);
}

Canvas::~Canvas() {
    for (auto& spare : m_spare) {
        unwindClips(*spare);
        spare->painter.end();
    }
    for (auto it = m_surfaces.rbegin(); it != m_surfaces.rend(); ++it) {
        unwindClips(**it);
        (*it)->painter.end();
    }
}

void Canvas::unwindClips(Surface& s) {
    while (!s.applied.empty()) {
        s.painter.restore();
        s.applied.pop_back();
    }
}

Canvas::Surface& Canvas::top() { return *m_surfaces.back(); }

void Canvas::painted(Surface& s, const PixelBox& box) { s.painted = s.painted.united(box); }

// Zeroes the surface's pixels painted since it was last cleared, in place, where the canvas may
// write them (see ownsPixels): the rest are zero still. False, with nothing done, where it may not.
bool Canvas::clearPainted(Surface& s) {
    QImage& image = *s.image;
    if (!ownsPixels(image)) return false;
    const PixelBox dirty = s.painted.intersected(PixelBox{s.ox, s.oy, image.width(), image.height()});
    s.painted = PixelBox{};
    if (dirty.isEmpty()) return true;
    uchar* bits = const_cast<uchar*>(image.constBits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine());
    const auto bytes = static_cast<std::size_t>(dirty.width) * 4;
    uchar* first = bits + static_cast<std::size_t>(dirty.y - s.oy) * stride + static_cast<std::size_t>(dirty.x - s.ox) * 4;
    if (bytes == stride) {
        std::memset(first, 0, stride * static_cast<std::size_t>(dirty.height));
    } else {
        for (int y = 0; y < dirty.height; ++y) std::memset(first + static_cast<std::size_t>(y) * stride, 0, bytes);
    }
    return true;
}

QRect Canvas::painted() const {
    const Surface& s = *m_surfaces.front();
    const PixelBox box = s.painted.intersected(PixelBox{0, 0, m_width, m_height});
    return box.isEmpty() ? QRect() : QRect(box.x, box.y, box.width, box.height);
}

void Canvas::save() { m_saved.push_back(m_state); }

void Canvas::restore() {
    if (m_saved.empty()) return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
}

void Canvas::translate(double x, double y) { m_state.ctm.translate(x, y); }
void Canvas::rotate(double radians) { m_state.ctm.rotateRadians(radians); }
void Canvas::scale(double sx, double sy) { m_state.ctm.scale(sx, sy); }
void Canvas::concat(const Transform& t) { m_state.ctm = toQ(t) * m_state.ctm; }

Transform Canvas::transform() const {
    const QTransform& m = m_state.ctm;
    return Transform{m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
}

void Canvas::setAlpha(double alpha) { m_state.alpha = alpha >= 0 ? (alpha <= 1 ? alpha : 1) : 0; }
double Canvas::alpha() const { return m_state.alpha; }
void Canvas::setBlendMode(BlendMode mode) { m_state.blend = mode; }
void Canvas::setFillColor(Color c) { m_state.fill = c; }
void Canvas::setStrokeColor(Color c) { m_state.stroke = c; }
void Canvas::setLineWidth(double width) { m_state.lineWidth = width; }
void Canvas::setLineCap(LineCap cap) { m_state.cap = cap; }
void Canvas::setLineJoin(LineJoin join) { m_state.join = join; }

// Brings the top surface's painter in line with the state: clip (only what changed),
// transform and blend mode. Solid colours carry the alpha themselves, so opacity stays 1.
QPainter& Canvas::prepare(bool solidColours) {
    Surface& s = top();
    QPainter& p = s.painter;
    painted(s, PixelBox{s.ox, s.oy, s.image->width(), s.image->height()});
    const QTransform offset = QTransform::fromTranslate(-s.ox, -s.oy);
    // The wanted chain, outermost first; keep the applied clips it starts with, restore the
    // painter past the rest and intersect the new ones one by one.
    std::vector<const std::shared_ptr<const ClipList>*> chain;
    for (const std::shared_ptr<const ClipList>* c = &m_state.clip; *c; c = &(*c)->parent) chain.push_back(c);
    std::reverse(chain.begin(), chain.end());
    // QPainter rasterises every clip path in full, however little of it the chain leaves: a
    // large outline clipped again to a small box costs as much as filling the outline. The
    // region lies inside the chain's bounds, so a clip much larger than them is set cut to
    // those bounds with a margin of 2 pixels, which keeps the cut's own edges and their
    // antialiasing clear of every pixel the region touches. Such a clip is kept for a later
    // chain only while that chain's region lies inside the cut. The cut is made of polygons
    // within a twentieth of a pixel of the clip's curves. A long polygon (a soft outline) is
    // set whole: it usually stays set for the drawing that follows, where cuts of it would be
    // made and set again for each region.
    constexpr int longestCut = 160;
    constexpr double margin = 2;
    constexpr double cutTolerance = 0.05;
    const QRectF want = chain.empty() ? QRectF() : (*chain.back())->bounds;
    const QRectF need = want.adjusted(-margin, -margin, margin, margin);
    auto fits = [&](const Surface::Applied& a) { return !a.cut || (!want.isEmpty() && a.cut->contains(need)); };
    std::size_t common = 0;
    while (common < s.applied.size() && common < chain.size() && s.applied[common].clip == *chain[common] &&
           fits(s.applied[common]))
        ++common;
    while (s.applied.size() > common) {
        p.restore();
        s.applied.pop_back();
    }
    for (std::size_t i = common; i < chain.size(); ++i) {
        const ClipList& c = **chain[i];
        p.save();
        p.setTransform(offset);
        Surface::Applied a{*chain[i], std::nullopt};
        if (!want.isEmpty() && c.path.elementCount() <= longestCut &&
            c.own.width() * c.own.height() > 2 * need.width() * need.height()) {
            const Rect box(need.x(), need.y(), need.width(), need.height());
            p.setClipPath(Path::fromQt(c.path).cutTo(box, cutTolerance).qt(),
                          i == 0 ? Qt::ReplaceClip : Qt::IntersectClip);
            a.cut = need;
        } else {
            p.setClipPath(c.path, i == 0 ? Qt::ReplaceClip : Qt::IntersectClip);
        }
        s.applied.push_back(std::move(a));
    }
    p.setTransform(m_state.ctm * offset);
    p.setCompositionMode(m_state.blend == BlendMode::plusLighter ? QPainter::CompositionMode_Plus
                                                                  : QPainter::CompositionMode_SourceOver);
    p.setOpacity(solidColours ? 1.0 : m_state.alpha);
    return p;
}

void Canvas::draw(const Path& path, bool fill, bool stroke) {
    // A pen of width 0 is a one-pixel hairline in Qt; here a width <= 0 strokes nothing.
    stroke = stroke && m_state.lineWidth > 0;
    if (!fill && !stroke) return;
    // What is fully transparent, or lies wholly outside the clip or the surface, changes no
    // pixel under either blend mode: it is not handed to the rasteriser. The box is the
    // control points' (which hold the curves) grown by the pen's reach at a mitre (five
    // widths) and an antialiasing pixel.
    if (!(m_state.alpha > 0) || ((!fill || !(m_state.fill.alpha > 0)) && (!stroke || !(m_state.stroke.alpha > 0))))
        return;
    const Surface& s = top();
    const Rect control = path.controlBox();
    const QRectF controlRect = control.isNull() ? QRectF()
                                                : QRectF(control.minX(), control.minY(), control.width(), control.height());
    const QRectF shape = m_state.ctm.mapRect(controlRect);
    QRectF box = shape;
    const QTransform& m = m_state.ctm;
    const double reach = (stroke ? 5 * m_state.lineWidth * std::sqrt(std::fabs(m.determinant())) : 0) + 1;
    box.adjust(-reach, -reach, reach, reach);
    QRectF area(s.ox, s.oy, s.image->width(), s.image->height());
    if (m_state.clip) area &= m_state.clip->bounds;
    if (!box.intersects(area)) return;
    // Small curved shapes (ovals, ears, noses) may be drawn again as they were.
    const QPainterPath* keep = !path.polygons() && path.qt().elementCount() <= keptElements ? &path.qt() : nullptr;
    if (fill && fillDirect(premultiplied(m_state.fill, m_state.alpha), shape & area, keep, m,
                           [&](CoverageRaster& raster) { addPath(raster, path, m); })) {
        fill = false;
        if (!stroke) return;
    }
    // A stroke is the fill of its outline, as QPainter strokes a pen wider than a pixel: the
    // outline made by Qt's own stroker. QPainter draws a pen of a pixel or less as a line of
    // its own kind; its outline's fill covers the same pixels with the line's exact area,
    // within the antialiasing of its edges.
    // Where the transform scales alike in every direction the path is stroked in pixels, its
    // outline's curves within a quarter of a pixel, which puts the outline where QPainter's own
    // stroke puts it. Under any other transform QPainter strokes.
    const double pixels = std::sqrt(std::fabs(m.determinant()));
    const bool similar = std::fabs(m.m11() - m.m22()) + std::fabs(m.m12() + m.m21()) <= 1e-9 * pixels ||
                         std::fabs(m.m11() + m.m22()) + std::fabs(m.m12() - m.m21()) <= 1e-9 * pixels;
    if (stroke && !fill && pixels > 0 && similar) {
        QPainterPathStroker stroker;
        stroker.setWidth(m_state.lineWidth * pixels);
        stroker.setCapStyle(toQ(m_state.cap));
        stroker.setJoinStyle(toQ(m_state.join));
        stroker.setMiterLimit(5);
        // Qt's stroker is not mirror-symmetric at joins: a mirroring transform strokes the path
        // mirrored back, as QPainter strokes the path in points before it mirrors the outline.
        QPainterPath outline;
        if (m.determinant() < 0) {
            const QTransform flip(-1, 0, 0, 1, 0, 0);
            outline = flip.map(stroker.createStroke((m * flip).map(path.qt())));
        } else {
            outline = stroker.createStroke(m.map(path.qt()));
        }
        if (fillDirect(premultiplied(m_state.stroke, m_state.alpha), box & area, nullptr, QTransform(),
                       [&](CoverageRaster& raster) { addPath(raster, outline, QTransform()); }))
            return;
    }
    QPainter& p = prepare(true);
    if (stroke) {
        QPen pen(QBrush(toQ(m_state.stroke, m_state.alpha)), m_state.lineWidth, Qt::SolidLine, toQ(m_state.cap),
                 toQ(m_state.join));
        pen.setMiterLimit(5);  // Qt counts from the join point in widths: 10 line widths tip to tip
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(fill ? QBrush(toQ(m_state.fill, m_state.alpha)) : QBrush(Qt::NoBrush));
    if (path.qt().fillRule() == Qt::WindingFill) {
        p.drawPath(path.qt());
    } else {
        p.drawPath(winding(path.qt()));
    }
}

// Fills of a solid colour are painted here, straight into the surface's pixels, instead of
// through QPainter: its rasteriser walks a large outline again for each band of rows, and sets
// a clip by rasterising the whole clip path.
template <class AddEdges>
bool Canvas::fillDirect(std::uint32_t colour, const QRectF& within, const QPainterPath* keep, const QTransform& m,
                        AddEdges&& addEdges) {
    Surface& s = top();
    QImage& image = *s.image;
    if (!ownsPixels(image)) return false;
    PixelBox box = pixelsOf(within).intersected(PixelBox{s.ox, s.oy, image.width(), image.height()});
    const CoverageMask* mask = nullptr;
    if (m_state.clip && !box.isEmpty()) {
        mask = &maskOf(*m_state.clip);
        box = box.intersected(mask->box);
    }
    if (box.isEmpty()) return true;
    painted(s, box);
    const bool plus = m_state.blend == BlendMode::plusLighter;
    const bool solid = !plus && colour >> 24 == 255;
    uchar* bits = const_cast<uchar*>(image.constBits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine());
    std::uint32_t* row = nullptr;
    const std::uint8_t* clip = nullptr;
    auto startRow = [&](int y) {
        row = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::size_t>(y - s.oy) * stride) - s.ox;
        clip = mask ? mask->row(y) - mask->box.x : nullptr;
    };
    const std::uint64_t colourLanes = blend::spread(colour);
    auto paint = [&](int x, int length, std::uint32_t coverage) {
        if (length == 1) {
            // An edge pixel, the most common run.
            const std::uint32_t c = clip ? mul8(coverage, clip[x]) : coverage;
            if (!c) return;
            if (plus) {
                blendPixel(row[x], c, colour, true);
            } else {
                // Source-over as blendPixel paints it, the colour's lanes spread once a fill.
                const std::uint32_t src = c == 255 ? colour : blend::pack(colourLanes * c);
                const std::uint32_t d = row[x];
                row[x] = d ? src + byteMul(d, 255 - (src >> 24)) : src;
            }
        } else if (solid && coverage == 255 && !clip) {
            fillPixels(row + x, length, colour);  // inside an opaque shape
        } else {
            blendSpan(row + x, coverage, clip ? clip + x : nullptr, length, colour, plus);
        }
    };
    KeptCoverage* kept = keep ? keptCoverage(*keep, m, box) : nullptr;
    const auto width = static_cast<std::size_t>(box.width);
    if (kept && kept->recorded) {
        // A coverage of 255 blends as the opaque fill it stands for, and one of 0 leaves the
        // pixel as it is: the same pixels as painting the runs one by one.
        thread_local std::vector<std::uint8_t> clipped;
        clipped.resize(width);
        for (int y = box.y; y < box.y + box.height; ++y) {
            startRow(y);
            const std::uint8_t* c = kept->coverage.data() + static_cast<std::size_t>(y - box.y) * width;
            if (clip) {
                const std::uint8_t* m = clip + box.x;
                for (std::size_t i = 0; i < width; ++i) clipped[i] = static_cast<std::uint8_t>(mul8(c[i], m[i]));
                c = clipped.data();
            }
            blendSpan(row + box.x, 255, c, box.width, colour, plus);
        }
        return true;
    }
    m_raster->begin(box, fillTolerance);
    addEdges(*m_raster);
    if (kept) {
        kept->coverage.assign(width * static_cast<std::size_t>(box.height), 0);
        kept->recorded = true;
    }
    for (int y = box.y; y < box.y + box.height; ++y) {
        startRow(y);
        if (kept) {
            std::uint8_t* c = kept->coverage.data() + static_cast<std::size_t>(y - box.y) * width - box.x;
            m_raster->takeRow(y, [&](int x, int length, std::uint32_t coverage) {
                std::fill(c + x, c + x + length, static_cast<std::uint8_t>(coverage));
                paint(x, length, coverage);
            });
        } else {
            m_raster->takeRow(y, paint);
        }
    }
    m_raster->finish();
    return true;
}

// The kept coverage of the shape under m over box, when this is the shape's second fill there or
// a later one (recorded: its runs are there to paint); the first time it is noted and null comes
// back. Shapes, transforms and boxes must match exactly for the pixels to.
Canvas::KeptCoverage* Canvas::keptCoverage(const QPainterPath& path, const QTransform& m, const PixelBox& box) {
    const int n = path.elementCount();
    auto same = [&](const KeptCoverage& k) {
        if (k.box.x != box.x || k.box.y != box.y || k.box.width != box.width || k.box.height != box.height)
            return false;
        const QTransform& t = k.m;
        if (t.m11() != m.m11() || t.m12() != m.m12() || t.m21() != m.m21() || t.m22() != m.m22() || t.dx() != m.dx() ||
            t.dy() != m.dy() || k.path.elementCount() != n)
            return false;
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element &a = k.path.elementAt(i), &b = path.elementAt(i);
            if (a.x != b.x || a.y != b.y || a.type != b.type) return false;
        }
        return true;
    };
    ++m_keptClock;
    KeptCoverage* oldest = &m_kept.front();
    for (KeptCoverage& k : m_kept) {
        if (same(k)) {
            k.used = m_keptClock;
            return &k;
        }
        if (k.used < oldest->used) oldest = &k;
    }
    KeptCoverage& k = *oldest;
    k.used = m_keptClock;
    k.path = path;
    k.m = m;
    k.box = box;
    k.recorded = false;
    return nullptr;
}

// The clip chain's coverage over the bitmap pixels its bounds touch: the clip's own coverage
// times the mask of the chain it lies inside.
const CoverageMask& Canvas::maskOf(const ClipList& clip) {
    if (clip.mask) return *clip.mask;
    const PixelBox pixels = pixelsOf(clip.bounds).intersected(PixelBox{0, 0, m_width, m_height});
    for (const CachedMask& cached : m_masks) {
        const PixelBox& b = cached.mask->box;
        if (cached.parent == clip.parent && b.x == pixels.x && b.y == pixels.y && b.width == pixels.width &&
            b.height == pixels.height && cached.path == clip.path) {
            clip.mask = cached.mask;
            return *clip.mask;
        }
    }
    // The chain this clip lies in first: its mask holds this clip's pixels (they lie within its
    // bounds), and it is kept for the other clips set inside it, so that each clip of a frame is
    // rasterised once.
    const CoverageMask* above = clip.parent ? &maskOf(*clip.parent) : nullptr;
    auto mask = std::make_shared<CoverageMask>();
    mask->box = pixels;
    const PixelBox& box = mask->box;
    const std::size_t width = static_cast<std::size_t>(std::max(0, box.width));
    mask->bytes.assign(width * static_cast<std::size_t>(std::max(0, box.height)), 0);
    if (!box.isEmpty()) {
        m_raster->begin(box, fillTolerance);
        addPath(*m_raster, clip.path, QTransform());
        for (int y = box.y; y < box.y + box.height; ++y) {
            std::uint8_t* out = mask->bytes.data() + static_cast<std::size_t>(y - box.y) * width - box.x;
            const std::uint8_t* in = above ? above->row(y) - above->box.x : nullptr;
            m_raster->takeRow(y, [&](int x, int length, std::uint32_t coverage) {
                if (!in) {
                    std::fill(out + x, out + x + length, static_cast<std::uint8_t>(coverage));
                } else {
                    for (int i = x; i < x + length; ++i) out[i] = static_cast<std::uint8_t>(mul8(coverage, in[i]));
                }
            });
        }
        m_raster->finish();
    }
    clip.mask = mask;
    if (m_masks.size() >= 8) m_masks.erase(m_masks.begin());
    m_masks.push_back(CachedMask{clip.parent, clip.path, std::move(mask)});
    return *clip.mask;
}

void Canvas::fillPath(const Path& path) { draw(path, true, false); }

// All the parts' edges go into one coverage accumulation, each part's counted in the direction
// that makes its area positive: under the nonzero rule the sum covers the union, and one sweep
// of its rows paints it, edge pixels where parts meet at the union's own coverage.
void Canvas::fillPaths(std::span<const Path> paths) {
    if (!(m_state.alpha > 0) || !(m_state.fill.alpha > 0)) return;
    const Surface& s = top();
    QRectF area(s.ox, s.oy, s.image->width(), s.image->height());
    if (m_state.clip) area &= m_state.clip->bounds;
    const QTransform& m = m_state.ctm;
    // A closed outline wholly outside the area adds nothing inside it: only the parts that reach
    // it are filled, within the box of their control points.
    m_parts.clear();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Path& part : paths) {
        const Rect control = part.controlBox();
        if (control.isNull()) continue;
        const QRectF shape = m.mapRect(QRectF(control.minX(), control.minY(), control.width(), control.height()));
        if (!shape.adjusted(-1, -1, 1, 1).intersects(area)) continue;
        x0 = std::min(x0, shape.left()), y0 = std::min(y0, shape.top());
        x1 = std::max(x1, shape.right()), y1 = std::max(y1, shape.bottom());
        m_parts.push_back(&part);
    }
    if (m_parts.empty()) return;
    if (m_parts.size() == 1) {
        draw(*m_parts.front(), true, false);
        return;
    }
    const QRectF shapes(x0, y0, x1 - x0, y1 - y0);
    if (fillDirect(premultiplied(m_state.fill, m_state.alpha), shapes & area, nullptr, m, [&](CoverageRaster& raster) {
            for (const Path* part : m_parts) {
                raster.setBackwards(exactArea(*part) < 0);
                addPath(raster, *part, m);
            }
        }))
        return;
    // QPainter fills the parts as one path, each turned to wind the same way.
    QPainterPath all;
    for (const Path* part : m_parts) all.addPath(exactArea(*part) < 0 ? part->qt().toReversed() : part->qt());
    all.setFillRule(Qt::WindingFill);
    QPainter& p = prepare(true);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(toQ(m_state.fill, m_state.alpha)));
    p.drawPath(all);
}

void Canvas::strokePath(const Path& path) { draw(path, false, true); }
void Canvas::fillAndStrokePath(const Path& path) { draw(path, true, true); }
void Canvas::fillEllipse(const Rect& r) { draw(Path::ellipse(r), true, false); }

void Canvas::fillRadialGradient(Point centre, double radius, const std::vector<GradientStop>& stops) {
    if (!(radius > 0) || stops.empty()) return;
    QRadialGradient gradient(toQ(centre), radius);
    QGradientStops qstops;
    for (const GradientStop& s : stops) {
        const double at = s.location >= 0 ? (s.location <= 1 ? s.location : 1) : 0;
        qstops.push_back({at, toQ(s.color, m_state.alpha)});
    }
    gradient.setStops(qstops);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    // Painted as the disc of the radius: the gradient's pad spread would go on beyond it. The
    // painter touches only pixels the disc reaches, within its box through the transform grown
    // by an antialiasing pixel and inside the clip: that box is what counts as painted, not the
    // whole surface.
    const Rect disc(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    Surface& s = top();
    QRectF reach = m_state.ctm.mapRect(QRectF(disc.minX(), disc.minY(), disc.width(), disc.height()));
    reach.adjust(-1, -1, 1, 1);
    if (m_state.clip) reach &= m_state.clip->bounds.adjusted(-1, -1, 1, 1);
    const PixelBox box = pixelsOf(reach).intersected(PixelBox{s.ox, s.oy, s.image->width(), s.image->height()});
    if (box.isEmpty()) return;
    const PixelBox before = s.painted;
    QPainter& p = prepare(true);
    s.painted = before;
    painted(s, box);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(gradient));
    p.drawPath(Path::ellipse(disc).qt());
}

void Canvas::clip(const Path& path) {
    auto list = std::make_shared<ClipList>();
    list->path = winding(m_state.ctm.map(path.qt()));
    list->own = list->path.boundingRect();
    list->bounds = m_state.clip ? m_state.clip->bounds.intersected(list->own) : list->own;
    list->parent = m_state.clip;
    m_state.clip = std::move(list);
}

// A rectangle clip through QPainter (setClipRect, or a four-point rectangular path) snaps to
// whole pixels. Given as a polygon with extra points on its edges it takes the antialiased
// path clip.
void Canvas::clip(const Rect& r) {
    const Rect s = r.standardized();
    Path p;
    p.moveTo({s.minX(), s.minY()});
    p.lineTo({s.midX(), s.minY()});
    p.lineTo({s.maxX(), s.minY()});
    p.lineTo({s.maxX(), s.midY()});
    p.lineTo({s.maxX(), s.maxY()});
    p.lineTo({s.midX(), s.maxY()});
    p.lineTo({s.minX(), s.maxY()});
    p.lineTo({s.minX(), s.midY()});
    p.close();
    clip(p);
}

void Canvas::clear(const Rect& r) {
    // Clearing paints no pixel, so the painted box stays as it was.
    const PixelBox painted = top().painted;
    QPainter& p = prepare(true);
    top().painted = painted;
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(Path::rect(r).qt());
}

// The bitmap's bytes are zeroed in place where the canvas may write them (see ownsPixels),
// many times cheaper than QPainter's fill, and only within the box of what was painted since the
// last clear (fills and composited layers record their boxes; anything else QPainter paints
// counts as the whole bitmap); the painter's clips stay set. Otherwise it is cleared through the
// painter.
void Canvas::clearAll() {
    if (clearPainted(*m_surfaces.front())) return;
    Surface& s = *m_surfaces.front();
    QPainter& p = s.painter;
    unwindClips(s);
    p.setTransform(QTransform());
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, 0, m_width, m_height), Qt::transparent);
}

// Qt has no transparency layers: the layer is a buffer the size of the clip's pixel box (the
// whole bitmap without a clip), drawn with the same transform and clip, then composited.
void Canvas::beginTransparencyLayer() {
    QRect box(0, 0, m_width, m_height);
    if (m_state.clip) {
        const QRectF b = m_state.clip->bounds;
        box &= QRect(QPoint(static_cast<int>(std::floor(b.left())), static_cast<int>(std::floor(b.top()))),
                     QPoint(static_cast<int>(std::ceil(b.right())), static_cast<int>(std::ceil(b.bottom()))));
    }
    const Surface& parent = top();
    if (m_surfaces.size() > 1) {
        box &= QRect(parent.ox, parent.oy, parent.image->width(), parent.image->height());
    }
    if (box.isEmpty()) box = QRect(0, 0, 1, 1);

    // A spare buffer of the same box keeps its painter open with the clips it had set, so a
    // run of layers under one clip (views cross-faded one after another) sets the clip once.
    // It is cleared through the painter with clipping off, which leaves those clips set.
    // A buffer of the same size elsewhere is begun again.
    std::unique_ptr<Surface> layer;
    auto take = [&](auto match) {
        for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
            if (match(**it)) {
                layer = std::move(*it);
                m_spare.erase(it);
                return;
            }
        }
    };
    take([&](const Surface& s) { return s.ox == box.x() && s.oy == box.y() && s.image->size() == box.size(); });
    if (!layer) {
        take([&](const Surface& s) { return s.image->size() == box.size(); });
        if (layer) {
            unwindClips(*layer);
            layer->painter.end();
        }
    }
    if (layer && layer->painter.isActive() && clearPainted(*layer)) {
        // Cleared in place; the painter and its clips stay as they were.
    } else if (layer && layer->painter.isActive()) {
        QPainter& p = layer->painter;
        p.save();
        p.setClipping(false);
        p.setTransform(QTransform());
        p.setOpacity(1);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, box.width(), box.height()), Qt::transparent);
        p.restore();
        layer->painted = PixelBox{};
    } else {
        if (!layer) {
            layer = std::make_unique<Surface>();
            layer->owned = std::make_unique<QImage>(box.size(), QImage::Format_ARGB32_Premultiplied);
            if (layer->owned->isNull()) std::abort();
            layer->image = layer->owned.get();
        }
        layer->image->fill(0);
        layer->painted = PixelBox{};
        if (!layer->painter.begin(layer->image)) std::abort();
        layer->painter.setRenderHint(QPainter::Antialiasing, true);
        layer->ox = box.x();
        layer->oy = box.y();
    }
    layer->compositeAlpha = m_state.alpha;
    layer->compositeBlend = m_state.blend;
    m_surfaces.push_back(std::move(layer));

    save();
    m_state.alpha = 1;
    m_state.blend = BlendMode::normal;
}

void Canvas::endTransparencyLayer() {
    if (m_surfaces.size() < 2) return;
    restore();
    std::unique_ptr<Surface> layer = std::move(m_surfaces.back());
    m_surfaces.pop_back();

    // The content is clipped already: clipping the composite again would apply the
    // antialiased edge coverage twice. Only what was painted into the layer is composited: the
    // rest is transparent, and changes nothing under either blend mode.
    Surface& parent = top();
    const double a = layer->compositeAlpha;
    const bool plus = layer->compositeBlend == BlendMode::plusLighter;
    const PixelBox region =
        layer->painted.intersected(PixelBox{layer->ox, layer->oy, layer->image->width(), layer->image->height()});
    if (a > 0 && !region.isEmpty() && ownsPixels(*parent.image) && ownsPixels(*layer->image)) {
        // As QPainter composites it: source-over faded by the opacity in 256ths, truncated,
        // or plus-lighter of the bytes scaled by the alpha (see toQ(Color)).
        const std::uint32_t fade = plus ? static_cast<std::uint32_t>(std::lround(a * 255))
                                        : static_cast<std::uint32_t>(a * 256) * 255 >> 8;
        const QImage& from = *layer->image;
        QImage& to = *parent.image;
        uchar* bits = const_cast<uchar*>(to.constBits());
        for (int y = region.y; y < region.y + region.height; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(from.constScanLine(y - layer->oy)) +
                              (region.x - layer->ox);
            auto* dst = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::size_t>(y - parent.oy) *
                                                                    static_cast<std::size_t>(to.bytesPerLine())) +
                        (region.x - parent.ox);
            compositeSpan(dst, src, region.width, fade, plus);
        }
        painted(parent, region);
    } else if (a > 0 && !region.isEmpty()) {
        QPainter& p = parent.painter;
        p.save();  // keeps the parent's applied clips for its next drawing
        p.setClipping(false);
        p.setTransform(QTransform());
        if (plus) {
            // Scale the premultiplied bytes by the alpha, then add at full opacity (see toQ(Color)).
            if (a < 1) {
                const auto k = static_cast<std::uint32_t>(std::lround(a * 255));
                QImage& img = *layer->image;
                for (int y = 0; y < img.height(); ++y) {
                    auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
                    for (int x = 0; x < img.width(); ++x) row[x] = scaleBytes(row[x], k);
                }
            }
            p.setCompositionMode(QPainter::CompositionMode_Plus);
            p.setOpacity(1);
        } else {
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setOpacity(a);
        }
        p.drawImage(QPoint(layer->ox - parent.ox, layer->oy - parent.oy), *layer->image);
        p.restore();
        painted(parent, PixelBox{layer->ox, layer->oy, layer->image->width(), layer->image->height()});
    }
    if (m_spare.size() >= 4) {
        unwindClips(*m_spare.front());
        m_spare.front()->painter.end();
        m_spare.erase(m_spare.begin());
    }
    m_spare.push_back(std::move(layer));
}

bool Canvas::writePng(const std::string& path) const { return m_image.save(QString::fromStdString(path), "PNG"); }

}  // namespace quillbox
