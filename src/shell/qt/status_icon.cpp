/*
 * Draws a paw from vector paths in a 24-unit square and scales the painter to the wanted side, so
 * that pawIcon() gets a fresh drawing for each size instead of a resampled one.
 */
#include "shell/qt/status_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillbox::shell {

QImage pawImage(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At side 48 the factor is 2, so the rim's 1.4 units become 2.8 pixels.
    p.scale(side / 24.0, side / 24.0);
    QPainterPath shape;
    // Four toes over a pad.
    shape.addEllipse(QRectF(3.0, 7.5, 4.2, 5.4));
    shape.addEllipse(QRectF(7.2, 3.2, 4.2, 5.6));
    shape.addEllipse(QRectF(12.6, 3.2, 4.2, 5.6));
    shape.addEllipse(QRectF(16.8, 7.5, 4.2, 5.4));
    QPainterPath pad;
    pad.moveTo(12, 10.6);
    pad.cubicTo(15.6, 10.6, 19.2, 15.4, 19.2, 18.0);
    pad.cubicTo(19.2, 20.6, 16.6, 21.2, 12, 20.0);
    pad.cubicTo(7.4, 21.2, 4.8, 20.6, 4.8, 18.0);
    pad.cubicTo(4.8, 15.4, 8.4, 10.6, 12, 10.6);
    shape.addPath(pad);
    shape.setFillRule(Qt::WindingFill);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.4));
    p.setBrush(QColor(40, 36, 34));
    p.drawPath(shape);
    p.end();
    return image;
}

QIcon pawIcon() {
    QIcon icon;
    // Unlike the image, a QPixmap needs a running GUI application.
    for (int side : {16, 22, 24, 32, 48}) icon.addPixmap(QPixmap::fromImage(pawImage(side)));
    return icon;
}

}  // namespace quillbox::shell
