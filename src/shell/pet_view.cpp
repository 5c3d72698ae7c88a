// Presses, drags, taps and the wheel on the pet, and the pointer's effect every frame.
#include "shell/pet_view.h"

#include <cmath>

#include "art/art.h"
#include "model/math.h"
#include "shell/desktop.h"

namespace quillbox {

// The tap timer and the remembered release are set together in mouseUp and dropped together here,
// so a release is remembered only while its tap is still pending.
void PetView::clearTap() {
    tap.reset();
    firstUp.reset();
}

// Forgets the press and the click before it, but does not touch the pet. The offset may stay
// stale, because mouseDragged reads it only after mouseDown has written it for the current press.
void PetView::cancel() {
    hold.reset();
    clearTap();
    start.reset();
    consumed = false;
    second = false;
}

void PetView::mouseDown(const PointerEvent& event) {
    if (!owner_) return;
    const Point p = event.location;
    if (event.control) {
        cancel();
        owner_->closePalette();
        owner_->popUpMenu(p);
        return;
    }
    // Copied first because cancel clears firstUp. The same cancel drops the pending tap, so the
    // first click of a double-click does not also stroke the pet.
    const std::optional<Release> remembered = firstUp;
    cancel();
    start = p;
    if (owner_->paletteVisible()) {
        owner_->closePalette();
        // A press that closes the palette is used up: its drag and its release then do nothing.
        consumed = true;
        return;
    }
    if (remembered) {
        // Measured from the first release to this press, not from press to press. A click count
        // above 1 from the toolkit replaces the nearness test but not the time limit.
        const double interval = event.time - remembered->time;
        second = interval <= owner_->doubleClickInterval() &&
                 (event.clickCount > 1 || distance(p, remembered->point) < doubleClickNearness);
    }
    // Keeps the grabbed spot under the pointer: dragTo gets the pointer plus this offset rather
    // than the bare pointer.
    const Point c = owner_->drawCenter();
    offset = Point{c.x - p.x, c.y - p.y};
    hold = owner_->host().schedule(holdDelay, false, [this] { holdFired(); });
}

void PetView::holdFired() {
    if (!start || consumed || !owner_ || owner_->pet->activity == Activity::held) return;
    // Set before the palette opens, so that the release ending this long press is swallowed.
    consumed = true;
    hold.reset();
    clearTap();
    owner_->openPalette();
}

void PetView::mouseDragged(const PointerEvent& event) {
    if (!owner_ || !start || consumed) return;
    const Point p = event.location;
    // The threshold counts only until the pet is held: a move of (1, 2), about 2.2 points, is
    // ignored, one of (0, 3) starts the drag. Afterwards even small moves back towards the start
    // are followed.
    if (owner_->pet->activity != Activity::held) {
        if (distance(p, *start) < dragThreshold) return;
        hold.reset();
        owner_->beginDrag();
    }
    owner_->dragTo(Point{p.x + offset.x, p.y + offset.y}, p);
}

void PetView::mouseUp(const PointerEvent& event) {
    if (!owner_ || !start) return;
    start.reset();
    hold.reset();
    if (consumed) {
        consumed = false;
        return;
    }
    if (owner_->pet->activity == Activity::held) {
        owner_->releasePet();
    } else if (second) {
        second = false;
        owner_->openPalette();
    } else {
        // A single click acts only after the double-click interval, since a second press may still
        // turn it into the palette. The second release remembers nothing, so a third click counts
        // as a first one.
        firstUp = Release{event.location, event.time};
        tap = owner_->host().schedule(owner_->doubleClickInterval(), false, [this] { tapFired(); });
    }
    owner_->render();
}

void PetView::tapFired() {
    clearTap();
    if (owner_) owner_->shortTap();
}

void PetView::rightMouseDown(const PointerEvent& event) {
    if (!owner_) return;
    cancel();
    owner_->closePalette();
    owner_->popUpMenu(event.location);
}

void PetView::scrollWheel(const ScrollEvent& event) {
    if (owner_) owner_->observeScroll(event);
}

// ---- The desktop's side ----------------------------------------------------------------

void Desktop::beginDrag() {
    pet->grab();
    pet->center.y += toyRise;
    cancelProps();
}

void Desktop::dragTo(Point target, Point pointer) {
    // The pet's own screen is the fallback when the pointer is on none. The pointer is matched
    // against the whole frame, but the pet is confined to the visible part.
    Rect area = pet->screen;
    for (const auto& screen : services_.screens())
        if (screen.frame.contains(pointer)) {
            area = screen.visibleFrame;
            break;
        }
    pet->drag(target, area);
    render();
}

void Desktop::releasePet() {
    sampleWindow(host_.uptime());
    pet->release();
}

void Desktop::shortTap() {
    cancelProps();
    pet->pet();
    render();
}

void Desktop::popUpMenu(Point at) { host_.popUpMenu(at); }

double Desktop::doubleClickInterval() const { return services_.doubleClickInterval(); }

void Desktop::observeScroll(const ScrollEvent& event) {
    if (!pet || paused || sprite.start || sprite.tap || paletteVisible() || event.momentum) return;
    if (!pet->screen.contains(services_.pointer().location)) return;
    // A wheel line counts as 12 pixels, so 3 lines add 36. A delta that is not finite is left out
    // because it would spoil the running sum for good.
    const double amount = event.deltaY * (event.precise ? 1 : 12);
    if (std::isfinite(amount)) scrollDelta += amount;
}

void Desktop::trackPointer(Point p, double now, std::uint32_t buttons, double scroll) {
    const bool onPet = hitsPet(p);
    const bool solo = toy && toy->isSolo();
    bool enabled = false, onTail = false;
    if (buttons == 0 && gesturesActive() && (!toy || solo)) {
        if (!pendingProp && onPet) {
            enabled = true;
            if (p != lastMouse && raster) {
                // Into the drawing's own units, with y pointing down and the drawn centre at (0,
                // 100). At scale 0.5 a pointer 30 right of and 50 above the centre becomes (60,
                // 0).
                const Point c = drawCenter();
                const double s = pet->scale;
                const Art art(raster->g, kind(), skin());
                onTail = art.hitsTail(Point{(p.x - c.x) / s, (c.y - p.y) / s + 100}, visiblePose);
            }
        } else {
            enabled = !pendingProp;
        }
    }
    // Called with enabled false too, as is the wave sampler below, so both see every pointer
    // position passed in here.
    pet->strokePointer(p, onPet, enabled, onTail);

    const double fromCenter = std::hypot(p.x - pet->center.x, p.y - pet->center.y);
    const bool waveEnabled = pet->screen.contains(p) && fromCenter < pet->gestureRadius() && !onPet && enabled;
    if (const auto gesture = wave.sample(p, now, waveEnabled)) pet->react(*gesture);

    if (solo && !pet->usingToy) cancelProps();
    if (scroll != 0 && buttons == 0 && gesturesActive()) pet->scroll(scroll, p);
}

}  // namespace quillbox
