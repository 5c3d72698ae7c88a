/*
 * Builds a modal message box whose optional parts stay hidden until they are filled and whose
 * buttons are collected first and placed later in one row. Each button stores its own response
 * before closing the dialog, and run() returns the stored number. Buttons must be added before
 * prepare() or run(), because the row is built a single time.
 */
#include "shell/qt/alert.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QScreen>
#include <QTimer>

#include "platform/desktop_scale.h"

namespace quillbox {

Alert::Alert(QWidget* parent)
    : QDialog(parent),
      m_icon(new QLabel(this)),
      m_message(new QLabel(this)),
      m_informative(new QLabel(this)),
      m_picture(new QLabel(this)) {
    setWindowTitle(QStringLiteral("QUILLBOX"));
    setModal(true);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    for (QLabel* label : {m_message, m_informative}) {
        label->setWordWrap(true);
        // Plain text keeps markup in a message from being interpreted: "<b>" appears as typed.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Wide enough that a sentence or a reader's message reads on one or two lines.
        label->setMinimumWidth(300);
    }
    m_icon->hide();
    m_picture->hide();
    m_informative->hide();

    auto* text = new QVBoxLayout;
    text->addWidget(m_message);
    text->addWidget(m_informative);
    text->addWidget(m_picture);
    auto* top = new QHBoxLayout;
    top->addWidget(m_icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addStretch();
}

void Alert::setWarning(bool warning) {
    if (!warning) {
        m_icon->hide();
        return;
    }
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    m_icon->show();
}

void Alert::setMessage(const QString& text) { m_message->setText(text); }

void Alert::setInformative(const QString& text) {
    m_informative->setText(text);
    m_informative->setVisible(!text.isEmpty());
}

void Alert::setPicture(const QImage& image) {
    // At the desktop's scale, as Qt sizes the alert's text by the same resolution.
    const double k = platform::desktopScale(screen()->logicalDotsPerInch());
    QPixmap picture = QPixmap::fromImage(image);
    // Ratio and label size change together so that the picture fills the label exactly. An image
    // 200 pixels wide at ratio 2 is 100 points wide; with k = 1.5 the label becomes 150 wide and
    // the ratio 1.33, and 200 / 1.33 is 150 again.
    picture.setDevicePixelRatio(image.devicePixelRatio() / k);
    m_picture->setPixmap(picture);
    m_picture->setFixedSize((image.deviceIndependentSize() * k).toSize());
    m_picture->show();
}

void Alert::addButton(const QString& title) {
    auto* button = new QPushButton(title, this);
    // Taken before the button joins the list, so the first gets 1000 and the second 1001.
    const int response = firstButton + static_cast<int>(m_buttons.size());
    connect(button, &QPushButton::clicked, this, [this, response] {
        m_response = response;
        accept();
    });
    m_buttons.push_back(button);
}

void Alert::layOut() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The first button rightmost, the others to its left in order.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) row->addWidget(*it);
    // The cast relies on the constructor having installed a QVBoxLayout as the dialog's layout;
    // the two must change together.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    if (!m_buttons.empty()) {
        // Push buttons in a dialog are auto-default from the start, which would let whichever has
        // the focus take Return from the first button.
        for (QPushButton* b : m_buttons) b->setAutoDefault(false);
        m_buttons.front()->setDefault(true);
        m_buttons.front()->setFocus();
    }
}

void Alert::prepare() {
    if (m_laidOut) return;
    // An alert without buttons gets one here, so there is something to press and a first button
    // for cancelResponse() to stand for.
    if (m_buttons.empty()) addButton(QStringLiteral("好"));
    layOut();
    m_laidOut = true;
}

int Alert::run() {
    prepare();
    // Set afresh for each run, so that the response of an earlier run cannot be returned.
    m_response = cancelResponse();
    // The pet's own windows never take the keyboard, so the alert asks for it once shown.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
    exec();
    return m_response;
}

int Alert::cancelResponse() const {
    // The button is found by its exact title: as the second one added it gives 1001.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->text() == QStringLiteral("取消")) return firstButton + static_cast<int>(i);
    return firstButton;
}

void Alert::reject() {
    // Escape and closing the window both arrive here, so the response is stored before the base
    // class ends the dialog.
    m_response = cancelResponse();
    QDialog::reject();
}

QStringList Alert::buttonTitles() const {
    QStringList titles;
    for (QPushButton* b : m_buttons) titles << b->text();
    return titles;
}

QPushButton* Alert::button(int index) const {
    return index >= 0 && index < static_cast<int>(m_buttons.size()) ? m_buttons[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace quillbox
