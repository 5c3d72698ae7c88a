// What the desktop needs of the toolkit around it: timers, the three floating panels, the
// status icon and its menu, the settings window and the play palette. The desktop makes
// every decision; the host only carries them out. The Qt host is the application's; the
// tests use fakes.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/pet_skin.h"
#include "model/vocabulary.h"
#include "platform/floating_panel.h"
#include "shell/pet_library.h"

namespace quillbox {

// A running timer; destroying it stops it, so nothing fires for an owner that is gone.
class Timer {
public:
    virtual ~Timer() = default;
};

// One floating panel as the desktop drives it, in global points.
class Surface {
public:
    virtual ~Surface() = default;
    [[nodiscard]] virtual Rect frame() const = 0;
    // A move may wait for the frame's picture or `send`.
    virtual void setFrame(const Rect& frame) = 0;
    // `painted` is a box of the picture outside which every pixel is zero. The picture, too,
    // may wait for `send`.
    virtual void setImage(const QImage& image, const QRect& painted) = 0;
    // Sends the moves and pictures that wait.
    virtual void send() {}
    [[nodiscard]] virtual bool visible() const = 0;
    // Shows the panel above other windows without activating anything.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // none: every click passes through; full: the panel takes them all; opaque: only
    // where the image's alpha is above 60.
    virtual void setInput(platform::FloatingPanel::Input input) = 0;
    [[nodiscard]] virtual platform::FloatingPanel::Input input() const = 0;
};

// The food and toy palette beside the pet. `pick` hears the chosen tag.
class PaletteSurface {
public:
    virtual ~PaletteSurface() = default;
    [[nodiscard]] virtual bool visible() const = 0;
    [[nodiscard]] virtual Rect frame() const = 0;
    virtual void setBook(const PetSkin::Playbook& book) = 0;
    // Opens (or moves) the palette next to `anchor`, the pet panel's frame, inside `screen`.
    virtual void present(const Rect& anchor, const Rect& screen) = 0;
    virtual void dismiss() = 0;
};

// What the settings window is told after every change.
struct SettingsState {
    const PetLibrary* library = nullptr;
    PetKind builtIn = PetKind::blackCat;
    int size = 1;
    ActivityLevel activityLevel = ActivityLevel::active;
};

class SettingsSurface {
public:
    virtual ~SettingsSurface() = default;
    virtual void update(const SettingsState& state) = 0;
    // Activates the application and brings the window to the front with the keyboard.
    virtual void present() = 0;
};

class ShellHost {
public:
    virtual ~ShellHost() = default;

    // Seconds of the monotonic clock; the hour of the day (0 ... 23) in local time.
    virtual double uptime() = 0;
    virtual int hour() = 0;
    // 64 bits from the system's random source.
    virtual std::uint64_t randomBits() = 0;
    // Bitmap pixels per screen point for the pet's panels: the desktop's scale (1 on an
    // ordinary screen, 2 on a high-density one), so that the panel shows the bitmap pixel
    // for pixel. Drawing four times the pixels a screen shows would only be shrunk again.
    [[nodiscard]] virtual double pixelsPerPoint() { return 2; }

    virtual std::unique_ptr<Timer> schedule(double seconds, bool repeating, std::function<void()> fire) = 0;
    // Runs `task` after the current event has been handled.
    virtual void defer(std::function<void()> task) = 0;

    // The pet panel (its events go to the desktop's PetView), the bowl and the toy panel.
    virtual Surface& petPanel() = 0;
    virtual Surface& bowlPanel() = 0;
    virtual Surface& propsPanel() = 0;
    // The palette, made on first use; nothing when this host has none.
    virtual PaletteSurface* palette(std::function<void(int tag)> pick) = 0;
    // The settings window, made on first use; nothing when this host has none.
    virtual SettingsSurface* settings() = 0;

    // The status icon with its tooltip and menu; false when none can be shown.
    virtual bool showStatusItem(const std::string& tooltip) = 0;
    virtual void removeStatusItem() = 0;
    // A short text beside the status icon; empty hides it.
    virtual void setStatusTitle(const std::string& title) = 0;
    // The status menu as a context menu at a global point.
    virtual void popUpMenu(Point at) = 0;
    // Shows or hides the management menu's item with this tag.
    virtual void setMenuItemVisible(int tag, bool visible) = 0;

    // Ends the application; the desktop's shutdown runs on the way out.
    virtual void terminate() = 0;
};

}  // namespace quillbox
