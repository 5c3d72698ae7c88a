#include "shell/qt/update_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace quillbox::shell {

namespace {

class QtMainLoop final : public MainLoop {
public:
    void after(double seconds, std::function<void()> task) override {
        const int ms = std::max(0, static_cast<int>(seconds * 1000 + 0.5));
        // Hops to the main thread first; the timer is then made there.
        QMetaObject::invokeMethod(
            qApp, [ms, task = std::move(task)]() mutable { QTimer::singleShot(ms, qApp, std::move(task)); },
            Qt::QueuedConnection);
    }
};

// Every text of an update alert may come from the feed (versions, release notes): all of
// it is shown as plain text, never as markup. A message box shows its informative text in
// a label of its own, which does not follow setTextFormat.
void setTexts(QMessageBox& box, const UpdateAlert& alert) {
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(alert.message));
    box.setInformativeText(QString::fromStdString(alert.informative));
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

// The pet's own windows never take the keyboard: an alert comes to the front and asks for
// it once shown, so that no focus-stealing guard leaves it behind other windows.
void bringForward(QWidget& window) {
    window.raise();
    window.activateWindow();
}

class QtUpdateUi final : public UpdateUi {
public:
    void ask(const UpdateAlert& alert, std::function<void(int)> answer) override {
        QMessageBox box;
        setTexts(box, alert);
        std::vector<QPushButton*> buttons;
        for (const std::string& title : alert.buttons)
            buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
        if (!buttons.empty()) box.setDefaultButton(buttons.front());
        QTimer::singleShot(0, &box, [&box] { bringForward(box); });
        box.exec();
        int clicked = -1;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i]) clicked = static_cast<int>(i);
        if (answer) answer(clicked);
    }

    void showProgress(const UpdateAlert& alert) override {
        if (!progress_) {
            progress_ = new QMessageBox;
            progress_->setWindowFlag(Qt::WindowCloseButtonHint, false);
        }
        setTexts(*progress_, alert);
        progress_->setStandardButtons(QMessageBox::NoButton);
        if (!alert.buttons.empty()) {
            auto* button = progress_->addButton(QString::fromStdString(alert.buttons.front()), QMessageBox::AcceptRole);
            button->setEnabled(false);
        }
        progress_->show();
        bringForward(*progress_);
    }

    void hideProgress() override {
        if (progress_) progress_->deleteLater();
        progress_ = nullptr;
    }

    void openUrl(const std::string& url) override { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

    void terminate() override { QCoreApplication::quit(); }

private:
    QPointer<QMessageBox> progress_;
};

}  // namespace

std::shared_ptr<MainLoop> qtMainLoop() { return std::make_shared<QtMainLoop>(); }
std::shared_ptr<UpdateUi> qtUpdateUi() { return std::make_shared<QtUpdateUi>(); }

}  // namespace quillbox::shell
