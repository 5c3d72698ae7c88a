// Draws the rig skeletons of a set of poses into rig_sheet.png in the build folder, so a person
// can check that shapes are continuous, mirrored correctly and free of spikes. Qt is used only
// here, to paint and write the picture; the rig itself knows nothing of it.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "rig/rig.h"

using namespace quillbox;

namespace {

struct Entry {
    std::string label;
    Pose pose;
    // These stand in for a skin: they go straight to the rig, which is built here from plain
    // numbers and flags.
    bool monkey = false;
    bool dog = false;
};

std::vector<Entry> poses() {
    const double pi = std::numbers::pi;
    std::vector<Entry> list;
    // Time is 1 because at 0 the breathing is exactly zero and would not show in the picture.
    list.push_back({"idle t=1", Pose{.t = 1}});
    list.push_back({"sit", Pose{.t = 1, .seated = 1}});
    for (double facing : {-1.0, 1.0}) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Four quarters of a stride for each facing, so the left and right rows can be
            // compared as mirror images. No motion chain runs here, so tailLag is set to the
            // facing by hand; its default of -1 would leave a right-facing pet with its tail on
            // the wrong side.
            list.push_back({std::string("walk ") + (facing < 0 ? "left " : "right ") + std::to_string(quarter) + "/4",
                            Pose{.t = 1, .stride = quarter * pi / 2, .walk = 1, .turn = facing, .tailLag = facing}});
        }
    }
    list.push_back({"lie (front)", Pose{.t = 1, .turn = 0, .lie = 1, .tailLag = 0}});
    list.push_back({"curl", Pose{.t = 1, .nap = 1, .curlUp = 1}});
    list.push_back({"roll", Pose{.t = 1, .roll = 1, .rollHip = 1, .fold = 1, .rollTail = 1}});
    list.push_back({"leap", Pose{.t = 1, .air = 1, .pitch = -0.3}});
    list.push_back({"wall", Pose{.t = 1, .stride = 1, .walk = 1, .wall = 1}});
    list.push_back({"fall", Pose{.t = 1, .fall = 1, .swing = 0.5}});
    list.push_back({"whirl", Pose{.t = 1, .whirl = 2.2, .whirlWeight = 1}});
    list.push_back({"stretch", Pose{.t = 1, .stretchPhase = 0.5, .stretch = 1}});
    list.push_back({"typing", Pose{.t = 1, .alert = 1, .typing = 1, .typeLeft = 1}});
    list.push_back({"monkey pounce", Pose{.t = 1, .pounce = 1, .swat = 0.5, .swatPhase = 0.4}, true});
    list.push_back({"dog leap right", Pose{.t = 1, .turn = 1, .air = 1, .pitch = 0.2, .tailLag = 1}, false, true});
    return list;
}

QPointF q(Point p) { return {p.x, p.y}; }

template <std::size_t N>
void polyline(QPainter& painter, const std::array<Point, N>& points, QColor color, double width) {
    // Straight segments join the points, so a spike or two swapped points stay visible where a
    // smooth curve could hide them.
    QPainterPath path(q(points[0]));
    for (std::size_t i = 1; i < N; ++i) path.lineTo(q(points[i]));
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A dot drawn earlier leaves its brush set, and drawPath would fill the outline with it.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void dot(QPainter& painter, Point p, QColor color, double radius) {
    // No outline, so the radius is exact. The pen and brush stay changed afterwards, and callers
    // set their own before the next shape.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(q(p), radius, radius);
}

void drawRig(QPainter& painter, const Rig& rig) {
    const Drawing& f = rig.form;
    // The ground line at 184 and the centre line go first, so the skeleton is painted over them.
    painter.setPen(QPen(QColor(200, 200, 200), 0.6));
    painter.drawLine(QPointF(-100, 184), QPointF(100, 184));
    painter.drawLine(QPointF(0, 0), QPointF(0, 200));

    polyline(painter, f.left, QColor(30, 90, 200), 1.4);
    polyline(painter, f.right, QColor(200, 60, 40), 1.4);
    polyline(painter, f.tail, QColor(120, 60, 160), 2);
    dot(painter, f.tail[0], QColor(120, 60, 160), 2);

    // Head: a circle of the head's size and a tick along its tilted x axis.
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(q(f.face), 22 * f.size, 22 * f.size);
    painter.drawLine(q(f.face), q(f.at(-16, 0)));
    dot(painter, f.at(-16, 0), QColor(40, 40, 40), 2);
    dot(painter, f.base, QColor(0, 150, 0), 2.5);

    for (const Leg& leg : rig.legs) {
        const QColor color = leg.rear ? QColor(0, 140, 140) : QColor(220, 130, 0);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(q(leg.root), q(leg.heel));
        painter.drawLine(q(leg.heel), q(leg.toe));
        // The dot grows with the paw's width: a resting hind paw of 13.3 gets a radius of about
        // 4.4.
        dot(painter, leg.toe, color, leg.width / 3);
    }
    dot(painter, rig.hips, QColor(0, 0, 0), 1.8);
    dot(painter, rig.chest, QColor(0, 0, 0), 1.8);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the application object exists, because Qt picks its platform plugin
    // while constructing it. Offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // for the labels' fonts only

    const std::vector<Entry> list = poses();
    constexpr int columns = 5;
    constexpr double scale = 2;
    // Rounds up so that a partly filled last row gets its space: 21 poses in 5 columns need 5
    // rows, an image of 2000 by 2200 pixels.
    const int rows = static_cast<int>((list.size() + columns - 1) / columns);
    QImage image(static_cast<int>(columns * 200 * scale), static_cast<int>(rows * 220 * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 253, 243));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Entry& e = list[i];
        const Rig rig(e.pose, 1, 1, e.monkey, false, e.dog);
        // Each cell moves and scales the painter, and without save and restore these changes would
        // add up from cell to cell.
        painter.save();
        // Moves before scaling, so the offsets are image pixels. Entry 7 lies in column 2 of row 1
        // and starts at (800, 440).
        painter.translate(static_cast<double>(i % columns) * 200 * scale, static_cast<double>(i / columns) * 220 * scale);
        painter.scale(scale, scale);
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(QRectF(4, 200, 192, 18), Qt::AlignCenter, QString::fromStdString(e.label));
        // The rig's x = 0 is the pet's centre line, so it goes to the middle of the 200-point
        // cell. The label is drawn before this because it is placed from the cell's left edge.
        painter.translate(100, 0);
        drawRig(painter, rig);
        painter.restore();
    }
    // Painting has to end before the image is written.
    painter.end();

    const std::string path = argc > 1 ? argv[1] : QUILLBOX_BINARY_DIR "/rig_sheet.png";
    // A failed write returns 1, so a script that runs the tool can notice it.
    if (!image.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
