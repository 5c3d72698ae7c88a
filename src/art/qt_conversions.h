// Conversions between the drawing layer's own types and QtGui's, shared by the path and the
// canvas sources and used nowhere else.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include <cmath>
#include <cstddef>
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

// Appends the closed polygon through n points as lineTo and closeSubpath would, in one go:
// QPainterPath::lineTo checks, compares and flags the path at every point, which costs more
// than the point itself on outlines of hundreds. Points that are not finite or repeat the one
// before are left out, as lineTo leaves them.
inline void addClosedPolygon(QPainterPath& path, const Point* pts, std::size_t n) {
    thread_local QPolygonF buffer;
    buffer.resize(static_cast<qsizetype>(n));
    QPointF* out = buffer.data();
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = pts[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (m > 0 && out[m - 1] == QPointF(p.x, p.y)) continue;
        out[m++] = QPointF(p.x, p.y);
    }
    if (m == 0) return;
    if (m < 5) {
        path.moveTo(out[0]);
        for (std::size_t i = 1; i < m; ++i) path.lineTo(out[i]);
    } else {
        // The last point goes by lineTo, which leaves the path's flags as it would have.
        buffer.resize(static_cast<qsizetype>(m - 1));
        path.addPolygon(buffer);
        path.lineTo(out[m - 1]);
    }
    path.closeSubpath();
}

}  // namespace quillbox::qt
