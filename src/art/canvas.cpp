#include "art/canvas.h"

#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <numbers>
#include <optional>
#include <sstream>

#include "model/math.h"

namespace quillbox {

namespace {

QPointF toQ(Point p) { return {p.x, p.y}; }
Point fromQ(QPointF p) { return {p.x(), p.y()}; }

QTransform toQ(const Transform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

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

QPainterPath winding(QPainterPath p) {
    p.setFillRule(Qt::WindingFill);
    return p;
}

double distanceToLine(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len < 1e-12) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

// Adaptive de Casteljau: split until both control points lie within tolerance of the chord,
// which bounds the curve's distance from it.
void flattenCubic(Point p0, Point p1, Point p2, Point p3, double tolerance, int depth, std::vector<Point>& out) {
    if (depth >= 18 || std::max(distanceToLine(p1, p0, p3), distanceToLine(p2, p0, p3)) <= tolerance) {
        out.push_back(p3);
        return;
    }
    const Point a = (p0 + p1) * 0.5, b = (p1 + p2) * 0.5, c = (p2 + p3) * 0.5;
    const Point ab = (a + b) * 0.5, bc = (b + c) * 0.5;
    const Point mid = (ab + bc) * 0.5;
    flattenCubic(p0, a, ab, mid, tolerance, depth + 1, out);
    flattenCubic(mid, bc, c, p3, tolerance, depth + 1, out);
}

double signedArea(const std::vector<Point>& pts) {
    double area = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point& p = pts[i];
        const Point& q = pts[(i + 1) % pts.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5;
}

std::vector<QPainterPath> subpaths(const QPainterPath& path) {
    std::vector<QPainterPath> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement || out.empty()) {
            out.emplace_back();
            out.back().setFillRule(Qt::WindingFill);
            out.back().moveTo(e.x, e.y);
            if (e.type == QPainterPath::MoveToElement) continue;
        }
        if (e.type == QPainterPath::LineToElement) {
            out.back().lineTo(e.x, e.y);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            out.back().cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------- Transform

Transform& Transform::translate(double x, double y) {
    tx += a * x + c * y;
    ty += b * x + d * y;
    return *this;
}

Transform& Transform::rotate(double radians) {
    const double s = std::sin(radians), co = std::cos(radians);
    const double na = a * co + c * s, nb = b * co + d * s;
    const double nc = c * co - a * s, nd = d * co - b * s;
    a = na;
    b = nb;
    c = nc;
    d = nd;
    return *this;
}

Transform& Transform::scale(double sx, double sy) {
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
    return *this;
}

Transform Transform::concatenated(const Transform& in) const {
    return Transform{a * in.a + c * in.b,           b * in.a + d * in.b,           a * in.c + c * in.d,
                     b * in.c + d * in.d,           a * in.tx + c * in.ty + tx,    b * in.tx + d * in.ty + ty};
}

// ---------------------------------------------------------------------------- Path

// QPainterPath fills odd-even unless told otherwise; every path made here is set to winding
// once it has elements (setting it earlier would give the path a stray move to (0, 0)).
Path::Path() = default;

void Path::wind() { m_path.setFillRule(Qt::WindingFill); }

Path Path::fromQt(QPainterPath path) {
    Path p;
    p.m_path = std::move(path);
    if (p.m_path.elementCount() > 0) p.wind();
    return p;
}

Path Path::ellipse(const Rect& r) {
    const Rect s = r.standardized();
    Path p;
    p.m_path.addEllipse(QRectF(s.origin.x, s.origin.y, s.size.width, s.size.height));
    p.wind();
    return p;
}

Path Path::rect(const Rect& r) {
    const Rect s = r.standardized();
    Path p;
    p.m_path.addRect(QRectF(s.origin.x, s.origin.y, s.size.width, s.size.height));
    p.wind();
    return p;
}

void Path::moveTo(Point p) {
    m_path.moveTo(toQ(p));
    wind();
}

// On an empty path Qt would start a segment at (0, 0); here it starts the path instead.
void Path::lineTo(Point p) {
    if (m_path.elementCount() == 0) {
        moveTo(p);
        return;
    }
    m_path.lineTo(toQ(p));
}

void Path::quadTo(Point control, Point end) {
    if (m_path.elementCount() == 0) moveTo(control);
    m_path.quadTo(toQ(control), toQ(end));
}

void Path::cubicTo(Point c1, Point c2, Point end) {
    if (m_path.elementCount() == 0) moveTo(c1);
    m_path.cubicTo(toQ(c1), toQ(c2), toQ(end));
}

void Path::close() { m_path.closeSubpath(); }

void Path::addPath(const Path& other) {
    m_path.addPath(other.m_path);
    if (m_path.elementCount() > 0) wind();
}

// boundingRect is the tight box of the curves; controlPointRect would count control points.
Rect Path::bounds() const {
    if (m_path.isEmpty()) return Rect::null();
    const QRectF r = m_path.boundingRect();
    return Rect(r.x(), r.y(), r.width(), r.height());
}

bool Path::contains(Point p) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return m_path.contains(toQ(p));
}

double Path::area() const {
    double total = 0;
    for (const Contour& c : flattened(0.25)) total += signedArea(c.points);
    return total;
}

Path Path::reversed() const { return fromQt(m_path.toReversed()); }

// Boolean results come back odd-even, with their holes wound the other way, so setting the
// winding rule afterwards keeps the same region.
Path Path::united(const Path& other) const { return fromQt(m_path.united(other.m_path)); }

Path Path::intersected(const Path& other) const { return fromQt(m_path.intersected(other.m_path)); }

// QPainterPathStroker flattens offset curves to 0.25 units by default, a full pixel off at four
// pixels per point; 0.01 keeps the normalised outline within about 0.03. It also carries little
// loops inside every inner join, which show as seams when the outline is stroked again, so it
// is normalised.
Path Path::stroked(double width) const {
    if (!(width > 0) || m_path.isEmpty()) return Path();
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCurveThreshold(0.01);
    return fromQt(winding(stroker.createStroke(m_path)).simplified());
}

namespace {

// Arc points about c from angle a0 turning by delta, radius r, every 20 degrees at most;
// the start point is not emitted, the end point is.
void addArc(std::vector<Point>& out, Point c, double r, double a0, double delta) {
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / 0.35)));
    for (int k = 1; k <= steps; ++k) {
        const double a = a0 + delta * k / steps;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

void addLoop(QPainterPath& path, const std::vector<Point>& loop) {
    if (loop.empty()) return;
    path.moveTo(toQ(loop[0]));
    for (std::size_t i = 1; i < loop.size(); ++i) path.lineTo(toQ(loop[i]));
    path.closeSubpath();
}

std::vector<Point> disc(Point c, double r, double sign) {
    std::vector<Point> out{{c.x + r, c.y}};
    addArc(out, c, r, 0, sign * 2 * std::numbers::pi);
    out.pop_back();
    return out;
}

}  // namespace

// Each contour is offset outward by r (round at convex corners, mitred at concave ones) and
// added to the path in the contour's own direction: inside the original the winding doubles,
// the band gets the contour's winding, and a hole shrinks by r (or vanishes when its offset
// turns inside out). A concave corner too sharp for its short sides to carry the mitre passes
// through the corner point and adds a disc there instead.
Path Path::dilated(double r) const {
    if (!(r > 0) || m_path.isEmpty()) return *this;
    QPainterPath out = m_path;
    const std::vector<Contour> contours = flattened(0.01);
    QPainterPath polygons;  // the flattened region, to tell each contour's filled side
    polygons.setFillRule(Qt::WindingFill);
    for (const Contour& c : contours) {
        if (c.points.empty()) continue;
        polygons.moveTo(toQ(c.points[0]));
        for (std::size_t i = 1; i < c.points.size(); ++i) polygons.lineTo(toQ(c.points[i]));
        polygons.closeSubpath();
    }
    for (const Contour& c : contours) {
        std::vector<Point> p;
        for (const Point& q : c.points)
            if (p.empty() || !(q == p.back())) p.push_back(q);
        while (p.size() > 1 && p.front() == p.back()) p.pop_back();
        const double area = signedArea(p);
        if (p.size() < 3 || area == 0) {
            // A dot or a line: discs at its points and a capsule round each segment.
            for (const Point& q : p) addLoop(out, disc(q, r, 1));
            for (std::size_t i = 0; i + 1 < p.size(); ++i) {
                const Point d = unit(p[i + 1] - p[i]);
                const Point n{d.y * r, -d.x * r};
                addLoop(out, {p[i] + n, p[i + 1] + n, p[i + 1] - n, p[i] - n});
            }
            continue;
        }
        // The offset goes to the unfilled side: out of an outline, into a hole. s = +1 when
        // that is the right-hand side of the direction of travel (x right, y down).
        std::size_t longest = 0;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (length(p[(i + 1) % p.size()] - p[i]) > length(p[(longest + 1) % p.size()] - p[longest])) longest = i;
        const Point a = p[longest], b = p[(longest + 1) % p.size()];
        const Point along = unit(b - a), right{along.y, -along.x};
        const Point probe = (a + b) * 0.5 + right * std::min(1e-3, 0.25 * length(b - a));
        const double s = polygons.contains(toQ(probe)) ? -1 : 1;
        const std::size_t n = p.size();
        std::vector<Point> dir(n), normal(n);
        std::vector<double> len(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Point e = p[(i + 1) % n] - p[i];
            len[i] = length(e);
            dir[i] = e * (1 / len[i]);
            normal[i] = Point{dir[i].y, -dir[i].x} * s;
        }
        std::vector<Point> loop;
        loop.reserve(n * 2);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t h = (i + n - 1) % n;
            const Point n0 = normal[h], n1 = normal[i];
            const double cross = dir[h].x * dir[i].y - dir[h].y * dir[i].x;
            const double dot = dir[h].x * dir[i].x + dir[h].y * dir[i].y;
            if (s * cross > 1e-12 || (std::fabs(cross) <= 1e-12 && dot > 0)) {
                loop.push_back(p[i] + n0 * r);
                addArc(loop, p[i], r, std::atan2(n0.y, n0.x), std::atan2(cross, dot));
            } else if (std::fabs(cross) <= 1e-12) {
                loop.push_back(p[i] + n0 * r);  // the outline doubles back: half a turn round
                addArc(loop, p[i], r, std::atan2(n0.y, n0.x), s * std::numbers::pi);
            } else {
                const double cn = n0.x * n1.x + n0.y * n1.y;
                const double reach = r * std::sqrt(std::max(0.0, (1 - cn) / (1 + cn)));
                if (1 + cn > 1e-9 && reach <= std::min(len[h], len[i])) {
                    loop.push_back(p[i] + (n0 + n1) * (r / (1 + cn)));
                } else {
                    loop.push_back(p[i] + n0 * r);
                    loop.push_back(p[i]);
                    loop.push_back(p[i] + n1 * r);
                    addLoop(out, disc(p[i], r, s));
                }
            }
        }
        addLoop(out, loop);
    }
    return fromQt(std::move(out));
}

Path Path::normalized() const { return fromQt(winding(m_path).simplified()); }

Path Path::transformed(const Transform& t) const { return fromQt(toQ(t).map(m_path)); }

std::vector<Contour> Path::flattened(double tolerance) const {
    std::vector<Contour> out;
    const double tol = tolerance > 1e-6 ? tolerance : 1e-6;
    auto finish = [&] {
        if (out.empty()) return;
        Contour& c = out.back();
        c.closed = c.points.size() > 2 && c.points.front() == c.points.back();
    };
    for (int i = 0; i < m_path.elementCount(); ++i) {
        const QPainterPath::Element e = m_path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                finish();
                out.push_back(Contour{{fromQ(e)}, false});
                break;
            case QPainterPath::LineToElement:
                if (out.empty()) out.emplace_back();
                out.back().points.push_back(fromQ(e));
                break;
            case QPainterPath::CurveToElement: {
                if (out.empty() || i + 2 >= m_path.elementCount()) break;
                const Point p0 = out.back().points.back();
                const Point c2 = fromQ(m_path.elementAt(i + 1)), end = fromQ(m_path.elementAt(i + 2));
                flattenCubic(p0, fromQ(e), c2, end, tol, 0, out.back().points);
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    finish();
    return out;
}

std::vector<Path> Path::components() const {
    const std::vector<QPainterPath> parts = subpaths(m_path);
    struct Info {
        double area = 0;
        Point probe;
        int container = -1;
    };
    std::vector<Info> info(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::vector<Contour> flat = fromQt(parts[i]).flattened(0.1);
        if (!flat.empty() && !flat.front().points.empty()) {
            info[i].area = signedArea(flat.front().points);
            info[i].probe = flat.front().points.front();
        }
    }
    // A contour wound against another one that holds it is a hole of the smallest such contour.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        double best = 0;
        for (std::size_t j = 0; j < parts.size(); ++j) {
            if (i == j || info[i].area * info[j].area >= 0) continue;
            if (std::fabs(info[j].area) <= std::fabs(info[i].area)) continue;
            if (!parts[j].contains(toQ(info[i].probe))) continue;
            if (info[i].container < 0 || std::fabs(info[j].area) < best) {
                info[i].container = static_cast<int>(j);
                best = std::fabs(info[j].area);
            }
        }
    }
    std::vector<Path> out;
    std::vector<int> index(parts.size(), -1);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (info[i].container >= 0 && info[static_cast<std::size_t>(info[i].container)].container < 0) continue;
        index[i] = static_cast<int>(out.size());
        out.push_back(fromQt(parts[i]));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (index[i] >= 0) continue;
        const int owner = index[static_cast<std::size_t>(info[i].container)];
        out[static_cast<std::size_t>(owner)].m_path.addPath(parts[i]);
    }
    return out;
}

std::string Path::dump() const {
    std::ostringstream s;
    s.precision(6);
    auto pt = [&](const QPainterPath::Element& e) { s << e.x << ',' << e.y; };
    for (int i = 0; i < m_path.elementCount(); ++i) {
        const QPainterPath::Element e = m_path.elementAt(i);
        if (i > 0) s << ' ';
        switch (e.type) {
            case QPainterPath::MoveToElement: s << "M "; pt(e); break;
            case QPainterPath::LineToElement: s << "L "; pt(e); break;
            case QPainterPath::CurveToElement:
                s << "C ";
                pt(e);
                if (i + 2 < m_path.elementCount()) {
                    s << ' ';
                    pt(m_path.elementAt(i + 1));
                    s << ' ';
                    pt(m_path.elementAt(i + 2));
                    i += 2;
                }
                break;
            case QPainterPath::CurveToDataElement: break;
        }
    }
    return s.str();
}

// ---------------------------------------------------------------------------- Canvas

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
    // chain only while that chain's region lies inside the cut. Cutting a long polygon (a
    // soft outline) costs more than it saves; it is set whole, and usually stays set.
    constexpr int longestCut = 160;
    constexpr double margin = 2;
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
            QPainterPath box;
            box.addRect(need);
            p.setClipPath(winding(c.path.intersected(box)), i == 0 ? Qt::ReplaceClip : Qt::IntersectClip);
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
