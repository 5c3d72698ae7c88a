// Moves among windows whose full form comes with the rest of window navigation. Each one
// here already gives the answer it gives on a desktop with no windows, where there is
// nothing to go to; following a window that moves, jump planning, excursion planning, rim
// runs and window calls replace these bodies.
#include <algorithm>

#include "behaviour/pet.h"

namespace quillbox {

void Pet::observeWindows(const std::vector<Ledge>& list, std::optional<double> clock) {
    const auto listed = [&](std::uint32_t id) {
        return std::any_of(list.begin(), list.end(), [&](const Ledge& w) { return w.id == id; });
    };
    if (missedWindow && !listed(missedWindow->target)) missedWindow = std::nullopt;

    // The pet follows its own window while it stands on one, leaps without food out or
    // falls toward a catch window; otherwise its focus is the front-most window.
    const bool tracking = onWindowFooting() || (flight && !food) || (activity == Activity::fall && catchWindow);
    std::optional<Ledge> tracked;
    if (tracking) {
        if (focus) {
            const auto own = std::find_if(list.begin(), list.end(), [&](const Ledge& w) { return w.id == focus->id; });
            if (own != list.end()) {
                tracked = *own;
                windows = list;
            }
        }
        // A vanished window: the drop below still sees the old list, so that it takes the
        // windows that were in front of it as its covers.
        if (!tracked && !list.empty()) tracked = list.front();
    } else {
        if (!list.empty()) tracked = list.front();
        windows = list;
    }
    applyWindow(tracked, clock);
    windows = list;
}

void Pet::applyWindow(std::optional<Ledge> window, std::optional<double> clock) {
    // A take-off from the Dock on an excursion keeps its plan.
    if (flight && flight->from == Footing::dock && excursion &&
        (excursion->edge == Footing::dock || excursion->landing == Footing::dock))
        return;
    const std::optional<Ledge> old = focus;
    focus = window;
    if (!window && !old) return;
    if (window && old && old->id == window->id) return;   // the same window: followed by the navigation layer

    const double t = clock.value_or(pose.t);
    motion = WindowMotion{t, 0, 0, -10, 0, 0};
    localControl = std::nullopt;
    destination = Footing::lower;
    if (!(activity == Activity::fall && buffered && !buffered->id)) buffered = std::nullopt;
    if (onWindowFooting() || (flight && !food)) {
        dropToDock(0, 0, false, old ? std::optional(old->id) : std::nullopt);
    } else if (pose.t > 2 && free && footing == Footing::dock && !holdForLure && pose.t >= quietUntil && !excursion) {
        if (window) {
            consider(Stimulus::newWindow, window->point());
        } else {
            consider(Stimulus::windowGone, std::nullopt);
        }
    }
    arrival = Arrival::pause();
}

bool Pet::stillReachable(const Excursion&) const { return false; }

std::optional<Point> Pet::neighborPoint(const Ledge&, const Ledge&) const { return std::nullopt; }

std::vector<JumpOption> Pet::nearbyJumps(const Rim&, double, std::optional<std::uint32_t>) const { return {}; }

bool Pet::tryExcursion() { return false; }

bool Pet::startRimRun(ClosedRange) { return false; }

void Pet::pursueWindow() {
    // With no target window in the list the call ends.
    if (pursuit) interrupt(1);
}

void Pet::replayCue() {
    if (!buffered || !onSurface()) return;
    buffered = std::nullopt;
}

}  // namespace quillbox
