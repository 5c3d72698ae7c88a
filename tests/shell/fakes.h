// A fake toolkit host and a fake desktop for the shell's decisions: a clock the test
// advances, timers it fires, panels that remember what they were told, and a desktop
// whose windows, pointer, clicks and keys the test sets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_services.h"
#include "shell/desktop.h"
#include "shell/shell_host.h"

namespace quillbox::test {

// A panel that records what it is told. With `panel` set, frames and pictures are passed on to it,
// while visibility and input are still only recorded here.
class FakeSurface final : public Surface {
public:
    [[nodiscard]] Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override {
        frame_ = frame;
        ++frameWrites;
        if (panel) panel->setFrame(frame, mapping);
    }
    // The count goes up in both cases, but with a real panel attached image() and painted() keep
    // their former values, because the picture goes to the panel alone.
    void setImage(const QImage& image, const QRect& painted) override {
        ++images;
        if (panel) {
            panel->setImage(image, painted);
            return;
        }
        image_ = image;
        painted_ = painted;
    }
    [[nodiscard]] bool visible() const override { return visible_; }
    // Counts every call, even when the surface is already visible, so a test can tell a repeated
    // raise from a first showing.
    void orderFront() override {
        visible_ = true;
        ++fronts;
    }
    void orderOut() override { visible_ = false; }
    void setInput(platform::FloatingPanel::Input input) override {
        input_ = input;
        ++inputWrites;
    }
    [[nodiscard]] platform::FloatingPanel::Input input() const override { return input_; }

    [[nodiscard]] const QImage& image() const { return image_; }
    // Where the last picture was said to be painted.
    [[nodiscard]] const QRect& painted() const { return painted_; }

    // A real panel that takes the frames and pictures instead, as the application's panels do,
    // placed through `mapping`: it keeps a copy of its own, so the caller's bitmap is not shared.
    platform::FloatingPanel* panel = nullptr;
    // Matches the frame of the one screen that FakeServices starts with; a test with another
    // primary screen has to set it anew.
    platform::ScreenMapping mapping{Rect(0, 0, 1280, 800)};
    int frameWrites = 0;
    int images = 0;
    int fronts = 0;
    int inputWrites = 0;

private:
    Rect frame_;
    QImage image_;
    QRect painted_;
    bool visible_ = false;
    platform::FloatingPanel::Input input_ = platform::FloatingPanel::Input::none;
};

// Stands in for the palette window: it keeps the last book and anchor position, and the test
// chooses an entry by calling `pick` itself.
class FakePalette final : public PaletteSurface {
public:
    [[nodiscard]] bool visible() const override { return shown; }
    [[nodiscard]] Rect frame() const override { return place; }
    void setBook(const PetSkin::Playbook& b) override { book = b; }
    // The size is fixed and the second rectangle is ignored, so nothing is kept inside the screen.
    // An anchor at (100, 200) of 160 by 160 puts the palette at (100, 360).
    void present(const Rect& anchor, const Rect&) override {
        shown = true;
        place = Rect(anchor.minX(), anchor.maxY(), 198, 139);
        ++presents;
    }
    void dismiss() override {
        shown = false;
        ++dismissals;
    }
    bool shown = false;
    Rect place;
    std::optional<PetSkin::Playbook> book;
    int presents = 0;
    int dismissals = 0;
    // Filled by FakeHost::palette. It stays empty when paletteMaker supplies the window, and
    // calling an empty function throws.
    std::function<void(int)> pick;
};

class FakeSettings final : public SettingsSurface {
public:
    void update(const SettingsState& state) override {
        last = state;
        ++updates;
    }
    void present() override { ++presents; }
    SettingsState last;
    int updates = 0;
    int presents = 0;
};

// The toolkit under the test's control. Time stands still until advance moves it, and deferred
// tasks wait for runDeferred or for a timer that fires within advance.
class FakeHost final : public ShellHost {
public:
    // One timer's state, shared by the host's list and the handle given to the caller. `due` is a
    // time on the host's clock, not a delay.
    struct Scheduled {
        double due = 0;
        double interval = 0;
        bool repeating = false;
        std::function<void()> fire;
        bool alive = true;
    };

    // The caller's handle. Destroying it cancels the timer, but the entry stays in the host's list
    // until the end of the next advance, so readers of that list must check `alive`.
    class FakeTimer final : public Timer {
    public:
        explicit FakeTimer(std::shared_ptr<Scheduled> s) : s_(std::move(s)) {}
        ~FakeTimer() override { s_->alive = false; }

    private:
        std::shared_ptr<Scheduled> s_;
    };

    double uptime() override { return now; }
    int hour() override {
        ++hourReads;
        return hourOfDay;
    }
    double pixelsPerPoint() override { return pixels; }
    double pixels = 2;
    std::uint64_t randomBits() override {
        // Queued numbers come first, in order. After them comes a fixed value that isn't zero, so
        // a caller that draws again on zero comes to an end and unscripted runs repeat exactly.
        if (!randoms.empty()) {
            const std::uint64_t r = randoms.front();
            randoms.erase(randoms.begin());
            return r;
        }
        return 0x9E3779B97F4A7C15ull;
    }
    // The caller must keep the returned handle, since dropping it cancels the timer at once. With
    // the clock at 1000, a delay of 0.5 is due at 1000.5.
    std::unique_ptr<Timer> schedule(double seconds, bool repeating, std::function<void()> fire) override {
        auto s = std::make_shared<Scheduled>(Scheduled{now + seconds, seconds, repeating, std::move(fire)});
        timers.push_back(s);
        return std::make_unique<FakeTimer>(s);
    }
    void defer(std::function<void()> task) override { deferred.push_back(std::move(task)); }

    Surface& petPanel() override { return pet; }
    Surface& bowlPanel() override { return bowl; }
    Surface& propsPanel() override { return props; }
    // Counts requests, not windows: without a paletteMaker each call returns the same fake and
    // replaces its callback.
    PaletteSurface* palette(std::function<void(int)> pick) override {
        ++paletteMade;
        if (paletteMaker) return paletteMaker(std::move(pick));
        paletteWindow.pick = std::move(pick);
        return &paletteWindow;
    }
    SettingsSurface* settings() override {
        ++settingsMade;
        return realSettings ? realSettings : &settingsWindow;
    }

    bool showStatusItem(const std::string& text) override {
        // The text is recorded even when the status item is refused.
        tooltip = text;
        statusShown = statusAvailable;
        return statusAvailable;
    }
    void removeStatusItem() override { statusShown = false; }
    void setStatusTitle(const std::string& title) override { statusTitle = title; }
    void popUpMenu(Point at) override { menuAt = at; }
    void setMenuItemVisible(int tag, bool visible) override { itemVisible[tag] = visible; }
    void terminate() override { ++terminations; }

    // Runs the deferred tasks, including those they add.
    void runDeferred() {
        while (!deferred.empty()) {
            // The task is moved out and removed before it runs, because it may defer another and
            // so reallocate the list. A task that defers itself each time would keep this loop
            // going forever.
            auto task = std::move(deferred.front());
            deferred.erase(deferred.begin());
            task();
        }
    }

    // Advances the clock to `until`, firing every live timer that falls due on the way, in
    // order, and the deferred tasks after each.
    void advance(double seconds) {
        const double until = now + seconds;
        for (;;) {
            // A shared pointer keeps the entry alive while its callback runs, even if that
            // callback cancels the timer or schedules more and the list reallocates.
            std::shared_ptr<Scheduled> next;
            // Searched afresh after each firing, so timers added or cancelled by a callback count
            // at once. Of two due together, the one scheduled first wins; the small tolerance
            // absorbs rounding in the sums.
            for (const auto& t : timers)
                if (t->alive && t->due <= until + 1e-12 && (!next || t->due < next->due)) next = t;
            if (!next) break;
            // The clock shows the due time during the callback, and never steps back for a timer
            // that is already overdue.
            now = std::max(now, next->due);
            // Settled before the callback, so that it sees the timer's new state. The next due
            // time builds on the last one, not on the clock, so ticks don't drift: an interval of
            // 0.5 from 1000 fires at 1000.5 and 1001. The interval must be above zero, or this
            // loop never ends.
            if (next->repeating) {
                next->due += next->interval;
            } else {
                next->alive = false;
            }
            next->fire();
            runDeferred();
        }
        now = until;
        std::erase_if(timers, [](const auto& t) { return !t->alive; });
    }

    // The interval of the live repeating timer (the frame loop), or nothing.
    [[nodiscard]] std::optional<double> repeatingInterval() const {
        // With several live repeating timers the last one scheduled is reported; liveRepeating
        // tells whether there is just one.
        std::optional<double> found;
        for (const auto& t : timers)
            if (t->alive && t->repeating) found = t->interval;
        return found;
    }
    [[nodiscard]] int liveRepeating() const {
        return static_cast<int>(std::count_if(timers.begin(), timers.end(),
                                              [](const auto& t) { return t->alive && t->repeating; }));
    }

    double now = 1000;
    int hourOfDay = 14;
    int hourReads = 0;
    std::vector<std::uint64_t> randoms;
    std::vector<std::shared_ptr<Scheduled>> timers;
    std::vector<std::function<void()>> deferred;
    FakeSurface pet, bowl, props;
    FakeSettings settingsWindow;
    // A real settings window or palette in place of the fakes.
    SettingsSurface* realSettings = nullptr;
    std::function<PaletteSurface*(std::function<void(int)>)> paletteMaker;
    FakePalette paletteWindow;
    int paletteMade = 0;
    int settingsMade = 0;
    bool statusAvailable = true;
    bool statusShown = false;
    std::string tooltip;
    std::string statusTitle;
    std::optional<Point> menuAt;
    std::map<int, bool> itemVisible;
    int terminations = 0;
};

// The desktop around the pet, made of plain fields. Handlers are stored rather than called, so a
// test causes a click or a screen change by calling the stored function.
class FakeServices final : public platform::DesktopServices {
public:
    FakeServices() {
        screenList.push_back({Rect(0, 0, 1280, 800), Rect(0, 0, 1280, 776)});
    }

    [[nodiscard]] bool connected() const override { return true; }
    std::vector<platform::Screen> screens() override { return screenList; }
    // Built anew from the first screen on each call, so a changed screenList takes effect at once.
    platform::ScreenMapping mapping() override {
        return platform::ScreenMapping(screenList.empty() ? Rect() : screenList.front().frame);
    }
    std::optional<double> primaryTop() override {
        if (screenList.empty()) return std::nullopt;
        return screenList.front().frame.height();
    }
    // No value means the list could not be read, which differs from an empty list, a desktop
    // without windows.
    std::optional<std::vector<WindowInfo>> windowList() override {
        ++windowListReads;
        return windows;
    }
    std::optional<WindowInfo> windowInfo(std::uint32_t number) override {
        if (!windows) return std::nullopt;
        for (const auto& w : *windows)
            if (w.number && *w.number == number) return w;
        return std::nullopt;
    }
    // The point is ignored: the answer is whatever the test put in windowAtPointer.
    std::optional<std::uint32_t> windowNumberAt(Point global) override {
        (void)global;
        return windowAtPointer;
    }
    void setOwnWindows(std::vector<std::uint32_t> numbers) override { own = std::move(numbers); }
    platform::PointerState pointer() override {
        ++pointerReads;
        return pointerState;
    }
    bool startInputMonitor(std::function<void(const platform::GlobalClick&)> c,
                           std::function<void(const platform::GlobalScroll&)> s) override {
        // A refusal stores neither handler, so `click` and `scroll` must not be called afterwards.
        if (!monitorAvailable) return false;
        click = std::move(c);
        scroll = std::move(s);
        return true;
    }
    void stopInputMonitor() override {
        click = {};
        scroll = {};
        ++monitorStops;
    }
    double secondsSinceLastKey() override {
        ++keyReads;
        // With a clock set, the time of each read is kept too, so a test can check how often the
        // keyboard is asked.
        if (clock) keyReadTimes.push_back(clock());
        return keyAge;
    }
    bool compositing() override { return false; }
    void onCompositorChanged(std::function<void(bool)> h) override { compositorHandler = std::move(h); }
    void onScreensChanged(std::function<void()> h) override { screensHandler = std::move(h); }
    void onApplicationActivated(std::function<void()> h) override { activatedHandler = std::move(h); }
    void onDesktopChanged(std::function<void()> h) override { desktopHandler = std::move(h); }
    [[nodiscard]] double doubleClickInterval() override { return doubleClick; }
    [[nodiscard]] bool reduceMotion() override { return reducedMotion; }

    // An ordinary window of another application, in display coordinates (y down).
    static WindowInfo window(std::int64_t number, Rect display) {
        WindowInfo w;
        w.ownerPid = 4242;
        w.layer = 0;
        w.isOnscreen = true;
        w.alpha = 1;
        w.number = number;
        w.bounds = display;
        return w;
    }

    std::vector<platform::Screen> screenList;
    std::optional<std::vector<WindowInfo>> windows = std::vector<WindowInfo>{};
    std::optional<std::uint32_t> windowAtPointer;
    std::vector<std::uint32_t> own;
    platform::PointerState pointerState{Point(50, 700), 0};
    bool monitorAvailable = true;
    std::function<void(const platform::GlobalClick&)> click;
    std::function<void(const platform::GlobalScroll&)> scroll;
    int monitorStops = 0;
    // Infinity stands for no key press at all, so no limit on recent typing is met by default.
    double keyAge = std::numeric_limits<double>::infinity();
    double doubleClick = 0.4;
    bool reducedMotion = false;
    int windowListReads = 0;
    int pointerReads = 0;
    int keyReads = 0;
    std::function<double()> clock;
    std::vector<double> keyReadTimes;
    std::function<void(bool)> compositorHandler;
    std::function<void()> screensHandler, activatedHandler, desktopHandler;
};

}  // namespace quillbox::test

namespace quillbox::test {

// A desktop started on the fake host: the pet on the floor of a 1280 x 800 screen.
class StartedDesktop {
public:
    // The clock and the power reader are set before the start so that its first reads are recorded
    // as well. Both capture `this`, so the object must stay where it was built. The result of
    // startDesktop isn't checked here.
    explicit StartedDesktop(Defaults* defaults = nullptr, std::unique_ptr<PetLibrary> library = nullptr)
        : desktop(host, services, defaults, std::move(library)) {
        services.clock = [this] { return host.now; };
        desktop.powerReader = [this] {
            ++powerReads;
            return power;
        };
        desktop.startDesktop();
        host.runDeferred();
    }
    ~StartedDesktop() { desktop.shutdown(); }

    // The host and services must be declared before the desktop: members are destroyed in reverse
    // order, so both outlive the desktop that uses them.
    FakeHost host;
    FakeServices services;
    std::optional<PowerState> power;
    int powerReads = 0;
    Desktop desktop;
};

}  // namespace quillbox::test
