// Conversions between the drawing layer's own types and QtGui's, shared by the path and the
// canvas sources and used nowhere else.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include <cmath>
#include <cstddef>
#include <vector>
#include <QTransform>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "art/transform.h"
#include "model/geometry.h"

namespace quillbox::qt {

inline QPointF toQ(Point p) { return {p.x, p.y}; }
inline Point fromQ(QPointF p) { return {p.x(), p.y()}; }
inline QTransform toQ(const Transform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

inline QPainterPath winding(QPainterPath p) {
    p.setFillRule(Qt::WindingFill);
    return p;
}

// Whether a point can go into a path: both coordinates finite.
inline bool finitePoint(const Point& p) {
#if defined(__SSE2__)
    // Finite exactly where p - p is zero: infinities and NaNs give NaN.
    const __m128d v = _mm_loadu_pd(&p.x);
    return _mm_movemask_pd(_mm_cmpeq_pd(_mm_sub_pd(v, v), _mm_setzero_pd())) == 3;
#else
    return std::isfinite(p.x) && std::isfinite(p.y);
#endif
}

// Whether two finite points are one as QPointF's operator== tells (and QPainterPath's lineTo
// leaves the second out): coordinates within a relative 1e-12 of each other, or within 1e-12
// where either is zero. With SSE2 its arithmetic on both coordinates at once, without a branch
// for each test: outlines of hundreds of corners pass through here at every fill.
inline bool samePoint(const Point& a, const Point& b) {
#if defined(__SSE2__)
    const __m128d p = _mm_loadu_pd(&a.x), q = _mm_loadu_pd(&b.x);
    const __m128d sign = _mm_set1_pd(-0.0), zero = _mm_setzero_pd();
    const __m128d d = _mm_andnot_pd(sign, _mm_sub_pd(p, q));
    const __m128d smaller = _mm_min_pd(_mm_andnot_pd(sign, p), _mm_andnot_pd(sign, q));
    const __m128d eitherZero = _mm_or_pd(_mm_cmpeq_pd(p, zero), _mm_cmpeq_pd(q, zero));
    const __m128d nearZero = _mm_cmple_pd(d, _mm_set1_pd(0.000000000001));
    const __m128d near = _mm_cmple_pd(_mm_mul_pd(d, _mm_set1_pd(1000000000000.)), smaller);
    const __m128d equal = _mm_or_pd(_mm_and_pd(eitherZero, nearZero), _mm_andnot_pd(eitherZero, near));
    return _mm_movemask_pd(equal) == 3;
#else
    return QPointF(a.x, a.y) == QPointF(b.x, b.y);
#endif
}

// The n points without those that are not finite or repeat the one before (as QPainterPath's
// lineTo leaves them out), into out; returns how many are left. out may be pts.
inline std::size_t usablePoints(const Point* pts, std::size_t n, Point* out) {
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = pts[i];
        if (!finitePoint(p)) continue;
        if (m > 0 && samePoint(out[m - 1], p)) continue;
        out[m++] = p;
    }
    return m;
}

// Appends the closed polygon through n usable points (see usablePoints) as lineTo and
// closeSubpath would, in one go: QPainterPath::lineTo checks, compares and flags the path at
// every point, which costs more than the point itself on outlines of hundreds.
inline void addUsablePolygon(QPainterPath& path, const Point* pts, std::size_t m) {
    if (m == 0) return;
    if (m < 5) {
        path.moveTo(toQ(pts[0]));
        for (std::size_t i = 1; i < m; ++i) path.lineTo(toQ(pts[i]));
    } else {
        // The last point goes by lineTo, which leaves the path's flags as it would have.
        thread_local QPolygonF buffer;
        buffer.resize(static_cast<qsizetype>(m - 1));
        QPointF* out = buffer.data();
        for (std::size_t i = 0; i + 1 < m; ++i) out[i] = toQ(pts[i]);
        path.addPolygon(buffer);
        path.lineTo(toQ(pts[m - 1]));
    }
    path.closeSubpath();
}

// Appends the closed polygon through n points, leaving out those that are not finite or repeat
// the one before, as lineTo and closeSubpath would add it.
inline void addClosedPolygon(QPainterPath& path, const Point* pts, std::size_t n) {
    thread_local std::vector<Point> buffer;
    buffer.resize(n);
    addUsablePolygon(path, buffer.data(), usablePoints(pts, n, buffer.data()));
}

}  // namespace quillbox::qt
