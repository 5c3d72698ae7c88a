// The Qt Widgets host of the desktop: timers, the floating panels, the tray icon and its
// menu, the hint beside it. It translates and forwards; every decision is the Desktop's.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/desktop_services.h"
#include "platform/floating_panel.h"
#include "shell/desktop.h"
#include "shell/qt/play_palette.h"
#include "shell/qt/settings_window.h"
#include "shell/shell_host.h"

namespace quillbox::shell {

// One floating panel as a Surface, in global points.
class PanelSurface final : public Surface {
public:
    PanelSurface(platform::FloatingPanel& panel, platform::DesktopServices& services)
        : panel_(panel), services_(services) {}

    [[nodiscard]] Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override;
    // The desktop sends a frame's pictures and moves, of all its panels, in one write at the
    // frame's end.
    void setImage(const QImage& image, const QRect& painted) override { panel_.setImage(image, painted, true); }
    void send() override { panel_.send(); }
    [[nodiscard]] bool visible() const override { return panel_.isVisible(); }
    void orderFront() override;
    void orderOut() override { panel_.hide(); }
    void setInput(platform::FloatingPanel::Input input) override { panel_.setInput(input); }
    [[nodiscard]] platform::FloatingPanel::Input input() const override { return panel_.input(); }

private:
    platform::FloatingPanel& panel_;
    platform::DesktopServices& services_;
    Rect frame_;
};

// The pet's panel: its mouse events, in global points and uptime, go to the pet view.
class PetPanel final : public platform::FloatingPanel {
public:
    PetPanel(platform::DesktopServices& services) : services_(services) {}
    void setView(PetView* view) { view_ = view; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void press(QMouseEvent* event, int clickCount);
    PointerEvent translate(QMouseEvent* event, int clickCount) const;

    platform::DesktopServices& services_;
    PetView* view_ = nullptr;
};

// Qt answers every report of a top-level window's new place with round trips: where the
// window stands on the root, and then its frame's margins. The panels stand where the
// desktop put them, so a report that a panel of the size Qt knows stands where it was put
// is kept from Qt; any other report (a new size, a place not asked for) reaches it.
class PanelMoves final : public QAbstractNativeEventFilter {
public:
    explicit PanelMoves(std::vector<QWidget*> panels);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Watched {
        QWidget* panel;
        QSize reported;  // the size of the last report Qt heard
    };
    std::vector<Watched> panels_;
};

class QtHost final : public QObject, public ShellHost {
public:
    explicit QtHost(platform::DesktopServices& services);
    ~QtHost() override;

    // The desktop the menus and panels report to; set once after both exist.
    void attach(Desktop* desktop);

    double uptime() override;
    int hour() override;
    std::uint64_t randomBits() override;
    double pixelsPerPoint() override;
    std::unique_ptr<Timer> schedule(double seconds, bool repeating, std::function<void()> fire) override;
    void defer(std::function<void()> task) override;

    Surface& petPanel() override { return petSurface_; }
    Surface& bowlPanel() override { return bowlSurface_; }
    Surface& propsPanel() override { return propsSurface_; }
    PaletteSurface* palette(std::function<void(int)> pick) override;
    SettingsSurface* settings() override;

    bool showStatusItem(const std::string& tooltip) override;
    void removeStatusItem() override;
    void setStatusTitle(const std::string& title) override;
    void popUpMenu(Point at) override;
    void setMenuItemVisible(int tag, bool visible) override;
    void terminate() override;

    void setCompositing(bool on);
    [[nodiscard]] std::vector<std::uint32_t> ownWindows();
    [[nodiscard]] QMenu& menu() { return menu_; }
    [[nodiscard]] QMenu& manageMenu() { return manageMenu_; }

private:
    QAction* addItem(QMenu& menu, const char* title, int tag, const char* icon);

    platform::DesktopServices& services_;
    Desktop* desktop_ = nullptr;
    PetPanel pet_;
    platform::FloatingPanel bowl_;
    platform::FloatingPanel props_;
    PanelSurface petSurface_;
    PanelSurface bowlSurface_;
    PanelSurface propsSurface_;
    PanelMoves moves_;
    QMenu menu_;
    QMenu manageMenu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<QLabel> hint_;
    // Made on first use; gone before the menus they use.
    std::unique_ptr<PlayPalette> palette_;
    std::unique_ptr<SettingsWindow> settings_;
};

}  // namespace quillbox::shell
