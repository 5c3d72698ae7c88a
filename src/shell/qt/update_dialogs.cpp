#include "shell/qt/update_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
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

class QtUpdateUi final : public UpdateUi {
public:
    void ask(const UpdateAlert& alert, std::function<void(int)> answer) override {
        QMessageBox box;
        box.setText(QString::fromStdString(alert.message));
        box.setInformativeText(QString::fromStdString(alert.informative));
        box.setTextFormat(Qt::PlainText);
        std::vector<QPushButton*> buttons;
        for (const std::string& title : alert.buttons)
            buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
        if (!buttons.empty()) box.setDefaultButton(buttons.front());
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
        progress_->setText(QString::fromStdString(alert.message));
        progress_->setInformativeText(QString::fromStdString(alert.informative));
        progress_->setStandardButtons(QMessageBox::NoButton);
        if (!alert.buttons.empty()) {
            auto* button = progress_->addButton(QString::fromStdString(alert.buttons.front()), QMessageBox::AcceptRole);
            button->setEnabled(false);
        }
        progress_->show();
        progress_->raise();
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
