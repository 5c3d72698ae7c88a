// Conversions between the drawing layer's own types and QtGui's, shared by the path and the
// canvas sources and used nowhere else.
#pragma once

#include <QPainterPath>
#include <QPointF>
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

}  // namespace quillbox::qt
