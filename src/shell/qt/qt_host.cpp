/*
 * Connects the Desktop to Qt: timers, panels, menus, the tray icon and its hint. Calls from the
 * Desktop become Qt calls, while menu choices return to it through desktop_, which stays null
 * until attach(). The palette and the settings window are made when first asked for and then kept.
 * A native event filter, installed for the host's lifetime, holds back window reports that tell Qt
 * nothing new.
 */
#include "shell/qt/qt_host.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimerEvent>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "shell/qt/desktop_windows.h"
#include "shell/qt/status_icon.h"

namespace quillbox::shell {

namespace {

// The timer's events come straight to it, without a signal between: it fires every frame.
class TimerObject final : public QObject {
public:
    TimerObject(bool repeating, std::function<void()> fire) : repeating_(repeating), fire_(std::move(fire)) {}

    void start(int ms, Qt::TimerType type) { id_ = startTimer(ms, type); }
    // No more firing; the object goes once the event in hand, if any, has been handled.
    void drop() {
        // killTimer() ends future events, dropped_ stops one already on its way, and the deferred
        // delete keeps fire_ alive while it may still be running.
        if (id_) killTimer(id_);
        id_ = 0;
        dropped_ = true;
        deleteLater();
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != id_ || dropped_) return;
        // A single shot is ended before its handler runs, so an event loop started inside the
        // handler cannot fire it again.
        if (!repeating_) {
            killTimer(id_);
            id_ = 0;
        }
        fire_();
    }

private:
    bool repeating_;
    bool dropped_ = false;
    int id_ = 0;
    std::function<void()> fire_;
};

// The handle its owner holds. It can go at once, while the TimerObject behind it lives on until
// the event loop deletes it.
class QtTimer final : public Timer {
public:
    QtTimer(double seconds, bool repeating, std::function<void()> fire)
        : timer_(new TimerObject(repeating, std::move(fire))) {
        // Rounded to the nearest millisecond, and negative times become 0: 1/60 s is 16.67 ms and
        // gives 17. Up to 20 ms the timer is precise, since a coarse one may drift by some percent
        // and make frames uneven.
        const int ms = std::max(0, static_cast<int>(seconds * 1000 + 0.5));
        timer_->start(ms, ms <= 20 ? Qt::PreciseTimer : Qt::CoarseTimer);
    }
    // The timer may be dropped from its own handler: it is deleted once that has returned.
    ~QtTimer() override { timer_->drop(); }

private:
    TimerObject* timer_;
};

}  // namespace

PanelMoves::PanelMoves(std::vector<QWidget*> panels) {
    // An empty QSize is invalid and equals no real size, so the first report of each panel reaches
    // Qt.
    for (QWidget* panel : panels) panels_.push_back({panel, QSize()});
}

// Returning true keeps the event from Qt, false passes it on. Anything but a window's own
// configure report is passed on early.
bool PanelMoves::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (event->response_type != XCB_CONFIGURE_NOTIFY) return false;  // sent ones cost Qt no round trip
    const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
    // They differ when a parent window hears about its child; only a window's report about itself
    // counts.
    if (e->event != e->window) return false;
    for (Watched& w : panels_) {
        // internalWinId() gives 0 for a panel without a native window, where winId() would create
        // one.
        if (w.panel->internalWinId() != e->window) continue;
        const QRect placed = w.panel->geometry();
        const QSize size(e->width, e->height);
        // All three must hold. For a panel put at (50, 60) with a known size of 200 x 100, a
        // report of just that is held back; one at (55, 60), or of another size, goes through and
        // its size is remembered.
        if (size == w.reported && size == placed.size() && QPoint(e->x, e->y) == placed.topLeft()) return true;
        w.reported = size;
        return false;
    }
    return false;
}

void PanelSurface::setFrame(const Rect& frame) {
    frame_ = frame;
    // The desktop sends each frame's moves at its end.
    panel_.setFrame(frame, services_.mapping(), true);
}

void PanelSurface::orderFront() {
    panel_.show();
    panel_.raise();
}

QtHost::QtHost(platform::DesktopServices& services)
    : services_(services), pet_(services), petSurface_(pet_, services), bowlSurface_(bowl_, services),
      propsSurface_(props_, services), moves_({&pet_, &bowl_, &props_}), manageMenu_("导入与管理") {
    const bool compositing = services_.compositing();
    // The cast gives the list one element type; the pet's panel is of a derived class.
    for (platform::FloatingPanel* panel : {static_cast<platform::FloatingPanel*>(&pet_), &bowl_, &props_}) {
        panel->setCompositing(compositing);
        panel->setInput(platform::FloatingPanel::Input::none);
    }
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(&moves_);
}

QtHost::~QtHost() {
    // Taken out before the members are destroyed, so no event reaches moves_ while the panels go.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(&moves_);
}

QAction* QtHost::addItem(QMenu& menu, const char* title, int tag, const char* icon) {
    QAction* action = menu.addAction(QIcon::fromTheme(icon), QString::fromUtf8(title));
    // The tag is stored on the action for setMenuItemVisible() and captured below for the click.
    action->setData(tag);
    connect(action, &QAction::triggered, this, [this, tag] {
        if (desktop_) desktop_->selected(tag);
    });
    return action;
}

// Meant for a single call: another would add the items and connections a second time. The pet's
// panel keeps a pointer into `desktop`, which must therefore outlive its use here.
void QtHost::attach(Desktop* desktop) {
    desktop_ = desktop;
    pet_.setView(&desktop->sprite);
    addItem(menu_, "设置…", 2, "preferences-system");
    menu_.addSeparator();
    addItem(menu_, "退出 QUILLBOX", 3, "application-exit");
    addItem(manageMenu_, "从文件导入…", 4, "folder");
    addItem(manageMenu_, "从剪贴板导入…", 5, "edit-paste");
    addItem(manageMenu_, "移除当前宠物…", 6, "user-trash");
    connect(&menu_, &QMenu::aboutToShow, this, [this] {
        if (desktop_) desktop_->menuWillOpen();
    });
    connect(&menu_, &QMenu::aboutToHide, this, [this] {
        if (desktop_) desktop_->menuDidClose();
    });
    services_.setOwnWindows(ownWindows());
}

// The palette counts only once it exists, so palette() has to send the list again after making it.
std::vector<std::uint32_t> QtHost::ownWindows() {
    std::vector<std::uint32_t> own{pet_.windowNumber(), bowl_.windowNumber(), props_.windowNumber()};
    if (palette_) own.push_back(palette_->windowNumber());
    return own;
}

void QtHost::setCompositing(bool on) {
    for (platform::FloatingPanel* panel : {static_cast<platform::FloatingPanel*>(&pet_), &bowl_, &props_})
        panel->setCompositing(on);
    if (palette_) palette_->setCompositing(on);
}

// `pick` is used only by the call that makes the palette; later calls return the same one and
// ignore theirs.
PaletteSurface* QtHost::palette(std::function<void(int)> pick) {
    if (!palette_) {
        palette_ = std::make_unique<PlayPalette>(PaletteEnvironment::of(services_), std::move(pick));
        palette_->setCompositing(services_.compositing());
        // Clicks on the palette are its own, not clicks in other applications.
        services_.setOwnWindows(ownWindows());
    }
    return palette_.get();
}

SettingsSurface* QtHost::settings() {
    // The owner reads desktop_ through a function at the time of use, whereas the scale is taken
    // once, when the window is made.
    if (!settings_)
        settings_ = std::make_unique<SettingsWindow>(
            desktopSettingsOwner([this] { return desktop_; }, &manageMenu_), runningVersionText(),
            services_.mapping().scale());
    return settings_.get();
}

double QtHost::uptime() { return platform::uptime(); }

// The bitmaps have one pixel for each screen pixel.
double QtHost::pixelsPerPoint() { return services_.mapping().scale(); }

int QtHost::hour() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Noon stands in when the local time cannot be worked out.
    if (!localtime_r(&now, &local)) return 12;
    return local.tm_hour;
}

std::uint64_t QtHost::randomBits() { return QRandomGenerator::system()->generate64(); }

std::unique_ptr<Timer> QtHost::schedule(double seconds, bool repeating, std::function<void()> fire) {
    return std::make_unique<QtTimer>(seconds, repeating, std::move(fire));
}

// Runs when control is back in the event loop, and not at all if the host is gone by then.
void QtHost::defer(std::function<void()> task) { QTimer::singleShot(0, this, std::move(task)); }

bool QtHost::showStatusItem(const std::string& tooltip) {
    tray_ = std::make_unique<QSystemTrayIcon>(pawIcon());
    tray_->setToolTip(QString::fromStdString(tooltip));
    tray_->setContextMenu(&menu_);
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click; the tray opens the context menu by itself for the other one.
        if (reason == QSystemTrayIcon::Trigger) menu_.popup(QCursor::pos());
    });
    tray_->show();
    return true;
}

void QtHost::removeStatusItem() {
    hint_.reset();
    if (tray_) tray_->hide();
    tray_.reset();
}

void QtHost::setStatusTitle(const std::string& title) {
    // An empty title takes the hint away; the next title builds a new one.
    if (title.empty()) {
        hint_.reset();
        return;
    }
    if (!hint_) {
        hint_ = std::make_unique<QLabel>();
        hint_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        hint_->setAttribute(Qt::WA_ShowWithoutActivating);
        hint_->setMargin(6);
    }
    hint_->setText(QString::fromStdString(title).trimmed());
    // The size must fit the new text before width() is used to place the hint.
    hint_->adjustSize();
    // Beside the tray icon, or at the top right of the primary screen when the tray does
    // not say where its icon is.
    QRect place = tray_ ? tray_->geometry() : QRect();
    QPoint at;
    if (!place.isEmpty()) {
        // The hint ends 4 pixels before the icon: with the icon at x = 1800 and a hint 120 wide,
        // it starts at 1676.
        at = QPoint(place.left() - hint_->width() - 4, place.top());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel inside the area, so 0 to 1919 puts a hint 120 wide at 1919 -
        // 120 - 8 = 1791.
        at = QPoint(area.right() - hint_->width() - 8, area.top() + 8);
    }
    hint_->move(at);
    hint_->show();
}

// The given point is not used: the menu opens at the cursor.
void QtHost::popUpMenu(Point) { menu_.popup(QCursor::pos()); }

// Looks through both menus, so the caller need not know which holds the tag. A separator has no
// data and reads as 0, so 0 should not be used as an item's tag.
void QtHost::setMenuItemVisible(int tag, bool visible) {
    for (QMenu* menu : {&menu_, &manageMenu_})
        for (QAction* action : menu->actions())
            if (action->data().toInt() == tag) action->setVisible(visible);
}

void QtHost::terminate() { QCoreApplication::quit(); }

}  // namespace quillbox::shell
