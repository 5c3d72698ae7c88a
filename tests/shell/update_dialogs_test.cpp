// The update alerts on the offscreen platform: every text from the feed is shown as plain
// text, never as markup, and the alerts come to the front and take the keyboard.
#include "shell/qt/update_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "shell/qt_app.h"

namespace quillbox {
namespace {

const UpdateAlert offer{"发现新版本 QUILLBOX 1.2<i>beta</i>",
                        "当前版本 1.0。更新后会自动重新打开，保留宠物和设置。\n\n"
                        "<b>更快</b> <a href=\"https://elsewhere.example/\">climbing</a><br>&amp;",
                        {"更新并重新打开", "稍后"}};

QMessageBox* shownBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// The labels' texts, and whether every label shows plain text.
struct Labels {
    QStringList texts;
    bool plain = true;
};
Labels labelsOf(QWidget& window) {
    Labels found;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        found.texts << label->text();
        found.plain = found.plain && label->textFormat() == Qt::PlainText;
    }
    return found;
}

TEST(UpdateDialogs, TheOfferShowsFeedTextsAsPlainTextAndComesToTheFront) {
    test::qtApp();
    auto ui = shell::qtUpdateUi();
    Labels labels;
    bool active = false;
    int answer = -2;
    // Looks once the alert has had time to come forward (at most two seconds), then declines.
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = shownBox();
        if (!box || (!box->isActiveWindow() && clock.elapsed() < 2000)) return;
        poll.stop();
        labels = labelsOf(*box);
        active = box->isActiveWindow();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("稍后")) b->click();
    });
    poll.start(20);
    ui->ask(offer, [&](int a) { answer = a; });
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(labels.plain) << labels.texts.join("|").toStdString();
    EXPECT_TRUE(labels.texts.contains(QString::fromStdString(offer.message)));
    EXPECT_TRUE(labels.texts.contains(QString::fromStdString(offer.informative)));
    EXPECT_TRUE(active) << "the offer takes the keyboard";
}

TEST(UpdateDialogs, TheProgressWindowIsInFrontAndKey) {
    test::qtApp();
    auto ui = shell::qtUpdateUi();
    ui->showProgress({"正在下载并验证更新…", "完成后 QUILLBOX 会重新打开。<b>x</b>", {"更新中"}});
    QMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->isActiveWindow());
    EXPECT_TRUE(labelsOf(*box).plain);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_FALSE(box->buttons().front()->isEnabled());
    ui->hideProgress();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownBox(), nullptr);
}

}  // namespace
}  // namespace quillbox
