/*
 * Drives the palette with real Qt mouse events and checks where it opens, what it draws and which
 * choice it reports. Clock, pointer, reduced motion and screen scale are fields of the fixture
 * that the palette reads through callbacks, so a test changes a field, then presents or steps the
 * palette and looks at its image, input mode or model. Picked tags come back through the
 * constructor's callback and collect in one list. Each test presents the palette before it clicks
 * or reads an image.
 */
#include "shell/qt/play_palette.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <vector>

#include "shell/qt_app.h"

namespace quillbox::shell {
namespace {

using Input = platform::FloatingPanel::Input;

class PlayPaletteTest : public ::testing::Test {
protected:
    // Set while the fixture is constructed, so the application exists before a test builds its
    // first widget.
    QApplication& app = test::qtApp();

    PaletteEnvironment environment() {
        // The callbacks capture this and read the fields at each call, so changes made after the
        // palette is built still count. The mapping's rectangle is in pixels: at scale 2 it is
        // 2560 by 1600, still 1280 by 800 points.
        return PaletteEnvironment{
            [this] { return now; },
            [this] { return pointer; },
            [this] { return reduced; },
            [this] { return platform::ScreenMapping(Rect(0, 0, 1280 * scale, 800 * scale), scale); },
        };
    }

    // A global point at a point of the palette's own frame.
    Point global(const PlayPalette& p, Point local) const {
        // Local y runs down and global y runs up. With the frame's top at 179 + 139 = 318, local
        // (39, 88) becomes global (620, 230).
        return {p.frame().minX() + local.x, p.frame().maxY() - local.y};
    }

    // Both events are delivered before this returns, so results can be checked at once. Different
    // points make a press that is dragged away.
    void click(PlayPalette& p, QPointF at, QPointF releaseAt) {
        QMouseEvent press(QEvent::MouseButtonPress, at, p.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&p, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, releaseAt, p.mapToGlobal(releaseAt), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&p, &release);
    }

    double now = 50;
    // Far off the screen, so no circle is warm until a test moves the pointer.
    Point pointer{-5000, -5000};
    bool reduced = false;
    double scale = 1;  // pixels a point
    std::vector<int> picks;
    const Rect screen{0, 0, 1280, 800};
    const Rect petPanel{600, 60, 160, 160};
};

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST_F(PlayPaletteTest, OpensAboveThePetAndAnimates) {
    PlayPalette p(environment(), [this](int tag) { picks.push_back(tag); });
    EXPECT_FALSE(p.shown());
    p.present(petPanel, screen);
    EXPECT_TRUE(p.shown());
    EXPECT_TRUE(p.isVisible());
    // Global (581, 179) with y up is root (581, 800 - 179 - 139).
    EXPECT_EQ(p.geometry(), QRect(581, 482, 198, 139));
    EXPECT_EQ(p.input(), Input::none);
    // Nothing is revealed at the first step.
    EXPECT_EQ(alphaAt(p.image(), 99, 61), 0);

    now += 0.4;
    p.step();
    const QImage shown = p.image();
    for (const QPoint c : {QPoint(39, 88), QPoint(99, 61), QPoint(159, 88)}) EXPECT_EQ(alphaAt(shown, c.x(), c.y()), 255);

    // The pointer on a circle: the palette takes clicks, and the label shows once warm.
    pointer = global(p, {39, 88});
    now += 0.2;
    p.step();
    EXPECT_EQ(p.input(), Input::full);
    EXPECT_EQ(p.model().choices()[0].warmth, 1);
    EXPECT_NE(p.image(), shown);
    pointer = {-5000, -5000};
    now += 0.2;
    p.step();
    EXPECT_EQ(p.input(), Input::none);
}

TEST_F(PlayPaletteTest, AClickOnACircleClosesThePaletteAndPicks) {
    PlayPalette p(environment(), [this](int tag) { picks.push_back(tag); });
    reduced = true;
    p.present(petPanel, screen);
    // Reduced motion: everything shows from the first step.
    EXPECT_EQ(alphaAt(p.image(), 99, 61), 255);

    // Inside the frame but off the circle, then a press that leaves the circle.
    click(p, QPointF(64, 3), QPointF(64, 3));
    click(p, QPointF(99, 61), QPointF(99, 120));
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(p.shown());
    EXPECT_FALSE(p.model().choices()[1].pressed);

    // Released one pixel away, still on the middle circle, whose tag is 1.
    click(p, QPointF(99, 61), QPointF(100, 62));
    EXPECT_EQ(picks, std::vector<int>{1});
    EXPECT_FALSE(p.shown());
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.input(), Input::none);
}

TEST_F(PlayPaletteTest, AtTwoPixelsAPointItIsDrawnAndHitInPoints) {
    scale = 2;
    PlayPalette p(environment(), [this](int tag) { picks.push_back(tag); });
    reduced = true;
    p.present(petPanel, screen);
    EXPECT_EQ(p.geometry(), QRect(1162, 964, 396, 278));
    EXPECT_EQ(p.image().size(), QSize(396, 278));
    // The circles' centres, at twice their points; a press off a circle passes.
    for (const QPoint c : {QPoint(78, 176), QPoint(198, 122), QPoint(318, 176)}) EXPECT_EQ(alphaAt(p.image(), c.x(), c.y()), 255);
    click(p, QPointF(128, 6), QPointF(128, 6));
    EXPECT_TRUE(picks.empty());
    // This is (159, 88) in points, the third circle. Taken as points unscaled, it would lie
    // outside the 198 by 139 frame.
    click(p, QPointF(318, 176), QPointF(319, 177));
    EXPECT_EQ(picks, std::vector<int>{2});
}

TEST_F(PlayPaletteTest, OpensBelowNearTheTopAndRelabelsOnlyForANewPlaybook) {
    PlayPalette p(environment(), [this](int tag) { picks.push_back(tag); });
    reduced = true;
    // The pet's top edge is at 640 + 160 = 800, the top of the screen, which leaves no room above
    // it.
    p.present(Rect(600, 640, 160, 160), screen);
    EXPECT_FALSE(p.model().arc().above);
    // Mirrored: the middle choice lowest.
    for (const QPoint c : {QPoint(39, 51), QPoint(99, 78), QPoint(159, 51)}) EXPECT_EQ(alphaAt(p.image(), c.x(), c.y()), 255);

    const QString cat = p.accessibleDescription();
    EXPECT_EQ(cat, "放小鱼 抛毛线球 泡泡");
    const QImage before = p.image();
    p.setBook(PetSkin::Playbook(PetSkin::Species::cat));
    EXPECT_EQ(p.image(), before);
    p.setBook(PetSkin::Playbook(PetSkin::Species::monkey));
    EXPECT_EQ(p.accessibleDescription(), "放香蕉 抛栗子 接树叶");
    EXPECT_NE(p.image(), before);
}

}  // namespace
}  // namespace quillbox::shell
