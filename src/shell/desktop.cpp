// Start-up, shutdown, the frame loop and the samplers.
#include "shell/desktop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/math.h"
#include "navigation/window_edge.h"
#include "updater/update_check.h"

namespace quillbox {

std::optional<Desktop::Command> Desktop::commandFromRaw(int raw) {
    if (raw < 2 || raw > 6) return std::nullopt;
    return static_cast<Command>(raw);
}

Desktop::Desktop(ShellHost& host, platform::DesktopServices& services, Defaults* defaults,
                 std::unique_ptr<PetLibrary> library)
    : host_(host), services_(services), defaults_(defaults), library_(std::move(library)),
      alive_(std::make_shared<Desktop*>(this)) {
    if (!library_) library_ = std::make_unique<PetLibrary>(std::filesystem::path(), nullptr);
    previous = host_.uptime();
}

Desktop::~Desktop() {
    *alive_ = nullptr;
    timer.reset();
    hintReset_.reset();
    sprite.cancel();
}

PetKind Desktop::kind() const {
    if (const PetLibrary::Entry* selected = library_->selected()) return selected->skin.kind();
    return builtIn;
}

const PetSkin* Desktop::skin() const {
    const PetLibrary::Entry* selected = library_->selected();
    return selected ? &selected->skin : nullptr;
}

std::shared_ptr<UpdateCheck> Desktop::updates() {
    if (!updates_ && updateMaker_) updates_ = updateMaker_();
    return updates_;
}

bool Desktop::startDesktop() {
    // The screen the pet lives on.
    const auto screens = services_.screens();
    if (screens.empty()) {
        host_.terminate();
        return false;
    }
    const platform::Screen screen = screens.front();

    // Size: a stored integer other than 0 and 1 is rewritten as 1.
    if (defaults_) {
        if (const auto stored = defaults_->integer("size")) {
            size = *stored == 0 ? 0 : 1;
            if (*stored != 0 && *stored != 1) defaults_->set("size", std::int64_t{1});
        }
    }

    // The pet, with a seed that is never 0.
    std::uint64_t seed = 0;
    while (seed == 0) seed = host_.randomBits();
    pet.emplace(screen.visibleFrame, scale(), seed);

    // Kind and activity level; invalid values are ignored and left as they are.
    if (defaults_) {
        if (const auto stored = defaults_->integer("kind"))
            if (const auto k = petKindFromRaw(*stored)) builtIn = *k;
        if (const auto stored = defaults_->integer("activityLevel"))
            if (const auto level = activityLevelFromRaw(*stored)) pet->choose(*level);
    }

    // The pet view.
    sprite.setOwner(this);

    // The status item.
    status = host_.showStatusItem(tooltip);

    // Hour and battery at once.
    sampleAmbient(host_.uptime());

    // The power notification.
    powerSource = startPowerWatch && startPowerWatch();
    // The greeting.
    pet->waveHello();

    // Clicks and scrolls in other applications.
    const std::weak_ptr<Desktop*> weak = alive_;
    mouseMonitor = services_.startInputMonitor(
        [weak](const platform::GlobalClick& click) {
            if (auto alive = weak.lock(); alive && *alive) (*alive)->globalClick(click);
        },
        [weak](const platform::GlobalScroll& scroll) {
            if (auto alive = weak.lock(); alive && *alive) (*alive)->globalScroll(scroll);
        });

    // The menus and the settings window are the host's; bring them in line.
    refreshSettings();

    // The update schedule, after start-up has returned.
    host_.defer([weak] {
        if (auto alive = weak.lock(); alive && *alive)
            if (auto check = (*alive)->updates()) check->schedule();
    });

    // The first frame, in front.
    render();
    host_.petPanel().orderFront();

    // Screen changes, activations and desktop changes.
    services_.onScreensChanged([weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->screenChanged();
    });
    services_.onApplicationActivated([weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->windowInteraction();
    });
    services_.onDesktopChanged([weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->windowInteraction();
    });

    // The frame loop.
    previous = host_.uptime();
    setFrameRate(60);
    return true;
}

void Desktop::shutdown() {
    timer.reset();
    sprite.cancel();
    closePalette();
    services_.onScreensChanged({});
    services_.onApplicationActivated({});
    services_.onDesktopChanged({});
    if (mouseMonitor) {
        services_.stopInputMonitor();
        mouseMonitor = false;
    }
    powerSource = false;
    if (status) {
        host_.removeStatusItem();
        status = false;
    }
}

void Desktop::powerChanged() {
    const std::weak_ptr<Desktop*> weak = alive_;
    host_.defer([weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->nextAmbientCheck = 0;
    });
}

// ---- Frame loop ------------------------------------------------------------------------

void Desktop::setFrameRate(int rate) {
    if (rate == frameRate || rate <= 0) return;
    frameRate = rate;
    timer.reset();
    timer = host_.schedule(1.0 / rate, true, [this] { frame(); });
}

void Desktop::frame() {
    if (!pet) return;
    // The time step, capped, and the pointer.
    const double now = host_.uptime();
    const double dt = std::clamp(now - previous, 0.0, 0.06);
    previous = now;
    const platform::PointerState pointer = services_.pointer();
    const Point mouse = pointer.location;
    const std::uint32_t buttons = pointer.buttons;

    // An open palette freezes the pet until its deadline.
    if (PaletteSurface* palette = paletteIfAny(); palette && palette->visible()) {
        if (palette->frame().contains(mouse)) paletteDeadline = now + 9;
        if (now < paletteDeadline) return;
        closePalette();
    }

    // The pointer over the pet, and the wheel turned since the last frame.
    trackPointer(mouse, now, buttons, scrollDelta);
    scrollDelta = 0;

    // Paused while a menu or a dialog is open: the pointer is tracked, nothing moves.
    if (paused) return;

    // A drag elsewhere on the desktop is tracked.
    if ((buttons & 1u) != 0 && mouse != lastMouse && !sprite.start)
        trackingUntil = std::max(trackingUntil, now + 0.16);

    // The windows (at their interval, or every frame while tracking), hour and battery,
    // and the typing rhythm.
    if (now >= nextSample || now < trackingUntil) sampleWindow(now);
    sampleAmbient(now);
    sampleRhythm(now, [this] { return services_.secondsSinceLastKey(); });

    // The pet waits for a press or a tap to resolve, unless it is carried.
    if ((!sprite.start && !sprite.tap) || pet->activity == Activity::held) {
        const bool interactive = buttons == 0 && gesturesActive() && !toy;
        pet->tick(dt, mouse, interactive);
        stepProps(dt, buttons == 0 ? std::optional<Point>(mouse) : std::nullopt);
    }

    // Looking at the pointer.
    const bool moved = mouse != lastMouse;
    if (moved) {
        if (pet->pose.nap < 0.9 || distance(mouse, pet->center) < 1.3 * pet->radius()) lookingUntil = now + 0.3;
        lastMouse = mouse;
    }

    // The rate for the next frames.
    const bool fast = pet->busy() || trackingUntil > now || lookingUntil > now;
    const bool asleep = pet->pose.nap > 0.99;
    setFrameRate(fast ? 60 : asleep ? 20 : 24);

    // A sleeping pet is painted sparsely; its click-through follows the pointer.
    if (!asleep || fast || now - lastPaint >= 0.085) {
        render();
    } else if (moved) {
        updateHit();
    }
}

void Desktop::sampleWindow(double now) {
    const std::vector<Ledge> stack = WindowEdge::sampleStack(services_, pet->screen, regularWindows);
    observeWindows(stack, now);
    if (trackingUntil > now || pet->activity == Activity::fall || pet->chasingWindow() || pet->planningJump()) {
        nextSample = now;
    } else {
        nextSample = now + (pet->ledge() ? 0.08 : 0.19);
    }
}

void Desktop::observeWindows(const std::vector<Ledge>& sample, double now) {
    std::optional<Ledge> next;
    if (!sample.empty()) next = sample.front();
    if (next != front) {
        trackingUntil = std::max(trackingUntil, now + 0.22);
        if (!next || !front || next->id != front->id) {
            lastClick.reset();
            // A window that came to the front may have been stacked over our panels: they
            // go back on top, where the pet is cut out wherever windows cover it.
            for (Surface* panel : {&host_.petPanel(), &host_.bowlPanel(), &host_.propsPanel()})
                if (panel->visible()) panel->orderFront();
        }
    }
    front = next;
    regularWindows = sample;
    pet->observeWindows(sample, now);
}

void Desktop::observeWindow(const std::optional<Ledge>& ledge, double now) {
    std::vector<Ledge> sample;
    if (ledge) sample.push_back(*ledge);
    observeWindows(sample, now);
}

void Desktop::sampleAmbient(double now) {
    if (now < nextAmbientCheck) return;
    nextAmbientCheck = now + 30;
    const std::optional<PowerState> power = powerReader ? powerReader() : std::nullopt;
    const int hour = host_.hour();
    pet->ambient(hour, power ? std::optional<double>(power->level) : std::nullopt,
                 power ? std::optional<bool>(power->pluggedIn) : std::nullopt);
}

void Desktop::sampleRhythm(double now, const std::function<double()>& keyAge) {
    if (pet->activity == Activity::sleep || sprite.start) {
        if (typingSince) pauseTyping();
        return;
    }
    if (!typingSince) typingSince = now;
    if (now < nextTypingCheck) return;
    nextTypingCheck = now + 0.05;
    const double age = keyAge();
    if (age > 0 && std::isfinite(age)) {
        if (age <= now - *typingSince) pet->sampleTyping(age, now);
        return;
    }
    pauseTyping();
}

void Desktop::screenChanged() {
    if (!pet) return;
    const auto screens = services_.screens();
    std::optional<platform::Screen> chosen;
    for (const auto& s : screens)
        if (s.frame.contains(pet->center)) {
            chosen = s;
            break;
        }
    if (!chosen)
        for (const auto& s : screens)
            if (s.frame.intersects(pet->screen)) {
                chosen = s;
                break;
            }
    if (!chosen && !screens.empty()) chosen = screens.front();
    if (!chosen) return;
    closePalette();
    sprite.cancel();
    cancelProps();
    pet->reset(chosen->visibleFrame, pet->scale);
    nextSample = 0;
    render();
}

void Desktop::hint(const std::string& text) {
    if (!status) return;
    const int id = ++hintID;
    host_.setStatusTitle(" " + text);
    hintReset_ = host_.schedule(4, false, [this, id] {
        if (hintID != id) return;
        host_.setStatusTitle("");
    });
}

}  // namespace quillbox
