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

// The n points without those that are not finite or repeat the one before (as QPainterPath's
// lineTo leaves them out), into out; returns how many are left. out may be pts.
inline std::size_t usablePoints(const Point* pts, std::size_t n, Point* out) {
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = pts[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (m > 0 && QPointF(out[m - 1].x, out[m - 1].y) == QPointF(p.x, p.y)) continue;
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
