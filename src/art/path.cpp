#include "art/path.h"

#include <QPainterPathStroker>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "art/qt_conversions.h"
#include "model/math.h"

namespace quillbox {

using qt::fromQ;
using qt::addClosedPolygon;
using qt::addUsablePolygon;
using qt::toQ;
using qt::finitePoint;
using qt::samePoint;
using qt::winding;

namespace {

// Points appended one at a time, for outlines built every frame: its storage is kept from use to
// use and grows only now and then, out of line, so that an append is a compare and a store
// (std::vector's own growth at every call site costs a call and the spilling of every register
// around it).
class PointBuffer {
public:
    void clear() { m_size = 0; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] const Point* data() const { return m_store.data(); }
    Point& operator[](std::size_t i) { return m_store[i]; }
    void push_back(Point p) {
        if (m_size == m_store.size()) [[unlikely]]
            grow();
        m_store[m_size++] = p;
    }
    // Two points inserted before the one at i.
    void insert(std::size_t i, Point a, Point b) {
        push_back(a);
        push_back(b);
        std::rotate(m_store.begin() + static_cast<std::ptrdiff_t>(i),
                    m_store.begin() + static_cast<std::ptrdiff_t>(m_size - 2),
                    m_store.begin() + static_cast<std::ptrdiff_t>(m_size));
    }

private:
    [[gnu::noinline]] void grow() { m_store.resize(std::max<std::size_t>(256, 2 * m_store.size())); }
    std::vector<Point> m_store;  // its size is the capacity
    std::size_t m_size = 0;
};

// The curve as n chords of equal steps in its parameter, n the fewest for which the chords keep
// within tolerance of it: a cubic strays from the chords of n equal steps by at most 3/4 of its
// control points' larger second difference over n squared. That bound is close to the fewest
// chords any choice of points needs for the arcs the outlines are made of, while halving the
// curve until it is flat makes up to twice as many (a power of two) and costs a test at every
// halving. Appends the chords' ends, p3 last. Curves that need more than 4096 chords, or whose
// points are not finite, get that many or one.
void flattenCubic(Point p0, Point p1, Point p2, Point p3, double tolerance, std::vector<Point>& out) {
    const Point a = p0 - p1 * 2 + p2, b = p1 - p2 * 2 + p3;
    const double second = std::sqrt(std::max(a.x * a.x + a.y * a.y, b.x * b.x + b.y * b.y));
    const double squared = 0.75 * second / tolerance;  // n squared
    constexpr int most = 4096;
    const double steps = std::ceil(std::sqrt(squared));  // NaN, failing both tests, where not finite
    const int n = steps > 1 ? (steps < most ? static_cast<int>(steps) : most) : 1;
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        out.push_back({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
    }
    out.push_back(p3);
}

// Curves replaced by chords within tolerance of them. With a rectangle, a curve whose control
// points all lie beyond one of its sides is replaced by its chord alone: the two differ only
// beyond that side, so the part of the region inside the rectangle stays the same.
// The contours go to out, whose own contours are reused (and their points' storage with
// them): outlines flattened every frame allocate nothing once the buffers have grown.
void flatten(const QPainterPath& path, double tolerance, const Rect* within, std::vector<Contour>& out) {
    std::size_t used = 0;
    auto start = [&]() -> Contour& {
        if (used == out.size()) out.emplace_back();
        Contour& c = out[used++];
        c.points.clear();
        c.closed = false;
        return c;
    };
    const double tol = tolerance > 1e-6 ? tolerance : 1e-6;
    auto finish = [&] {
        if (used == 0) return;
        Contour& c = out[used - 1];
        c.closed = c.points.size() > 2 && c.points.front() == c.points.back();
    };
    auto beyond = [&](Point p0, Point p1, Point p2, Point p3) {
        const Rect& r = *within;
        return std::max({p0.x, p1.x, p2.x, p3.x}) < r.minX() || std::min({p0.x, p1.x, p2.x, p3.x}) > r.maxX() ||
               std::max({p0.y, p1.y, p2.y, p3.y}) < r.minY() || std::min({p0.y, p1.y, p2.y, p3.y}) > r.maxY();
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                finish();
                start().points.push_back(fromQ(e));
                break;
            case QPainterPath::LineToElement:
                if (used == 0) start();
                out[used - 1].points.push_back(fromQ(e));
                break;
            case QPainterPath::CurveToElement: {
                if (used == 0 || i + 2 >= count) break;
                std::vector<Point>& points = out[used - 1].points;
                if (points.empty()) break;
                const Point p0 = points.back(), c1 = fromQ(e);
                const Point c2 = fromQ(path.elementAt(i + 1)), end = fromQ(path.elementAt(i + 2));
                if (within && beyond(p0, c1, c2, end)) {
                    points.push_back(end);
                } else {
                    flattenCubic(p0, c1, c2, end, tol, points);
                }
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    finish();
    out.resize(used);
}

// The same of a path: a path of polygons is its polygons, closed as a fill closes them.
void flatten(const Path& path, double tolerance, const Rect* within, std::vector<Contour>& out) {
    const PolygonSet* set = path.polygons();
    if (!set) {
        flatten(path.qt(), tolerance, within, out);
        return;
    }
    std::size_t used = 0;
    auto finish = [&] {
        if (used == 0) return;
        Contour& c = out[used - 1];
        c.closed = c.points.size() > 2 && c.points.front() == c.points.back();
    };
    forEachCorner(
        *set,
        [&](Point p) {
            finish();
            if (used == out.size()) out.emplace_back();
            Contour& c = out[used++];
            c.points.clear();
            c.points.push_back(p);
        },
        [&](Point p) { out[used - 1].points.push_back(p); });
    finish();
    out.resize(used);
}

std::vector<Contour> flatten(const Path& path, double tolerance, const Rect* within) {
    std::vector<Contour> out;
    flatten(path, tolerance, within, out);
    return out;
}

double signedArea(const Point* pts, std::size_t n) {
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = pts[i];
        const Point& q = pts[i + 1 < n ? i + 1 : 0];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5;
}

double signedArea(const std::vector<Point>& pts) { return signedArea(pts.data(), pts.size()); }

// A flattened contour's points as a polygon's corners: without repeats of the point before,
// nor of the first at the end.
void polygonCorners(const std::vector<Point>& points, std::vector<Point>& out) {
    out.clear();
    for (const Point& q : points)
        if (out.empty() || !(q == out.back())) out.push_back(q);
    while (out.size() > 1 && out.front() == out.back()) out.pop_back();
}

// The corners of a path made of one polygon, as flattening it and dropping repeated points and
// the closing one leave them, and its signed area: the first count of the polygon's own
// corners, where they lie in the path, without a copy of them flattened first. False, with
// none of them set, for any other path.
bool lonePolygon(const Path& path, const Point*& corners, std::size_t& count, double& area) {
    const PolygonSet* set = path.polygons();
    if (!set || set->rings.size() != 1) return false;
    const std::uint32_t n = set->rings[0].end;
    const std::uint32_t m = set->rings[0].lastIsFirst && n > 1 ? n - 1 : n;
    const Point* p = set->points.data();
    std::size_t k = m;
    while (k > 1 && p[0] == p[k - 1]) --k;
    corners = p;
    count = k;
    // The set summed the same products in the same order, unless a corner went.
    area = k == m ? set->twiceArea * 0.5 : signedArea(p, k);
    return true;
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

// QPainterPath fills odd-even unless told otherwise; every path made here is set to winding
// once it has elements (setting it earlier would give the path a stray move to (0, 0)).
Path::Path() = default;

void Path::wind() { m_path.setFillRule(Qt::WindingFill); }

const QPainterPath& Path::qt() const {
    if (m_polygons && !m_built) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        std::uint32_t begin = 0;
        for (const PolygonSet::Ring& ring : m_polygons->rings) {
            addUsablePolygon(path, m_polygons->points.data() + begin, ring.end - begin);
            begin = ring.end;
        }
        m_path = std::move(path);
        m_built = true;
    }
    return m_path;
}

QPainterPath& Path::edit() {
    if (m_polygons) {
        static_cast<void>(qt());
        m_polygons.reset();
        m_built = false;
    }
    return m_path;
}

bool Path::isEmpty() const {
    if (!m_polygons) return m_path.isEmpty();
    // A lone point is a move alone, which QPainterPath counts as empty.
    const std::vector<PolygonSet::Ring>& rings = m_polygons->rings;
    return rings.empty() || (rings.size() == 1 && rings[0].end == 1);
}

Rect Path::controlBox() const {
    if (!m_polygons) {
        if (m_path.elementCount() == 0) return Rect::null();
        const QRectF r = m_path.controlPointRect();
        return Rect(r.x(), r.y(), r.width(), r.height());
    }
    if (isEmpty()) return Rect::null();
    const PolygonSet& set = *m_polygons;
    return Rect(set.minX, set.minY, set.maxX - set.minX, set.maxY - set.minY);
}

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
    edit().moveTo(toQ(p));
    wind();
}

bool Path::isClosed() const {
    if (m_polygons) return true;  // every polygon ends where it starts
    const QPainterPath& path = qt();
    const int n = path.elementCount();
    if (n == 0) return false;
    QPointF start, last;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            if (i > 0 && last != start) return false;
            start = last = QPointF(e);
        } else {
            last = QPointF(e);
        }
    }
    return last == start;
}

namespace {

// The polygon sets a drawing thread has let go of, kept with their storage: outlines are
// grown, stroked and built anew every frame, and each would otherwise allocate its points again
// (a kilobyte or more for most), and the allocator would tidy its free lists at every frame.
// The memory of the blocks that count a set's owners is kept the same way. A few sets of
// moderate size are kept; a set let go of after the thread's spares went is simply freed.
constexpr std::size_t spareSetCount = 16;
constexpr std::size_t spareSetPoints = 4096;  // the most points a kept set's storage holds
constexpr std::size_t spareBlockSize = 64;    // the most bytes a kept block holds

struct SpareSets {
    SpareSets();
    ~SpareSets();
    std::vector<PolygonSet*> sets;
    std::vector<void*> blocks;
};

thread_local bool spareSetsGone = false;  // trivially destructible: readable after SpareSets went
thread_local SpareSets spareSets;

SpareSets::SpareSets() {
    sets.reserve(spareSetCount);
    blocks.reserve(spareSetCount);
}

SpareSets::~SpareSets() {
    spareSetsGone = true;
    for (PolygonSet* set : sets) delete set;
    for (void* block : blocks) ::operator delete(block);
}

// Allocates the owner count of a set from the kept blocks.
template <class T>
struct SpareBlocks {
    using value_type = T;
    SpareBlocks() = default;
    template <class U>
    explicit SpareBlocks(const SpareBlocks<U>&) {}
    T* allocate(std::size_t n) {
        if (n != 1 || sizeof(T) > spareBlockSize) return static_cast<T*>(::operator new(n * sizeof(T)));
        if (spareSetsGone || spareSets.blocks.empty()) return static_cast<T*>(::operator new(spareBlockSize));
        void* block = spareSets.blocks.back();
        spareSets.blocks.pop_back();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1 && sizeof(T) <= spareBlockSize && !spareSetsGone && spareSets.blocks.size() < spareSetCount) {
            spareSets.blocks.push_back(p);  // within the room reserved
            return;
        }
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const SpareBlocks<U>&) const {
        return true;
    }
};

struct ReturnPolygonSet {
    void operator()(PolygonSet* set) const noexcept {
        if (spareSetsGone || spareSets.sets.size() >= spareSetCount || set->points.capacity() > spareSetPoints) {
            delete set;
            return;
        }
        set->points.clear();
        set->rings.clear();
        spareSets.sets.push_back(set);  // within the room reserved
    }
};

std::shared_ptr<PolygonSet> newPolygonSet() {
    PolygonSet* set = nullptr;
    if (!spareSetsGone && !spareSets.sets.empty()) {
        set = spareSets.sets.back();
        spareSets.sets.pop_back();
        set->minX = set->minY = set->maxX = set->maxY = set->twiceArea = 0;
    } else {
        set = new PolygonSet;
    }
    return std::shared_ptr<PolygonSet>(set, ReturnPolygonSet{}, SpareBlocks<PolygonSet>{});
}

// As closeSubpath closes a polygon: a last corner within rounding of the first becomes the first.
bool closesOnFirst(Point first, Point last) {
    return (first.x == last.x && first.y == last.y) ||
           (qFuzzyCompare(first.x, last.x) && qFuzzyCompare(first.y, last.y));
}

// Writes the usable points of the count at src (see usablePoints) into set.points from begin
// on, where room for count of them has been made (src may be that very place), adds them as the
// set's next ring and adds the corners a fill walks (see forEachCorner) to the set's box and
// area, the first ring starting them. One pass does all three: a corner is summed once the
// next one is known, since a last corner within rounding of the first stands for it and is
// neither summed nor boxed. The sums take the same corners in the same order as a walk of the
// ring would. Returns how many points were kept.
std::size_t addRing(PolygonSet& set, const Point* src, std::size_t count, std::size_t begin) {
    std::size_t i = 0;
    while (i < count && !finitePoint(src[i])) ++i;
    if (i == count) return 0;
    Point* out = set.points.data() + begin;
    const Point first = src[i++];
    out[0] = first;
    if (set.rings.empty()) {
        set.minX = set.maxX = first.x;
        set.minY = set.maxY = first.y;
        set.twiceArea = 0;
    }
    double twice = set.twiceArea;
#if defined(__SSE2__)
    // The box's sides two at a time: min(a, q) takes q where q < a, as std::min(a, q) does, and
    // max(a, q) where q > a, as std::max(a, q).
    __m128d lo = _mm_set_pd(set.minY, set.minX), hi = _mm_set_pd(set.maxY, set.maxX);
    auto box = [&](const Point& q) {
        const __m128d v = _mm_loadu_pd(&q.x);
        lo = _mm_min_pd(v, lo);
        hi = _mm_max_pd(v, hi);
    };
#else
    double x0 = set.minX, x1 = set.maxX, y0 = set.minY, y1 = set.maxY;
    auto box = [&](const Point& q) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    };
#endif
    box(first);
    // last: the latest corner summed; kept: the latest point kept, summed once another follows.
    std::size_t m = 1;
#if defined(__SSE2__)
    // The points stay in registers. A point is the one before (see samePoint) only where each
    // coordinate is within 1e-12 of the earlier one's, or within a relative 1e-12 of the
    // smaller one's size and so of the earlier one's: so only where each difference is within
    // 1e-12 of the earlier coordinate's size or of 2, a test that turns away nearly every point
    // before the full one.
    const __m128d sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd(), two = _mm_set1_pd(2);
    const __m128d big = _mm_set1_pd(1000000000000.);
    auto add = [&](__m128d from, __m128d to) {
        // from.x * to.y - to.x * from.y, the products and difference a pair of Points gives
        const __m128d products = _mm_mul_pd(from, _mm_shuffle_pd(to, to, 1));
        twice += _mm_cvtsd_f64(products) - _mm_cvtsd_f64(_mm_unpackhi_pd(products, products));
    };
    auto boxV = [&](__m128d v) {
        lo = _mm_min_pd(v, lo);
        hi = _mm_max_pd(v, hi);
    };
    const __m128d firstV = _mm_loadu_pd(&first.x);
    __m128d last = firstV, kept = firstV;
    __m128d reach = _mm_max_pd(_mm_andnot_pd(sign, kept), two);
    for (; i < count; ++i) {
        const __m128d q = _mm_loadu_pd(&src[i].x);
        if (_mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(q, q), zero)) != 3) continue;  // not finite
        const __m128d d = _mm_andnot_pd(sign, _mm_sub_pd(kept, q));
        if (_mm_movemask_pd(_mm_cmple_pd(_mm_mul_pd(d, big), reach)) == 3) [[unlikely]] {
            Point a, b;
            _mm_storeu_pd(&a.x, kept);
            _mm_storeu_pd(&b.x, q);
            if (samePoint(a, b)) continue;
        }
        if (m >= 2) {
            add(last, kept);
            last = kept;
            boxV(kept);
        }
        _mm_storeu_pd(&out[m++].x, q);
        kept = q;
        reach = _mm_max_pd(_mm_andnot_pd(sign, kept), two);
    }
    Point keptPoint;
    _mm_storeu_pd(&keptPoint.x, kept);
    const bool lastIsFirst = m >= 2 && closesOnFirst(first, keptPoint);
    if (m >= 2) {
        if (!lastIsFirst) {
            add(last, kept);
            last = kept;
            boxV(kept);
        }
        add(last, firstV);
        boxV(firstV);
    }
#else
    Point last = first, kept = first;
    for (; i < count; ++i) {
        const Point q = src[i];
        if (!finitePoint(q) || samePoint(kept, q)) continue;
        if (m >= 2) {
            twice += last.x * kept.y - kept.x * last.y;
            last = kept;
            box(kept);
        }
        out[m++] = q;
        kept = q;
    }
    const bool lastIsFirst = m >= 2 && closesOnFirst(first, kept);
    if (m >= 2) {
        if (!lastIsFirst) {
            twice += last.x * kept.y - kept.x * last.y;
            last = kept;
            box(kept);
        }
        twice += last.x * first.y - first.x * last.y;
        box(first);
    }
#endif
#if defined(__SSE2__)
    set.minX = _mm_cvtsd_f64(lo), set.minY = _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo));
    set.maxX = _mm_cvtsd_f64(hi), set.maxY = _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi));
#else
    set.minX = x0, set.maxX = x1, set.minY = y0, set.maxY = y1;
#endif
    set.twiceArea = twice;
    set.rings.push_back({static_cast<std::uint32_t>(begin + m), lastIsFirst});
    return m;
}

// The box and area of the set summed again from its first ring.
void resum(PolygonSet& set) {
    thread_local std::vector<PolygonSet::Ring> rings;
    rings = set.rings;
    set.rings.clear();
    std::uint32_t begin = 0;
    for (const PolygonSet::Ring& ring : rings) {
        addRing(set, set.points.data() + begin, ring.end - begin, begin);
        begin = ring.end;
    }
}

}  // namespace

// Polygons added to an empty path stay polygons: the canvas fills them as they are, and a
// QPainterPath is made of them only when one is asked for (see qt).
void Path::addPolygon(const std::vector<Point>& points) { addPolygon(points.data(), points.size()); }

void Path::addPolygon(const Point* points, std::size_t count) {
    if (!m_polygons) {
        if (m_path.elementCount() > 0) {
            addClosedPolygon(m_path, points, count);
            wind();
            return;
        }
        m_polygons = newPolygonSet();
    } else if (m_polygons.use_count() > 1) {
        std::shared_ptr<PolygonSet> copy = newPolygonSet();
        *copy = *m_polygons;
        m_polygons = std::move(copy);
    }
    if (m_built) {
        m_path = QPainterPath();
        m_built = false;
    }
    PolygonSet& set = *m_polygons;
    std::size_t begin = set.points.size();
    // A lone point before is a move alone, which the next move replaces: the polygon takes its
    // place, and the box and area are summed again without it.
    const std::uint32_t lastBegin = set.rings.size() > 1 ? set.rings[set.rings.size() - 2].end : 0;
    const bool afterLonePoint = !set.rings.empty() && set.rings.back().end - lastBegin == 1;
    if (afterLonePoint) {
        const PolygonSet::Ring lone = set.rings.back();
        const Point point = set.points[begin - 1];
        set.rings.pop_back();
        set.points.resize(begin - 1 + count);
        const std::size_t m = addRing(set, points, count, begin - 1);
        if (m == 0) {
            set.points.resize(begin);
            set.points[begin - 1] = point;
            set.rings.push_back(lone);
            return;
        }
        set.points.resize(begin - 1 + m);
        resum(set);
        return;
    }
    set.points.resize(begin + count);
    const std::size_t m = addRing(set, points, count, begin);
    set.points.resize(begin + m);
    if (m == 0 && set.rings.empty()) m_polygons.reset();
}

// The points are made a polygon where they lie, without a copy.
void Path::takePolygon(std::vector<Point>& points) {
    if (m_polygons || m_path.elementCount() > 0) {
        addPolygon(points);
        return;
    }
    m_polygons = newPolygonSet();
    PolygonSet& set = *m_polygons;
    set.points.swap(points);
    points.clear();
    const std::size_t m = addRing(set, set.points.data(), set.points.size(), 0);
    set.points.resize(m);
    if (m == 0) m_polygons.reset();
}

// On an empty path Qt would start a segment at (0, 0); here it starts the path instead.
void Path::lineTo(Point p) {
    if (edit().elementCount() == 0) {
        moveTo(p);
        return;
    }
    m_path.lineTo(toQ(p));
}

void Path::quadTo(Point control, Point end) {
    if (edit().elementCount() == 0) moveTo(control);
    m_path.quadTo(toQ(control), toQ(end));
}

void Path::cubicTo(Point c1, Point c2, Point end) {
    if (edit().elementCount() == 0) moveTo(c1);
    m_path.cubicTo(toQ(c1), toQ(c2), toQ(end));
}

void Path::close() { edit().closeSubpath(); }

void Path::addPath(const Path& other) {
    edit().addPath(other.qt());
    if (m_path.elementCount() > 0) wind();
}

// boundingRect is the tight box of the curves; controlPointRect would count control points.
Rect Path::bounds() const {
    if (m_polygons) return controlBox();  // of lines alone: the same box
    if (m_path.isEmpty()) return Rect::null();
    const QRectF r = m_path.boundingRect();
    return Rect(r.x(), r.y(), r.width(), r.height());
}

bool Path::contains(Point p) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return qt().contains(toQ(p));
}

// Counted on chords within a tenth of a unit, finer than a fill needs, so that the area of a
// curved outline comes close to the curves' own.
double Path::area() const {
    double total = 0;
    for (const Contour& c : flattened(0.1)) total += signedArea(c.points);
    return total;
}

namespace {

// The squared distance between the segments ab and cd: 0 where they cross or touch.
double segmentDistance2(Point a, Point b, Point c, Point d) {
    auto cross = [](Point u, Point v) { return u.x * v.y - u.y * v.x; };
    const Point r = b - a, s = d - c;
    const double d1 = cross(r, c - a), d2 = cross(r, d - a), d3 = cross(s, a - c), d4 = cross(s, b - c);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
    // Apart (or along one line): the nearest points include an end of one of them.
    auto toSegment = [](Point p, Point u, Point v) {
        const Point e = v - u, w = p - u;
        const double l = e.x * e.x + e.y * e.y;
        const double t = l > 0 ? std::clamp((w.x * e.x + w.y * e.y) / l, 0.0, 1.0) : 0.0;
        const Point q = w - e * t;
        return q.x * q.x + q.y * q.y;
    };
    return std::min({toSegment(a, c, d), toSegment(b, c, d), toSegment(c, a, b), toSegment(d, a, b)});
}

// The winding number of the closed polygon round q (a point on an edge counts either way).
int windingAround(const Point* p, std::size_t n, Point q) {
    int winding = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = p[i], b = p[i + 1 < n ? i + 1 : 0];
        const double side = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
        if (a.y <= q.y) {
            if (b.y > q.y && side > 0) ++winding;
        } else if (b.y <= q.y && side < 0) {
            --winding;
        }
    }
    return winding;
}

}  // namespace

// The outlines are at least margin apart where no side of one comes that close to a side of the
// other. Apart, the outer outline, all of one piece, lies wholly beside the inner region or
// wholly inside it; inside, its box would lie within the inner box, which lies within its own.
// So the outer winding is the same all over the inner region, as it is at the inner polygon's
// first corner.
bool Path::holds(const Path& inner, double margin) const {
    const PolygonSet* outer = polygons();
    const PolygonSet* in = inner.polygons();
    if (!outer || !in || outer->rings.size() != 1 || in->rings.size() != 1 || !(margin > 0)) return false;
    const Point* b = outer->points.data();
    const Point* a = in->points.data();
    const std::size_t nb = outer->rings[0].end, na = in->rings[0].end;
    if (na < 3 || nb < 3) return false;
    if (in->minX < outer->minX + margin || in->maxX > outer->maxX - margin || in->minY < outer->minY + margin ||
        in->maxY > outer->maxY - margin)
        return false;
    if (windingAround(b, nb, a[0]) == 0) return false;
    // The outer sides that come near the inner box, with their own boxes.
    struct Side {
        Point u, v;
        double x0, x1, y0, y1;
    };
    thread_local std::vector<Side> near;
    near.clear();
    const double x0 = in->minX - margin, x1 = in->maxX + margin, y0 = in->minY - margin, y1 = in->maxY + margin;
    for (std::size_t i = 0; i < nb; ++i) {
        const Point u = b[i], v = b[i + 1 < nb ? i + 1 : 0];
        const Side s{u, v, std::min(u.x, v.x), std::max(u.x, v.x), std::min(u.y, v.y), std::max(u.y, v.y)};
        if (s.x1 < x0 || s.x0 > x1 || s.y1 < y0 || s.y0 > y1) continue;
        near.push_back(s);
    }
    const double m2 = margin * margin;
    for (std::size_t i = 0; i < na; ++i) {
        const Point u = a[i], v = a[i + 1 < na ? i + 1 : 0];
        const double sx0 = std::min(u.x, v.x) - margin, sx1 = std::max(u.x, v.x) + margin;
        const double sy0 = std::min(u.y, v.y) - margin, sy1 = std::max(u.y, v.y) + margin;
        for (const Side& s : near) {
            if (s.x1 < sx0 || s.x0 > sx1 || s.y1 < sy0 || s.y0 > sy1) continue;
            if (!(segmentDistance2(u, v, s.u, s.v) >= m2)) return false;
        }
    }
    return true;
}

Path Path::reversed() const { return fromQt(qt().toReversed()); }

// Boolean results come back odd-even, with their holes wound the other way, so setting the
// winding rule afterwards keeps the same region.
Path Path::united(const Path& other) const { return fromQt(qt().united(other.qt())); }

Path Path::intersected(const Path& other) const { return fromQt(qt().intersected(other.qt())); }

// QPainterPathStroker flattens offset curves to 0.25 units by default, a full pixel off at four
// pixels per point; the outline keeps to the tolerance given instead. It also carries little
// loops inside every inner join, which show as seams when the outline is stroked again, so it
// is normalised (into polygons within the same tolerance).
Path Path::stroked(double width, double tolerance) const {
    if (!(width > 0) || isEmpty()) return Path();
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCurveThreshold(tolerance);
    return fromQt(winding(stroker.createStroke(qt()))).normalized(tolerance);
}

namespace {

// The polygon clipper works on integers: 1/65536 of a unit keeps every coordinate of a drawing
// (well inside +-16000) in its fast range.
constexpr double clipperUnit = 65536;

void addPolygons(const std::vector<Contour>& contours, bool reverse, ClipperLib::Paths& out) {
    for (const Contour& c : contours) {
        if (c.points.size() < 3) continue;
        ClipperLib::Path polygon;
        polygon.reserve(c.points.size());
        for (const Point& p : c.points)
            polygon.emplace_back(static_cast<ClipperLib::cInt>(std::lround(p.x * clipperUnit)),
                                 static_cast<ClipperLib::cInt>(std::lround(p.y * clipperUnit)));
        if (reverse) std::reverse(polygon.begin(), polygon.end());
        out.push_back(std::move(polygon));
    }
}

Path fromClipper(const ClipperLib::Paths& polygons) {
    Path out;
    std::vector<Point> points;
    for (const ClipperLib::Path& polygon : polygons) {
        if (polygon.size() < 3) continue;
        points.resize(polygon.size());
        for (std::size_t i = 0; i < polygon.size(); ++i)
            points[i] = {static_cast<double>(polygon[i].X) / clipperUnit, static_cast<double>(polygon[i].Y) / clipperUnit};
        out.addPolygon(points);
    }
    return out;
}

ClipperLib::Paths unitedPolygons(const ClipperLib::Paths& polygons) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(polygons, ClipperLib::ptSubject, true);
    ClipperLib::Paths result;
    clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return result;
}

Path unitePolygons(const ClipperLib::Paths& polygons) { return fromClipper(unitedPolygons(polygons)); }

}  // namespace

// Each contour is clipped to the rectangle edge by edge (Sutherland-Hodgman). Parts of a
// contour outside the rectangle become runs along its border, which enclose nothing, so the
// nonzero region inside the rectangle is kept exactly, at a cost linear in the points.
Path Path::cutTo(const Rect& r, double tolerance) const {
    if (isEmpty()) return Path();
    const Rect s = r.standardized();
    Path out;
    std::vector<Point> a, b;
    for (const Contour& c : flatten(*this, tolerance, &s)) {
        a = c.points;
        if (a.size() > 1 && a.front() == a.back()) a.pop_back();
        // Keeps the side of one edge: inside(p) says which, cross(p, q) where p-q meets it.
        auto cut = [&](auto inside, auto cross) {
            b.clear();
            for (std::size_t k = 0; k < a.size(); ++k) {
                const Point p = a[k], q = a[(k + 1) % a.size()];
                const bool pin = inside(p), qin = inside(q);
                if (pin) b.push_back(p);
                if (pin != qin) b.push_back(cross(p, q));
            }
            a.swap(b);
        };
        auto atX = [](Point p, Point q, double x) { return Point{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
        auto atY = [](Point p, Point q, double y) { return Point{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
        cut([&](Point p) { return p.x >= s.minX(); }, [&](Point p, Point q) { return atX(p, q, s.minX()); });
        cut([&](Point p) { return p.x <= s.maxX(); }, [&](Point p, Point q) { return atX(p, q, s.maxX()); });
        cut([&](Point p) { return p.y >= s.minY(); }, [&](Point p, Point q) { return atY(p, q, s.minY()); });
        cut([&](Point p) { return p.y <= s.maxY(); }, [&](Point p, Point q) { return atY(p, q, s.maxY()); });
        if (a.size() < 3) continue;
        out.addPolygon(a);
    }
    return out;
}

namespace {

// Where q lies against the simple polygon: 1 inside, 0 outside, -1 on its boundary.
int sideOfSimple(const std::vector<Point>& polygon, Point q) {
    int winding = 0;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = polygon[i], b = polygon[i + 1 < n ? i + 1 : 0];
        // A side wholly above or below q neither passes through it nor crosses its row.
        if ((a.y < q.y && b.y < q.y) || (a.y > q.y && b.y > q.y)) continue;
        const double side = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
        if (side == 0 && std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x)) return -1;
        if (a.y <= q.y) {
            if (b.y > q.y && side > 0) ++winding;
        } else if (b.y <= q.y && side < 0) {
            --winding;
        }
    }
    return winding != 0 ? 1 : 0;
}

// The union of polygons that are each simple (no side crosses or touches another) and wound
// the same way, as the closed loops of its boundary in that winding (holes the other way):
// every piece of each outline that lies outside all the others, joined where the outlines
// cross. Sides are found crossing by one sweep down the sides sorted by their tops. False,
// with nothing added, where the polygons are not simple or meet other than by crossing
// cleanly (along a shared side, or through a corner); the caller then takes the general way.
// The next of the n loops in loops, empty, with the storage of one dropped before where there
// is one; and the loops after the first n dropped, their storage kept for the next call.
thread_local std::vector<std::vector<Point>> spareLoops;

std::vector<Point>& nextLoop(std::vector<std::vector<Point>>& loops, std::size_t& n) {
    if (n == loops.size()) {
        if (spareLoops.empty()) {
            loops.emplace_back();
        } else {
            loops.push_back(std::move(spareLoops.back()));
            spareLoops.pop_back();
        }
    }
    std::vector<Point>& loop = loops[n++];
    loop.clear();
    return loop;
}

void keepLoops(std::vector<std::vector<Point>>& loops, std::size_t n) {
    while (loops.size() > n) {
        if (spareLoops.size() < 8) spareLoops.push_back(std::move(loops.back()));
        loops.pop_back();
    }
}

bool uniteSimple(const std::vector<std::vector<Point>>& polygons, std::vector<std::vector<Point>>& loops,
                 std::size_t& n) {
    const std::size_t m = polygons.size();
    struct Side {
        std::size_t polygon, index;
        double minX, maxX, minY, maxY;
    };
    // The working lists are kept across calls: the body is united every frame.
    thread_local std::vector<Side> sides;
    thread_local std::vector<Rect> boxes;
    sides.clear();
    boxes.assign(m, Rect::null());
    for (std::size_t a = 0; a < m; ++a) {
        const std::vector<Point>& p = polygons[a];
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Point u = p[i], v = p[i + 1 < p.size() ? i + 1 : 0];
            sides.push_back({a, i, std::min(u.x, v.x), std::max(u.x, v.x), std::min(u.y, v.y), std::max(u.y, v.y)});
            x0 = std::min(x0, u.x), x1 = std::max(x1, u.x), y0 = std::min(y0, u.y), y1 = std::max(y1, u.y);
        }
        boxes[a] = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    std::sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.minY < b.minY; });

    // Each crossing is a node met twice, once on each outline.
    struct Meeting {
        std::size_t polygon, side;
        double t;  // along the side
        std::size_t node;
    };
    thread_local std::vector<Point> nodes;
    thread_local std::vector<Meeting> meetings;
    nodes.clear();
    meetings.clear();
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Side& e = sides[i];
        for (std::size_t j = i + 1; j < sides.size() && sides[j].minY <= e.maxY; ++j) {
            const Side& f = sides[j];
            if (f.minX > e.maxX || f.maxX < e.minX) continue;
            const std::size_t n = polygons[e.polygon].size();
            if (e.polygon == f.polygon && ((e.index + 1) % n == f.index || (f.index + 1) % n == e.index)) continue;
            const std::vector<Point>& pe = polygons[e.polygon];
            const std::vector<Point>& pf = polygons[f.polygon];
            const Point p0 = pe[e.index], q0 = pf[f.index];
            const Point r = pe[e.index + 1 < n ? e.index + 1 : 0] - p0;
            const Point s = pf[f.index + 1 < pf.size() ? f.index + 1 : 0] - q0;
            const Point w = q0 - p0;
            const double d = r.x * s.y - r.y * s.x;
            const double tn = w.x * s.y - w.y * s.x, un = w.x * r.y - w.y * r.x;
            if (d == 0) {
                if (tn == 0) return false;  // on one line: they may share a stretch
                continue;
            }
            const double t = tn / d, u = un / d;
            if (t < 0 || t > 1 || u < 0 || u > 1) continue;
            constexpr double corner = 1e-9;
            if (e.polygon == f.polygon || t < corner || t > 1 - corner || u < corner || u > 1 - corner) return false;
            meetings.push_back({e.polygon, e.index, t, nodes.size()});
            meetings.push_back({f.polygon, f.index, u, nodes.size()});
            nodes.push_back(p0 + r * t);
        }
    }
    thread_local std::vector<std::size_t> other;  // the polygon each meeting crosses
    other.assign(nodes.size() * 2, 0);
    for (std::size_t k = 0; k < meetings.size(); k += 2) {
        other[k] = meetings[k + 1].polygon;
        other[k + 1] = meetings[k].polygon;
    }
    thread_local std::vector<std::size_t> order;
    order.resize(meetings.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Meeting &x = meetings[a], &y = meetings[b];
        if (x.polygon != y.polygon) return x.polygon < y.polygon;
        if (x.side != y.side) return x.side < y.side;
        return x.t < y.t;
    });

    // The pieces of the outlines between meetings that lie outside every other polygon; out[v]
    // is the piece leaving node v.
    struct Piece {
        std::size_t polygon, from, to;  // positions in order
    };
    thread_local std::vector<Piece> pieces;
    pieces.clear();
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    thread_local std::vector<std::size_t> out;
    thread_local std::vector<char> inside;
    out.assign(nodes.size(), none);
    inside.assign(m, 0);
    std::size_t begin = 0;
    const std::size_t added = n;
    for (std::size_t a = 0; a < m; ++a) {
        std::size_t end = begin;
        while (end < order.size() && meetings[order[end]].polygon == a) ++end;
        int count = 0;
        for (std::size_t b = 0; b < m; ++b) {
            inside[b] = 0;
            if (b == a || !boxes[b].intersects(boxes[a])) continue;
            // A point beyond the other polygon's box lies outside it, and not on its boundary.
            const Point q = polygons[a][0];
            if (q.x < boxes[b].minX() || q.x > boxes[b].maxX() || q.y < boxes[b].minY() || q.y > boxes[b].maxY())
                continue;
            const int side = sideOfSimple(polygons[b], q);
            if (side < 0) return false;
            inside[b] = static_cast<char>(side);
            count += side;
        }
        if (begin == end) {
            if (count == 0) nextLoop(loops, n) = polygons[a];
        } else {
            for (std::size_t k = begin; k < end; ++k) {
                const std::size_t b = other[order[k]];
                inside[b] = static_cast<char>(!inside[b]);
                count += inside[b] ? 1 : -1;
                if (count != 0) continue;
                const std::size_t node = meetings[order[k]].node;
                if (out[node] != none) {
                    n = added;
                    return false;
                }
                out[node] = pieces.size();
                pieces.push_back({a, k, k + 1 < end ? k + 1 : begin});
            }
        }
        begin = end;
    }

    // Each piece runs on to the piece that leaves the node where it ends.
    thread_local std::vector<char> used;
    used.assign(pieces.size(), 0);
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (used[first]) continue;
        std::vector<Point>& loop = nextLoop(loops, n);
        std::size_t k = first;
        do {
            if (used[k]) {
                n = added;
                return false;
            }
            used[k] = 1;
            const Piece& piece = pieces[k];
            const Meeting &from = meetings[order[piece.from]], &to = meetings[order[piece.to]];
            const std::vector<Point>& p = polygons[piece.polygon];
            loop.push_back(nodes[from.node]);
            const bool wraps = to.side < from.side || (to.side == from.side && to.t <= from.t);
            for (std::size_t i = from.side + 1, last = to.side + (wraps ? p.size() : 0); i <= last; ++i)
                loop.push_back(p[i % p.size()]);
            k = out[to.node];
            if (k == none) {
                n = added;
                return false;
            }
        } while (k != first);
    }
    return true;
}

}  // namespace

Path Path::unionOf(const std::vector<Path>& paths, double tolerance) {
    Path out;
    for (const std::vector<Point>& loop : unionLoops(paths, tolerance)) out.addPolygon(loop);
    return out;
}

// Outlines that flatten to one simple polygon each (a torso and its limbs) are united by
// their crossings; anything else goes to the polygon clipper.
std::vector<std::vector<Point>> Path::unionLoops(const std::vector<Path>& paths, double tolerance) {
    std::vector<std::vector<Point>> loops;
    unionLoops(paths, tolerance, loops);
    return loops;
}

void Path::unionLoops(const std::vector<Path>& paths, double tolerance, std::vector<std::vector<Point>>& loops) {
    // Kept across calls: the body is united every frame.
    thread_local std::vector<std::vector<Contour>> flat;
    thread_local std::vector<std::vector<Point>> simple;
    thread_local std::vector<char> flattenedHere;  // flat[i] holds paths[i] of this call
    flat.resize(paths.size());
    flattenedHere.assign(paths.size(), 0);
    simple.resize(paths.size());
    std::size_t simples = 0;
    bool single = true;  // every path one polygon with an area
    for (std::size_t i = 0; i < paths.size() && single; ++i) {
        std::vector<Point>& polygon = simple[simples];
        double area = 0;
        const Point* corners = nullptr;
        std::size_t count = 0;
        if (lonePolygon(paths[i], corners, count, area)) {
            polygon.assign(corners, corners + count);
            single = polygon.size() >= 3 && area != 0;
        } else {
            flatten(paths[i], tolerance, nullptr, flat[i]);
            flattenedHere[i] = 1;
            const std::vector<Contour>& contours = flat[i];
            if (contours.empty()) continue;
            polygonCorners(contours[0].points, polygon);
            area = signedArea(polygon);
            single = contours.size() == 1 && polygon.size() >= 3 && area != 0;
        }
        if (area < 0) std::reverse(polygon.begin(), polygon.end());
        ++simples;
    }
    simple.resize(simples);
    std::size_t n = 0;
    if (single && uniteSimple(simple, loops, n)) {
        keepLoops(loops, n);
        return;
    }
    ClipperLib::Paths polygons;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!flattenedHere[i]) flatten(paths[i], tolerance, nullptr, flat[i]);
    for (const std::vector<Contour>& contours : flat) {
        double area = 0;
        for (const Contour& c : contours) area += signedArea(c.points);
        addPolygons(contours, area < 0, polygons);
    }
    for (const ClipperLib::Path& polygon : unitedPolygons(polygons)) {
        if (polygon.size() < 3) continue;
        std::vector<Point>& loop = nextLoop(loops, n);
        loop.resize(polygon.size());
        for (std::size_t i = 0; i < polygon.size(); ++i)
            loop[i] = {static_cast<double>(polygon[i].X) / clipperUnit, static_cast<double>(polygon[i].Y) / clipperUnit};
    }
    keepLoops(loops, n);
}

namespace {

// Points on the circle about c of radius r from the offset `from` turned by delta, in steps
// whose chords stay within tolerance of the arc (a radian at most: the caps of thin strokes
// need no more than the tolerance asks), by one rotation per step: neither end is emitted.
template <class Points>
void addArcBetween(Points& out, Point c, Point from, double r, double delta, double tolerance) {
    const double step = std::min(1.0, 2 * std::acos(std::max(0.0, 1 - tolerance / r)));
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / step)));
    const double cs = std::cos(delta / steps), sn = std::sin(delta / steps);
    Point v = from;
    for (int k = 1; k < steps; ++k) {
        v = {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
        out.push_back(c + v);
    }
}

std::vector<Point> disc(Point c, double r, double sign, double tolerance) {
    std::vector<Point> out{{c.x + r, c.y}};
    addArcBetween(out, c, Point{r, 0}, r, sign * 2 * std::numbers::pi, tolerance);
    return out;
}

// Whether q lies inside the contours, each closed back to its start, by the nonzero rule.
bool insideNonzero(const std::vector<Contour>& contours, Point q) {
    int winding = 0;
    for (const Contour& c : contours) winding += windingAround(c.points.data(), c.points.size(), q);
    return winding != 0;
}

}  // namespace

// Each contour is offset outward by r (round at convex corners, mitred at concave ones) and
// added in the contour's own direction: an outline's offset encloses the outline, and a hole
// shrinks by r (or vanishes when its offset turns inside out and winds like an outline). The
// original contours are left out: inside the outlines they would only add winding, inside the
// holes outline and hole cancel, so they paint no pixel the offsets do not and would cost the
// rasteriser another pass over every curve. A concave corner too sharp for its short sides
// to carry the mitre passes through the corner point. An outline's offset is then the sum of
// the outline, a band along each side and a wedge at each convex corner, all wound one way,
// which covers the grown region and no more; a hole's bands, wound against the outline round
// it, reach past such a corner into the fill, so a hole adds a disc there to keep it filled.
Path Path::dilated(double r, double tolerance) const {
    if (!(r > 0) || isEmpty()) return *this;
    Path out;
    // The flattened region also tells each contour's filled side.
    // Kept across calls: outlines are grown every frame.
    thread_local std::vector<Contour> contours;
    thread_local std::vector<Point> corners, dir;
    thread_local PointBuffer loop;
    thread_local std::vector<double> len;
    // A lone polygon (a torso, a limb) is grown from its corners as they lie in it, without the
    // copy flattening makes of them: the corners a fill walks, less the closing one.
    double loneArea = 0;
    const Point* p = nullptr;
    std::size_t n = 0;
    const bool lone = lonePolygon(*this, p, n, loneArea);
    if (lone) {
        contours.resize(1);
    } else {
        flatten(*this, tolerance, nullptr, contours);
    }
    // Where the normals either side of a convex corner have a cosine of at least this, the
    // mitre point lies within tolerance of the round join: r (1 / sqrt((1 + cn) / 2) - 1) <=
    // tolerance. Near the bound the test itself decides.
    const double mitre = 2 * (r / (r + tolerance)) * (r / (r + tolerance)) - 1;
    const double surely = mitre + 1e-9, never = mitre - 1e-9;
    auto mitreWithin = [&](double cn) {
        if (cn > surely) return cn > 0;
        if (cn < never) return false;
        return cn > 0 && r * (1 / std::sqrt((1 + cn) / 2) - 1) <= tolerance;
    };
    for (const Contour& c : contours) {
        if (!lone) {
            polygonCorners(c.points, corners);
            p = corners.data();
            n = corners.size();
        }
        const double area = lone ? loneArea : signedArea(p, n);
        if (n < 3 || area == 0) {
            // A dot or a line: discs at its points and a capsule round each segment.
            for (std::size_t i = 0; i < n; ++i) out.addPolygon(disc(p[i], r, 1, tolerance));
            for (std::size_t i = 0; i + 1 < n; ++i) {
                const Point d = unit(p[i + 1] - p[i]);
                const Point side{d.y * r, -d.x * r};
                out.addPolygon({p[i] + side, p[i + 1] + side, p[i + 1] - side, p[i] - side});
            }
            continue;
        }
        // The offset goes to the unfilled side: out of an outline, into a hole. s = +1 when
        // that is the right-hand side of the direction of travel (x right, y down). A lone
        // contour is an outline, and its winding says which side that is; beside others, a
        // probe just off its longest side tells (a probe could land in a sliver the contour
        // folds back over, and send a lone outline's offset inward).
        dir.resize(n);
        len.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Point e = p[i + 1 < n ? i + 1 : 0] - p[i];
            len[i] = std::sqrt(e.x * e.x + e.y * e.y);
            dir[i] = e * (1 / len[i]);
        }
        double s = area > 0 ? 1 : -1;
        if (contours.size() > 1) {
            std::size_t longest = 0;
            for (std::size_t i = 1; i < n; ++i)
                if (len[i] > len[longest]) longest = i;
            const Point a = p[longest], b = p[(longest + 1) % n];
            const Point right{dir[longest].y, -dir[longest].x};
            s = insideNonzero(contours, (a + b) * 0.5 + right * std::min(1e-3, 0.25 * len[longest])) ? -1 : 1;
        }
        const bool hole = (s > 0) != (area > 0);
        loop.clear();
        Point d0 = dir[n - 1];
        Point n0 = Point{d0.y, -d0.x} * s;
        for (std::size_t i = 0; i < n; ++i) {
            const Point d1 = dir[i];
            const Point n1 = Point{d1.y, -d1.x} * s;
            const double cross = d0.x * d1.y - d0.y * d1.x;
            const double dot = d0.x * d1.x + d0.y * d1.y;
            // The normals' cosine: the same products as the directions', the same sum.
            const double cn = dot;
            if (s * cross > 1e-12 || (std::fabs(cross) <= 1e-12 && dot > 0)) {
                // A slight convex turn takes the mitre point alone where it lies within
                // tolerance of the round join.
                if (mitreWithin(cn)) {
                    loop.push_back(p[i] + (n0 + n1) * (r / (1 + cn)));
                } else {
                    loop.push_back(p[i] + n0 * r);
                    addArcBetween(loop, p[i], n0 * r, r, std::atan2(cross, dot), tolerance);
                    loop.push_back(p[i] + n1 * r);
                }
            } else if (std::fabs(cross) <= 1e-12) {
                loop.push_back(p[i] + n0 * r);  // the outline doubles back: half a turn round
                addArcBetween(loop, p[i], n0 * r, r, s * std::numbers::pi, tolerance);
                loop.push_back(p[i] + n1 * r);
            } else {
                const std::size_t h = i > 0 ? i - 1 : n - 1;
                const double reach = r * std::sqrt(std::max(0.0, (1 - cn) / (1 + cn)));
                if (1 + cn > 1e-9 && reach <= std::min(len[h], len[i])) {
                    loop.push_back(p[i] + (n0 + n1) * (r / (1 + cn)));
                } else {
                    loop.push_back(p[i] + n0 * r);
                    loop.push_back(p[i]);
                    loop.push_back(p[i] + n1 * r);
                    if (hole) out.addPolygon(disc(p[i], r, s, tolerance));
                }
            }
            d0 = d1;
            n0 = n1;
        }
        out.addPolygon(loop.data(), loop.size());
    }
    return out;
}

namespace {

// The corner of one side of a stroke of half-width r at the point `at`, where the centre line
// turns from the direction d0 to d1 (unit vectors of the segments before and after it, of
// lengths l0 and l1), on the side of n = (d.y, -d.x): from the end of the offset of the segment
// before to the start of the offset of the one after. Turns away from the side go round,
// within tolerance; turns toward it pass through the corner point where the offset segments
// do not meet. Where they do meet, the corner is cut to that point, which takes away the two
// bands' overlap there (the kite between the point, the corner and the ends of the offset
// segments); so that the kite lies in both bands, an open line is cut where the point lies
// within both segments, a ring (strict) only where the whole kite does. Returns the kite's reach
// along either segment, where the corner is cut, and -1 where it is not.
// Made inline: its many arguments would otherwise pass through memory at every corner.
[[gnu::always_inline]] inline double addStrokeCorner(PointBuffer& out, Point at, Point d0, Point d1, double l0,
                                                     double l1, double r, double tolerance, bool strict) {
    const Point n0{d0.y * r, -d0.x * r}, n1{d1.y * r, -d1.x * r};
    const double cross = d0.x * d1.y - d0.y * d1.x;
    const double dot = d0.x * d1.x + d0.y * d1.y;
    const double cn = dot;  // the normals turn as the directions do
    if (cross > 1e-12 || (std::fabs(cross) <= 1e-12 && dot < 0)) {
        // Away from this side: round, or the mitre point alone where it lies within tolerance of
        // the round join.
        if (cn > 0 && r * (1 / std::sqrt((1 + cn) / 2) - 1) <= tolerance) {
            out.push_back(at + (n0 + n1) * (1 / (1 + cn)));
            return -1;
        }
        out.push_back(at + n0);
        addArcBetween(out, at, n0, r, cross > 1e-12 ? std::atan2(cross, dot) : std::numbers::pi, tolerance);
        out.push_back(at + n1);
    } else if (std::fabs(cross) <= 1e-12) {
        out.push_back(at + n1);  // straight on
    } else {
        const double reach = r * std::sqrt(std::max(0.0, (1 - cn) / (1 + cn)));
        const double kite = strict ? std::max(reach, -cross * r) : reach;
        if (1 + cn > 1e-9 && kite <= std::min(l0, l1)) {
            out.push_back(at + (n0 + n1) * (1 / (1 + cn)));
            return kite;
        }
        out.push_back(at + n0);
        out.push_back(at);
        out.push_back(at + n1);
    }
    return -1;
}

// One side of a stroke of half-width r along the polyline p (two points at least, none
// repeated), on the side of n = (d.y, -d.x) for each segment direction d (see addStrokeCorner).
// Open, it runs from p[0] + n r round the cap at its end to the point of the cap opposite
// p.back() + n r, which is left out (the other side starts there). Closed, p runs on from its
// last point back to the first, and the side is a ring with a corner at every point, the first
// included.
// A point in the kites cut at some corners lies in the bands on both sides of each, at least
// one more band than kites, and stays covered, unless it lies in the kite of every corner of a
// ring (the middle of a circle narrower than the stroke): where a ring is cut at every corner and
// two kites of neighbouring corners may meet, its first corner passes through the corner point
// instead.
void strokeSide(const std::vector<Point>& p, bool closed, double r, double tolerance, PointBuffer& out,
                std::vector<Point>& dir, std::vector<double>& len, std::vector<double>& kites) {
    const std::size_t n = p.size(), segments = closed ? n : n - 1;
    dir.resize(segments);
    len.resize(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        const Point e = p[i + 1 < n ? i + 1 : 0] - p[i];
        len[i] = std::sqrt(e.x * e.x + e.y * e.y);
        dir[i] = e * (1 / len[i]);
    }
    if (closed) {
        const std::size_t first = out.size();
        kites.resize(n);
        bool everyCorner = true, apart = true;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t h = i > 0 ? i - 1 : n - 1;
            kites[i] = addStrokeCorner(out, p[i], dir[h], dir[i], len[h], len[i], r, tolerance, true);
            everyCorner = everyCorner && kites[i] >= 0;
            apart = apart && (i == 0 || kites[h] + kites[i] <= len[h]);
        }
        if (everyCorner && !(apart && kites[n - 1] + kites[0] <= len[n - 1])) {
            const Point n0{dir[n - 1].y * r, -dir[n - 1].x * r}, n1{dir[0].y * r, -dir[0].x * r};
            out[first] = p[0] + n0;
            out.insert(first + 1, p[0], p[0] + n1);
        }
        return;
    }
    out.push_back(p[0] + Point{dir[0].y * r, -dir[0].x * r});
    for (std::size_t i = 1; i + 1 < n; ++i)
        addStrokeCorner(out, p[i], dir[i - 1], dir[i], len[i - 1], len[i], r, tolerance, false);
    const Point e = p[n - 1], ne{dir[n - 2].y * r, -dir[n - 2].x * r};
    out.push_back(e + ne);
    addArcBetween(out, e, ne, r, std::numbers::pi, tolerance);
}

}  // namespace

// Each side offsets the polyline, with round joins on the outer side of each turn and the
// corner point on the inner one, so that the polygons are the sum of a band along every
// segment, a wedge at every outer corner and, for an open contour, the two caps, all wound one
// way: their winding is positive exactly where one of them lies, which is where the stroke
// paints. An open contour's two sides and caps make one polygon. A closed contour has no caps:
// it joins where it starts, as anywhere else, and its two sides are rings of their own (round
// an outline, the one outside it and the one inside wound against it), since caps there would
// cover the stroke's edge twice, and the fill's antialiased edge with it.
Path Path::strokeRegion(double width, double tolerance) const {
    if (!(width > 0) || isEmpty()) return Path();
    const double r = width / 2;
    Path out;
    // Kept across calls: strokes are made every frame.
    thread_local std::vector<Contour> contours;
    thread_local std::vector<Point> p, dir;
    thread_local PointBuffer loop;
    thread_local std::vector<double> len, kites;
    flatten(*this, tolerance, nullptr, contours);
    for (const Contour& c : contours) {
        p.clear();
        for (const Point& q : c.points)
            if (p.empty() || !(q == p.back())) p.push_back(q);
        // Closed, the last point is the first again; a closed contour of two points is the line
        // between them there and back, the same region as the line stroked open.
        const bool closed = c.closed && p.size() > 3;
        if (closed) p.pop_back();
        loop.clear();
        if (p.size() == 1) {
            loop.push_back(p[0] + Point{r, 0});
            addArcBetween(loop, p[0], Point{r, 0}, r, 2 * std::numbers::pi, tolerance);
        } else if (closed) {
            strokeSide(p, true, r, tolerance, loop, dir, len, kites);
            out.addPolygon(loop.data(), loop.size());
            loop.clear();
            std::reverse(p.begin(), p.end());
            strokeSide(p, true, r, tolerance, loop, dir, len, kites);
        } else {
            if (c.closed && p.size() == 3) p.pop_back();
            strokeSide(p, false, r, tolerance, loop, dir, len, kites);
            std::reverse(p.begin(), p.end());
            strokeSide(p, false, r, tolerance, loop, dir, len, kites);
        }
        out.addPolygon(loop.data(), loop.size());
    }
    return out;
}

Path Path::normalized(double tolerance) const {
    if (isEmpty()) return Path();
    ClipperLib::Paths polygons;
    addPolygons(flattened(tolerance), false, polygons);
    return unitePolygons(polygons);
}

Path Path::transformed(const Transform& t) const { return fromQt(toQ(t).map(qt())); }

std::vector<Contour> Path::flattened(double tolerance) const { return flatten(*this, tolerance, nullptr); }

namespace {

// The point storage of the chord paths a drawing thread has finished with: outlines are built
// every frame, and each would otherwise grow its storage anew, a few allocations a path.
thread_local std::vector<std::vector<Point>> spareChords;

}  // namespace

ChordPath::ChordPath(double tolerance) : m_tolerance(tolerance) {
    if (spareChords.empty()) return;
    m_points = std::move(spareChords.back());
    spareChords.pop_back();
    m_points.clear();
}

ChordPath::~ChordPath() {
    if (m_points.capacity() == 0 || spareChords.size() >= 8) return;
    spareChords.push_back(std::move(m_points));
}

void ChordPath::finish() {
    if (!m_points.empty()) m_path.takePolygon(m_points);
    m_points.clear();
}

void ChordPath::moveTo(Point p) {
    finish();
    m_points.push_back(p);
}

void ChordPath::lineTo(Point p) { m_points.push_back(p); }

// As QPainterPath holds a quadratic curve: the cubic with the same curve, whose control points
// lie two thirds of the way to the quadratic's.
void ChordPath::quadTo(Point control, Point end) {
    if (m_points.empty()) m_points.push_back(control);
    const Point start = m_points.back();
    cubicTo({(start.x + 2 * control.x) / 3, (start.y + 2 * control.y) / 3},
            {(end.x + 2 * control.x) / 3, (end.y + 2 * control.y) / 3}, end);
}

void ChordPath::cubicTo(Point c1, Point c2, Point end) {
    if (m_points.empty()) m_points.push_back(c1);
    flattenCubic(m_points.back(), c1, c2, end, std::max(m_tolerance, 1e-6), m_points);
}

void ChordPath::close() {
    if (m_points.size() > 1 && !(m_points.back() == m_points.front())) m_points.push_back(m_points.front());
    finish();
}

Path ChordPath::path() {
    finish();
    return m_path;
}

Path Path::chords(double tolerance) const {
    if (m_polygons || isEmpty()) return *this;
    // Kept across calls: outlines are made into chords every frame.
    thread_local std::vector<Contour> contours;
    flatten(m_path, tolerance, nullptr, contours);
    Path out;
    for (const Contour& c : contours) out.addPolygon(c.points);
    return out;
}

std::vector<Path> Path::components() const {
    const std::vector<QPainterPath> parts = subpaths(qt());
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
        out[static_cast<std::size_t>(owner)].edit().addPath(parts[i]);
    }
    return out;
}

std::string Path::dump() const {
    std::ostringstream s;
    s.precision(6);
    auto pt = [&](const QPainterPath::Element& e) { s << e.x << ',' << e.y; };
    const QPainterPath& path = qt();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (i > 0) s << ' ';
        switch (e.type) {
            case QPainterPath::MoveToElement: s << "M "; pt(e); break;
            case QPainterPath::LineToElement: s << "L "; pt(e); break;
            case QPainterPath::CurveToElement:
                s << "C ";
                pt(e);
                if (i + 2 < path.elementCount()) {
                    s << ' ';
                    pt(path.elementAt(i + 1));
                    s << ' ';
                    pt(path.elementAt(i + 2));
                    i += 2;
                }
                break;
            case QPainterPath::CurveToDataElement: break;
        }
    }
    return s.str();
}

// Half the integral of x dy - y dx round each contour: a line adds half the cross product of
// its ends, a cubic the closed form of the integral along it (a twentieth of a weighted sum of
// the cross products of its control points).
double exactArea(const Path& path) {
    auto cross = [](double ax, double ay, double bx, double by) { return ax * by - bx * ay; };
    double twice = 0;
    if (const PolygonSet* set = path.polygons()) return set->twiceArea * 0.5;  // summed as it was built
    const QPainterPath& q = path.qt();
    const int n = q.elementCount();
    double startX = 0, startY = 0, lastX = 0, lastY = 0;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = q.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                twice += cross(lastX, lastY, startX, startY);
                startX = lastX = e.x;
                startY = lastY = e.y;
                break;
            case QPainterPath::LineToElement:
                twice += cross(lastX, lastY, e.x, e.y);
                lastX = e.x;
                lastY = e.y;
                break;
            case QPainterPath::CurveToElement: {
                if (i + 2 >= n) break;
                const QPainterPath::Element &c2 = q.elementAt(i + 1), &end = q.elementAt(i + 2);
                const double x0 = lastX, y0 = lastY, x1 = e.x, y1 = e.y, x2 = c2.x, y2 = c2.y, x3 = end.x, y3 = end.y;
                twice += (6 * cross(x0, y0, x1, y1) + 3 * cross(x0, y0, x2, y2) + cross(x0, y0, x3, y3) +
                          3 * cross(x1, y1, x2, y2) + 3 * cross(x1, y1, x3, y3) + 6 * cross(x2, y2, x3, y3)) /
                         10;
                lastX = x3;
                lastY = y3;
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;
        }
    }
    twice += cross(lastX, lastY, startX, startY);
    return twice * 0.5;
}

}  // namespace quillbox
