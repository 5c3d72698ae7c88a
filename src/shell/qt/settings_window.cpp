/*
 * Builds a fixed-size dialog from the point layout in settings_layout, with frames, fonts and
 * symbols multiplied by k_. Data comes in through update(), which turns the state into a
 * SettingsContent and writes it to the widgets. User actions go out through the functions in
 * owner_; the portrait and the description follow when update() is called again. entries_ holds
 * the rows last shown, so that a chooser index can be read back as a pet. An update check takes
 * its own path: showUpdateStatus() feeds status_, and the clearStatus_ timer later empties the
 * line.
 */
#include "shell/qt/settings_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>

#include <cmath>

namespace quillbox::shell {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A frame of the layout, in points, as widget pixels at `k` pixels a point.
QRect frameOf(const Rect& r, double k) {
    // Position and size are rounded separately to whole pixels: at k = 1.25 the chooser's 141, 35,
    // 140, 28 becomes 176, 44, 175, 35.
    return QRect(static_cast<int>(std::lround(r.minX() * k)), static_cast<int>(std::lround(r.minY() * k)),
                 static_cast<int>(std::lround(r.width() * k)), static_cast<int>(std::lround(r.height() * k)));
}

// Stays in points and unrounded, for a painter that is itself scaled by k.
QRectF rectOf(const Rect& r) { return QRectF(r.minX(), r.minY(), r.width(), r.height()); }

QFont systemFont(int points, double k, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    // A pixel size follows k alone, while a point size would also follow the screen's DPI. 13
    // points at k = 1.5 is 19.5, rounded to 20 pixels.
    font.setPixelSize(static_cast<int>(std::lround(points * k)));
    font.setWeight(weight);
    return font;
}

QColor secondary(const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }

// Labels draw with WindowText and buttons with ButtonText, so setting all the text roles lets one
// helper serve both. The palette is a copy, so the change stays with this widget and its children.
void tint(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// The small symbols of the two buttons, drawn in the button's text colour.
// A symbol's square of `side` points, at two pixels a screen pixel.
QPixmap symbolPixmap(int side, double k) {
    const int pixels = static_cast<int>(std::lround(2 * side * k));
    QPixmap pm(pixels, pixels);
    // With this ratio a painter on the pixmap works in points: side 10 at k = 1.5 gives 30 pixels
    // at ratio 3, which is 10 units across.
    pm.setDevicePixelRatio(2 * k);
    return pm;
}

QIcon chevronDown(const QColor& colour, double k) {
    QPixmap pm = symbolPixmap(10, k);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(2.5, 3.8), QPointF(5, 6.3), QPointF(7.5, 3.8)}));
    return QIcon(pm);
}

QIcon circularArrows(const QColor& colour, double k) {
    QPixmap pm = symbolPixmap(11, k);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF ring(1.8, 1.8, 7.4, 7.4);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arcs cover
    // 30 to 180 and 210 to 360 degrees, which leaves two gaps of 30 degrees; the triangles below
    // sit at the starts of the arcs, at 30 and 210.
    p.drawArc(ring, 30 * 16, 150 * 16);
    p.drawArc(ring, 210 * 16, 150 * 16);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(9.8, 3.2), QPointF(8.6, 6.2), QPointF(6.6, 3.8)}));
    p.drawPolygon(QPolygonF({QPointF(1.2, 7.8), QPointF(2.4, 4.8), QPointF(4.4, 7.2)}));
    return QIcon(pm);
}

// The content view: the window background, two rounded cards and the portrait's halo.
class SettingsBackground final : public QWidget {
public:
    SettingsBackground(double k, QWidget* parent) : QWidget(parent), k_(k) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Colours are read from the palette at every paint, so a repaint after a theme change
        // picks up the new ones.
        const QPalette& pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Window));
        // rect() is in pixels, so the window is filled before this scale; from here on coordinates
        // and pen widths are in points.
        p.scale(k_, k_);
        const QPen edge(pal.color(QPalette::Mid), 0.5);
        for (const Rect& card : {settings_layout::firstCard, settings_layout::secondCard}) {
            QPainterPath path;
            path.addRoundedRect(rectOf(card), settings_layout::cardRadius, settings_layout::cardRadius);
            p.fillPath(path, pal.color(QPalette::Base));
            p.strokePath(path, edge);
        }
        // Drawn after the cards, because the halo lies inside the first card and would be covered
        // by its fill. The portrait label is a child widget and so appears above it.
        QColor halo = pal.color(QPalette::Highlight);
        halo.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(rectOf(settings_layout::halo));
    }

private:
    double k_;
};

}  // namespace

// ---- SegmentedControl

SegmentedControl::SegmentedControl(const std::vector<QString>& labels, QWidget* parent) : QWidget(parent) {
    group_.setExclusive(true);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(labels[i]);
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::TabFocus);
        // The button's id is its index in buttons_, so checkedId(), the clicked id and
        // setSelectedSegment() all speak of the same number.
        group_.addButton(b, static_cast<int>(i));
        buttons_.push_back(b);
    }
    // idClicked comes from clicks and not from setChecked(), so a refresh by the program is not
    // reported as a user's choice.
    QObject::connect(&group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (changed_) changed_(id);
    });
}

int SegmentedControl::selectedSegment() const { return group_.checkedId(); }

// An index outside the segments, such as -1, clears the selection.
void SegmentedControl::setSelectedSegment(int segment) {
    const QSignalBlocker blocker(group_);
    if (segment >= 0 && segment < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<std::size_t>(segment)]->setChecked(true);
        return;
    }
    // No segment: an exclusive group keeps one checked, so lift it for the moment.
    group_.setExclusive(false);
    for (QToolButton* b : buttons_) b->setChecked(false);
    group_.setExclusive(true);
}

QAbstractButton* SegmentedControl::segment(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void SegmentedControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Segments of equal width filling the control.
    const int n = static_cast<int>(buttons_.size());
    for (int i = 0; i < n; ++i) {
        // Computing both edges from the full width leaves no gap or overlap when it does not
        // divide evenly: 227 pixels in two segments gives 0 to 113 and 113 to 227.
        const int left = width() * i / n, right = width() * (i + 1) / n;
        buttons_[static_cast<std::size_t>(i)]->setGeometry(left, 0, right - left, height());
    }
}

// ---- SettingsWindow

SettingsWindow::SettingsWindow(Owner owner, const std::optional<std::string>& version, double scale)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), owner_(std::move(owner)),
      k_(scale >= 1 ? scale : 1) {
    // k_ is at least 1 here: a smaller scale, or one that is not a number, was replaced by 1.
    const double k = k_;
    namespace L = settings_layout;
    setWindowTitle("QUILLBOX 设置");
    // Closing only hides the window, so present() can show the same object again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);
    setFixedSize(frameOf(Rect(0, 0, L::content.width, L::content.height), k).size());

    // Parent of all the controls below: they are painted over it, and their layout frames share
    // its origin.
    auto* background = new SettingsBackground(k, this);
    background->setGeometry(frameOf(Rect(0, 0, L::content.width, L::content.height), k));

    const std::string versionText = versionTitle(version);

    // In drawing order.
    portrait_ = new QLabel(background);
    portrait_->setGeometry(frameOf(L::portrait, k));
    portrait_->setAlignment(Qt::AlignCenter);

    chooser_ = new QComboBox(background);
    chooser_->setGeometry(frameOf(L::chooser, k));
    chooser_->setAccessibleName("宠物");
    // activated is sent for a user's choice and not for setCurrentIndex(), so update() does not
    // call back into chose().
    QObject::connect(chooser_, &QComboBox::activated, this, [this](int index) { chose(index); });

    manage_ = new QPushButton("导入与管理", background);
    manage_->setGeometry(frameOf(L::manage, k));
    manage_->setIcon(chevronDown(manage_->palette().color(QPalette::ButtonText), k));
    manage_->setIconSize(frameOf(Rect(0, 0, 10, 10), k).size());
    manage_->setLayoutDirection(Qt::RightToLeft);  // the symbol after the title
    // Buttons in a dialog otherwise become the default while focused, and Return would open the
    // menu instead of pressing the closing button.
    manage_->setAutoDefault(false);
    QObject::connect(manage_, &QPushButton::clicked, this, [this] { openMenu(); });

    auto* sizeCaption = new QLabel("宠物大小", background);
    sizeCaption->setGeometry(frameOf(L::sizeCaption, k));

    sizePicker_ = new SegmentedControl({"小", "大"}, background);
    sizePicker_->setGeometry(frameOf(L::sizePicker, k));
    sizePicker_->setAccessibleName("宠物大小");
    // A segmented control sends its segment and no item; the chooser does the reverse in chose().
    sizePicker_->onChange([this](int segment) {
        if (owner_.changeSetting) owner_.changeSetting(SettingsControl::size, segment, std::nullopt);
    });

    auto* activityCaption = new QLabel("活跃度", background);
    activityCaption->setFont(systemFont(13, k, QFont::Medium));
    activityCaption->setGeometry(frameOf(L::activityCaption, k));

    activityPicker_ = new SegmentedControl({"活跃", "安静"}, background);
    activityPicker_->setGeometry(frameOf(L::activityPicker, k));
    activityPicker_->setAccessibleName("活跃度");
    activityPicker_->onChange([this](int segment) {
        if (owner_.changeSetting) owner_.changeSetting(SettingsControl::activity, segment, std::nullopt);
    });

    descriptionLabel_ = new QLabel("", background);
    descriptionLabel_->setFont(systemFont(12, k, QFont::Normal));
    tint(descriptionLabel_, secondary(this));
    descriptionLabel_->setGeometry(frameOf(L::description, k));

    auto* product = new QLabel("QUILLBOX", background);
    product->setFont(systemFont(12, k, QFont::Medium));
    tint(product, secondary(this));

    versionButton_ = new QPushButton(text(versionText), background);
    versionButton_->setFont(product->font());
    versionButton_->setFlat(true);
    versionButton_->setStyleSheet("QPushButton { border: none; padding: 0 2px; }");
    const QColor accent = palette().color(QPalette::Highlight);
    tint(versionButton_, accent);
    versionButton_->setIcon(circularArrows(accent, k));
    versionButton_->setIconSize(frameOf(Rect(0, 0, 11, 11), k).size());
    versionButton_->setLayoutDirection(Qt::RightToLeft);
    versionButton_->setToolTip("检查更新");
    versionButton_->setAccessibleName(text(versionAccessibleName(versionText)));
    versionButton_->setCursor(Qt::PointingHandCursor);
    versionButton_->setAutoDefault(false);
    versionButton_->setFocusPolicy(Qt::TabFocus);
    QObject::connect(versionButton_, &QPushButton::clicked, this, [this] { checkForUpdates(); });

    updateStatus_ = new QLabel("", background);
    updateStatus_->setFont(systemFont(11, k, QFont::Normal));
    tint(updateStatus_, secondary(this));

    // The size hints depend on text, font, icon and style, so this comes after all of those are
    // set. They are in pixels: 90 at k = 1.5 goes in as 60 points, and frameOf() scales the
    // resulting row back.
    const auto row = L::bottomRow(product->sizeHint().width() / k, versionButton_->sizeHint().width() / k);
    product->setGeometry(frameOf(row.product, k));
    versionButton_->setGeometry(frameOf(row.version, k));
    updateStatus_->setGeometry(frameOf(row.status, k));

    close_ = new QPushButton("完成", background);
    close_->setGeometry(frameOf(L::closeButton, k));
    close_->setDefault(true);  // Return
    QObject::connect(close_, &QPushButton::clicked, this, [this] { close(); });

    clearStatus_.setSingleShot(true);
    clearStatus_.setInterval(static_cast<int>(UpdateStatusLine::clearDelay * 1000));
    // Only the text is cleared; the button was already enabled by the final status that started
    // the timer.
    QObject::connect(&clearStatus_, &QTimer::timeout, this, [this] {
        status_.expire();
        updateStatus_->setText(text(status_.line()));
    });

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out panels and docks. Without a primary screen the position is
        // left to the window system.
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void SettingsWindow::update(const SettingsInput& input) {
    const SettingsContent content = settingsContent(input);
    // Combo box rows and entries_ must match index for index, because chose() looks the row up
    // here. A separator takes a row in both.
    entries_ = content.chooser;
    {
        // Clearing and filling move the current index several times; the blocker keeps these
        // passing states from listeners.
        const QSignalBlocker blocker(chooser_);
        chooser_->clear();
        for (const ChooserEntry& e : entries_) {
            if (e.separator) {
                chooser_->insertSeparator(chooser_->count());
                continue;
            }
            chooser_->addItem(text(e.title));
        }
        // Set once all rows exist, since the first added item makes itself current. An index of -1
        // leaves nothing selected.
        chooser_->setCurrentIndex(content.selected);
    }
    chooser_->setToolTip(text(content.tooltip));

    portraitImage_ = settingsPortrait(content.portraitKind, content.portraitSkin);
    const double dpr = devicePixelRatioF();
    // Scaled to physical pixels to stay sharp: k_ = 1.5 on a screen of ratio 2 gives 276 pixels,
    // shown as 138, the width of the label.
    QPixmap pm = QPixmap::fromImage(portraitImage_.scaled(static_cast<int>(std::lround(92 * k_ * dpr)),
                                                          static_cast<int>(std::lround(92 * k_ * dpr)),
                                                          Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pm.setDevicePixelRatio(dpr);
    portrait_->setPixmap(pm);

    sizePicker_->setSelectedSegment(content.sizeSegment);
    activityPicker_->setSelectedSegment(content.activitySegment);
    descriptionLabel_->setText(text(content.description));
}

void SettingsWindow::update(const SettingsState& state) {
    SettingsInput input;
    if (state.library) {
        // Skins are passed by address, so the library must stay unchanged until update(input)
        // returns. The window keeps titles, ids and a drawn image, not these pointers.
        for (const auto& entry : state.library->entries()) input.library.push_back({entry.id, &entry.skin});
        if (const auto* selected = state.library->selected()) input.selectedId = selected->id;
    }
    input.builtIn = state.builtIn;
    input.size = state.size;
    input.activityLevel = state.activityLevel;
    update(input);
}

void SettingsWindow::present() {
    show();
    raise();
    activateWindow();
}

void SettingsWindow::chose(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size()) || !owner_.changeSetting) return;
    // A separator yields no pick and is not reported.
    const auto pick = pickOf(entries_[static_cast<std::size_t>(index)]);
    if (!pick) return;
    owner_.changeSetting(SettingsControl::chooser, std::nullopt, pick);
}

void SettingsWindow::checkForUpdates() {
    if (!owner_.updates) return;
    if (!status_.canCheck()) return;
    const std::shared_ptr<UpdateCheck> check = owner_.updates();
    if (!check) return;
    // The answer may come after the window is destroyed; the guarded pointer is then null and the
    // status is dropped.
    const QPointer<SettingsWindow> window(this);
    check->run([window](UpdateCheck::Status status) {
        if (window) window->showUpdateStatus(status);
    });
}

void SettingsWindow::showUpdateStatus(UpdateCheck::Status status) {
    // A clearing left from an earlier status must not wipe this one: after a failure at 0 s and a
    // new check at 3 s, the old timer would empty the line at 4 s.
    clearStatus_.stop();
    const bool clears = status_.show(status);
    versionButton_->setEnabled(status_.buttonEnabled());
    updateStatus_->setText(text(status_.line()));
    if (clears) clearStatus_.start();
}

void SettingsWindow::openMenu() {
    QMenu* menu = owner_.manageMenu ? owner_.manageMenu() : nullptr;
    if (!menu) return;
    // Its top left at the button's bottom left.
    menu->popup(manage_->mapToGlobal(QPoint(0, manage_->height())));
}

}  // namespace quillbox::shell
