#include "platform/floating_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

using namespace quillbox;
using namespace quillbox::platform;

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "floating_panel_test";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

}  // namespace

TEST(FloatingPanel, PlacesItsFrameOnWholePixels) {
    application();
    const ScreenMapping map(Rect(0, 0, 1280, 800));
    FloatingPanel panel;
    panel.setFrame(Rect(763, 67, 160, 160), map);
    EXPECT_EQ(panel.geometry(), QRect(763, 573, 160, 160));
    panel.setFrame(Rect(100.5, 20.25, 160, 160), map);
    EXPECT_EQ(panel.geometry(), QRect(101, 620, 160, 160));
    // Left of the primary screen, halves round away from zero; the size stays.
    panel.setFrame(Rect(-20.5, 0, 35.84, 35.84), map);
    EXPECT_EQ(panel.geometry(), QRect(-21, 764, 36, 36));
    panel.setFrame(Rect(-20.4, 0, 35.5, 35.5), map);
    EXPECT_EQ(panel.geometry(), QRect(-20, 765, 36, 36));
}

TEST(FloatingPanel, KeepsItsOwnCopyAndFollowsEachNewPicture) {
    application();
    FloatingPanel panel;
    panel.resize(40, 40);
    QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
    // Painted through a painter that stays open, as the pet's bitmap is.
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    auto paint = [&](std::initializer_list<QRect> boxes) {
        painter.fillRect(picture.rect(), Qt::transparent);
        for (const QRect& box : boxes) painter.fillRect(box, QColor(200, 30, 30, 255));
    };
    struct Step {
        std::initializer_list<QRect> boxes;
    };
    // Large, then smaller elsewhere (what was painted before must go), then empty, then a
    // box in a corner; told where the picture is painted, or not.
    for (const bool told : {false, true}) {
        for (const Step& step : {Step{{QRect(2, 2, 30, 30)}}, Step{{QRect(20, 25, 5, 5), QRect(1, 1, 2, 2)}},
                                 Step{{}}, Step{{QRect(35, 0, 5, 40)}}, Step{{QRect(3, 30, 4, 4)}}}) {
            paint(step.boxes);
            QRect painted;
            for (const QRect& box : step.boxes) painted |= box;
            if (told) {
                panel.setImage(picture, painted);
            } else {
                panel.setImage(picture);
            }
            EXPECT_EQ(panel.image(), picture);
        }
    }
    // Later painting into the caller's picture does not reach the panel.
    painter.fillRect(QRect(0, 0, 10, 10), Qt::white);
    EXPECT_NE(panel.image(), picture);
}
