// The management alerts on the offscreen platform: button order, and which answer Return,
// Escape and closing the window give.
#include "shell/qt/alert.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "shell/qt_app.h"

namespace quillbox {
namespace {


// sendEvent delivers at once, so the alert has handled the press before this returns and the event
// can live on the stack. No release follows, so the press alone has to give the answer.
void key(QWidget* target, int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// The response when `act` runs once the alert is shown.
int answer(const QStringList& buttons, const std::function<void(Alert&)>& act) {
    test::qtApp();
    Alert alert;
    alert.setMessage(QStringLiteral("message"));
    for (const QString& b : buttons) alert.addButton(b);
    // The zero timer is queued before run() and fires once run() processes events, so `act` meets
    // a running alert. The captured references stay valid because `alert` and `act` both outlive
    // run().
    QTimer::singleShot(0, &alert, [&] { act(alert); });
    return alert.run();
}

TEST(Alert, ReturnTakesTheFirstButtonAndEscapeOrClosingTheCancelButton) {
    // 取消 stands second in one list and first in the other, so the cases tell the cancel button
    // from a fixed position: closing gives 1001 for `confirm` but 1000 for `removal`.
    const QStringList confirm{QStringLiteral("导入并使用"), QStringLiteral("取消")};
    const QStringList removal{QStringLiteral("取消"), QStringLiteral("移除")};
    struct Case { QStringList buttons; std::function<void(Alert&)> act; int response; const char* why; };
    // Responses count up from 1000 in the order the buttons were added, so button(1) answers 1001.
    // A lone button also answers Escape, although it is not titled 取消.
    const Case cases[] = {
        {confirm, [](Alert& a) { key(&a, Qt::Key_Return); }, 1000, "Return accepts an import"},
        {confirm, [](Alert& a) { key(&a, Qt::Key_Escape); }, 1001, "Escape cancels it"},
        {confirm, [](Alert& a) { a.close(); }, 1001, "so does closing the window"},
        {confirm, [](Alert& a) { a.button(1)->click(); }, 1001, "the second button"},
        {removal, [](Alert& a) { key(&a, Qt::Key_Return); }, 1000, "Return cancels a removal"},
        {removal, [](Alert& a) { a.close(); }, 1000, "closing too"},
        {removal, [](Alert& a) { a.button(1)->click(); }, 1001, "only 移除 removes"},
        {{QStringLiteral("好")}, [](Alert& a) { key(&a, Qt::Key_Escape); }, 1000, "a single button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(answer(c.buttons, c.act), c.response);
    }
}

TEST(Alert, TheFirstButtonSitsRightmost) {
    test::qtApp();
    Alert alert;
    alert.addButton(QStringLiteral("取消"));
    alert.addButton(QStringLiteral("移除"));
    // Positions are compared while the alert runs, when its layout has placed the buttons. close()
    // then lets run() return; without it the test would wait for an answer.
    QTimer::singleShot(0, &alert, [&] {
        EXPECT_GT(alert.button(0)->geometry().x(), alert.button(1)->geometry().x());
        EXPECT_TRUE(alert.button(0)->isDefault());
        alert.close();
    });
    alert.run();
    EXPECT_EQ(alert.buttonTitles(), (QStringList{QStringLiteral("取消"), QStringLiteral("移除")}));
}

TEST(Alert, APictureIsShownAtItsSizeInPoints) {
    test::qtApp();
    Alert alert;
    QImage image(720, 336, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    alert.setPicture(image);
    // The alert is never run here, so the label must have its size as soon as setPicture returns:
    // 720 by 336 pixels at a ratio of 2 make 360 by 168 points.
    const auto labels = alert.findChildren<QLabel*>();
    const bool found = std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->size() == QSize(360, 168); });
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace quillbox
