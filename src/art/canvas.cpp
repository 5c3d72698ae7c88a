#include "art/canvas.h"

#include <QRadialGradient>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>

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
};

Canvas::Canvas(int pixelWidth, int pixelHeight, double scale)
    : m_width(pixelWidth), m_height(pixelHeight), m_scale(scale) {
    // A bitmap that cannot be made is no user error: the program stops.
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > INT_MAX / 4) std::abort();
    m_image = QImage(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (m_image.isNull()) std::abort();
    m_image.fill(0);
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
    {
        const Surface& s = top();
        QRectF box = m_state.ctm.mapRect(path.qt().controlPointRect());
        const QTransform& m = m_state.ctm;
        const double reach = (stroke ? 5 * m_state.lineWidth * std::sqrt(std::fabs(m.determinant())) : 0) + 1;
        box.adjust(-reach, -reach, reach, reach);
        QRectF area(s.ox, s.oy, s.image->width(), s.image->height());
        if (m_state.clip) area &= m_state.clip->bounds;
        if (!box.intersects(area)) return;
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

void Canvas::fillPath(const Path& path) { draw(path, true, false); }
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
    // Painted as the disc of the radius: the gradient's pad spread would go on beyond it.
    QPainter& p = prepare(true);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(gradient));
    p.drawPath(Path::ellipse(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius)).qt());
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
    QPainter& p = prepare(true);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(Path::rect(r).qt());
}

// Through the painter, never by writing the image's bytes: a copy of the image held elsewhere
// would make the write detach the buffer from the painter.
void Canvas::clearAll() {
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
    if (layer && layer->painter.isActive()) {
        QPainter& p = layer->painter;
        p.save();
        p.setClipping(false);
        p.setTransform(QTransform());
        p.setOpacity(1);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, box.width(), box.height()), Qt::transparent);
        p.restore();
    } else {
        if (!layer) {
            layer = std::make_unique<Surface>();
            layer->owned = std::make_unique<QImage>(box.size(), QImage::Format_ARGB32_Premultiplied);
            if (layer->owned->isNull()) std::abort();
            layer->image = layer->owned.get();
        }
        layer->image->fill(0);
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
    // antialiased edge coverage twice.
    Surface& parent = top();
    QPainter& p = parent.painter;
    p.save();  // keeps the parent's applied clips for its next drawing
    p.setClipping(false);
    p.setTransform(QTransform());
    const double a = layer->compositeAlpha;
    if (layer->compositeBlend == BlendMode::plusLighter) {
        // Scale the premultiplied bytes by the alpha, then add at full opacity (see toQ(Color)).
        if (a < 1) {
            // Each byte v becomes round(v k / 255), here as (x + 1 + (x >> 8)) >> 8 with
            // x = v k + 127, which equals x / 255 for every x below 65535: a loop the compiler
            // turns into vector code.
            const auto k = static_cast<std::uint16_t>(std::lround(a * 255));
            QImage& img = *layer->image;
            const auto bytes = static_cast<std::size_t>(img.width()) * 4;
            for (int y = 0; y < img.height(); ++y) {
                uchar* row = img.scanLine(y);
                for (std::size_t i = 0; i < bytes; ++i) {
                    const auto x = static_cast<std::uint16_t>(row[i] * k + 127);
                    row[i] = static_cast<uchar>((x + 1 + (x >> 8)) >> 8);
                }
            }
        }
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setOpacity(1);
    } else {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setOpacity(a);
    }
    if (a > 0) p.drawImage(QPoint(layer->ox - parent.ox, layer->oy - parent.oy), *layer->image);
    p.restore();
    if (m_spare.size() >= 4) {
        unwindClips(*m_spare.front());
        m_spare.front()->painter.end();
        m_spare.erase(m_spare.begin());
    }
    m_spare.push_back(std::move(layer));
}

void paintSerially(const std::function<void()>& body) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        body();
        return;
    }
    QSemaphore done;
    std::exception_ptr failure;
    const bool started = pool->tryStart([&] {
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    if (!started) {
        body();
        return;
    }
    done.acquire();
    if (failure) std::rethrow_exception(failure);
}

bool Canvas::writePng(const std::string& path) const { return m_image.save(QString::fromStdString(path), "PNG"); }

}  // namespace quillbox
