// Clicks in other applications' windows: double-clicks call the pet, quick follow-ups
// continue the call, clicks above its head make it swat or reach.
#include <cmath>

#include "model/math.h"
#include "shell/desktop.h"

namespace quillbox {

namespace {

// Turns left clicks reported from other applications into calls on the pet. globalClick refreshes
// the window samples, windowClick weighs the click against lastClick to decide whether it plays or
// continues an earlier call, and doubleClick picks the pet's response. lastClick carries the state
// from one click to the next; clearing it makes the following click stand alone.
constexpr std::uint32_t modifierMask = 0x1E0000;

// The first match wins, so the result depends on the order of the list. The pointer aims into the
// vector and dangles once sampleWindow replaces regularWindows.
const Ledge* windowAt(const std::vector<Ledge>& windows, Point p) {
    for (const Ledge& w : windows)
        if (w.frame.contains(p)) return &w;
    return nullptr;
}

}  // namespace

void Desktop::globalScroll(const platform::GlobalScroll& scroll) {
    observeScroll(ScrollEvent{scroll.location, scroll.deltaY, false, false});
}

void Desktop::globalClick(const platform::GlobalClick& click) {
    if (!pet) return;
    if (paletteVisible()) {
        closePalette();
        return;
    }
    if (click.button != platform::MouseButton::left) return;
    if (!paused) {
        const double now = host_.uptime();
        // Set before sampling, so that sampleWindow sees tracking active and leaves the next
        // sample due at once. Sampling comes before windowClick because that reads regularWindows;
        // if another window has come to the front, it also clears lastClick.
        trackingUntil = now + 0.16;
        sampleWindow(now);
        setFrameRate(60);
    }
    // The platform layer reports the click in global points already.
    if (services_.screens().empty()) return;
    const Point p = click.location;
    windowClick(p, click.clickCount, click.modifiers, click.uptime, [this, p] { return windowHit(p); });
}

void Desktop::windowClick(Point p, int count, std::uint32_t flags, double now, const std::function<bool()>& inWindow) {
    if ((flags & modifierMask) != 0 || !gesturesActive()) {
        lastClick.reset();
        return;
    }
    if (!pet->screen.contains(p)) {
        lastClick.reset();
        return;
    }
    const Ledge* w = windowAt(regularWindows, p);
    if (!w) {
        lastClick.reset();
        return;
    }
    const bool probe = pet->repeatsProbe(p, *w);
    // Odd counts from 3 up are the first half of a further pair: they are dropped for a probe, or
    // for a reach that continues no route.
    if (count >= 3 && count % 2 == 1) {
        if (probe) {
            lastClick.reset();
            return;
        }
        if (pet->overheadAction(p) == Pet::OverheadAction::reach && !pet->continuesRoute(p, *w)) {
            lastClick.reset();
            return;
        }
    }
    bool continuing = false;
    bool canPlay = count >= 2;  // PLAIN
    if (lastClick) {
        // A single click 0.3 s after the last and 40 points away can play. One 0.5 s later and 200
        // points away is too late for that, but continues the call if the last click played.
        const double e = now - lastClick->time;
        const double d = distance(p, lastClick->point);
        bool window = true;
        if (probe) {
            window = !lastClick->playing;
        } else {
            continuing = lastClick->playing && d <= 260 && e >= 0 && e <= 0.65;
        }
        if (window && e >= 0 && e <= 0.36) canPlay = count >= 2 || d < 48;
    }
    const bool playing = canPlay || continuing;
    // Stored before doubleClick runs, because several of its paths clear lastClick and a later
    // store would undo that.
    lastClick = Click{now, p, playing};
    if (playing) {
        if (inWindow()) {
            doubleClick(p, flags, inWindow, continuing, canPlay);
        } else {
            lastClick.reset();
        }
    }
}

void Desktop::doubleClick(Point p, std::uint32_t flags, const std::function<bool()>& inWindow, bool continuing,
                          bool canPlay) {
    if (paused || sprite.start || sprite.tap || paletteVisible() || (flags & modifierMask) != 0 || !inWindow() ||
        !pet->screen.contains(p))
        return;
    if (const Ledge* w = windowAt(regularWindows, p)) {
        const Ledge under = *w;
        if (pet->repeatsProbe(p, under)) {
            lastClick.reset();
            if (canPlay && pet->chaseWindow(p, under, false)) setFrameRate(60);
            return;
        }
        if (pet->continuesRoute(p, under) && pet->chaseWindow(p, under, continuing)) {
            setFrameRate(60);
            return;
        }
    }
    const auto overhead = pet->overheadAction(p);
    // A click that merely continues a call does nothing above the head; playAbove needs canPlay.
    if (overhead && (!canPlay || *overhead == Pet::OverheadAction::ignore)) {
        lastClick.reset();
        return;
    }
    if (toy || pendingProp) cancelProps();
    if (canPlay && pet->callFromBehind(p)) {
        lastClick.reset();
        setFrameRate(60);
        render();
        return;
    }
    if (overhead) {
        lastClick.reset();
        if (pet->playAbove(p)) {
            setFrameRate(60);
            render();
        }
        return;
    }
    const Ledge* w = windowAt(regularWindows, p);
    if (w) {
        const Ledge under = *w;
        const auto standing = pet->ledge();
        if (pet->chasingWindow() || (standing && standing->id != under.id)) {
            if (pet->chaseWindow(p, under, continuing)) {
                setFrameRate(60);
                return;
            }
        }
    }
    pet->comeHere(p, continuing, std::nullopt);
}

// Accepts a point only over a window whose reported layer is 0; a missing number, info or layer
// counts as a miss.
bool Desktop::windowHit(Point p) const {
    const auto number = services_.windowNumberAt(p);
    if (!number || *number == 0) return false;
    const auto info = services_.windowInfo(*number);
    if (!info || !info->layer) return false;
    return *info->layer == 0;
}

void Desktop::windowInteraction() {
    if (paused || !pet) return;
    const double now = host_.uptime();
    trackingUntil = now + 0.16;
    sampleWindow(now);
    setFrameRate(60);
}

}  // namespace quillbox
