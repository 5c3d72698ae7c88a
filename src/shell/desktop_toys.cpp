// Food and toys on the desktop, the toy panel, and the palette they are picked from.
#include "art/art.h"
#include "shell/desktop.h"

namespace quillbox {

bool Desktop::gesturesActive() const { return !paused && !sprite.start && !sprite.tap && !paletteVisible(); }

PetSkin::Playbook Desktop::book() const {
    // A pet selected in the library decides the playbook; without one the built-in kind does, and
    // anything other than whiteDog plays as a cat.
    if (const PetLibrary::Entry* selected = library_->selected()) return selected->skin.playbook;
    return PetSkin::Playbook(builtIn == PetKind::whiteDog ? PetSkin::Species::dog : PetSkin::Species::cat);
}

// Every frame asks: the selected pet's look is not copied for it.
PetShow::Model Desktop::model() const { return PetShow::modelFor(kind(), skin()); }

void Desktop::selectProp(Prop prop) {
    closePalette();
    // cancelProps also empties pendingProp, so it has to run before the new choice is stored
    // below; run later, it would throw that choice away.
    cancelProps();
    lastClick.reset();
    sprite.cancel();
    if (prop == Prop::food) {
        pet->feed();
    } else {
        pendingProp = prop;
        // When the pet cannot take a toy yet, pendingProp simply stays set, and stepProps places
        // the toy on the first frame where canPlaceToy holds.
        if (pet->canPlaceToy()) {
            pendingProp.reset();
            pet->prepareToy(false);
            toy.emplace(prop, *pet, book());
        }
    }
    setFrameRate(60);
    render();
}

void Desktop::stepProps(double dt, std::optional<Point> mouse) {
    if (pendingProp && pet->canPlaceToy()) {
        const Prop prop = *pendingProp;
        pendingProp.reset();
        pet->prepareToy(false);
        toy.emplace(prop, *pet, book());
    }
    // A toy the user chose goes first: solo play starts only when none is in play or waiting, and
    // not while paused, during a sprite start or tap, or with the palette open.
    if (!toy && !pendingProp && gesturesActive() && pet->readyForSoloToy()) toy = ToyPlay::solo(*pet, book());
    if (!toy) return;
    toy->tick(dt, *pet, model(), skin(), mouse);
    if (toy->finished) cancelProps();
}

void Desktop::cancelProps() {
    pendingProp.reset();
    toy.reset();
    toyRise = 0;
    if (pet) pet->finishToy();
    if (host_.propsPanel().visible()) host_.propsPanel().orderOut();
}

void Desktop::pauseTyping() {
    typingSince.reset();
    if (pet) pet->sampleTyping(std::nullopt, host_.uptime());
}

void Desktop::renderProps() {
    Surface& props = host_.propsPanel();
    if (!toy || !pet->usingToy) {
        // This hides the panel but keeps the toy; ending the play is left to cancelProps.
        if (props.visible()) props.orderOut();
        return;
    }
    const double s = pet->scale;
    const Rect r = toy->rect(*pet);
    if (props.frame() != r) props.setFrame(r);
    toyCuts.clear();
    for (const Ledge& cover : pet->covers()) {
        if (!cover.frame.intersects(r)) continue;
        const Rect i = cover.frame.intersection(r);
        // Covers become cuts in toy-local units, measured down from the top edge. With s = 2,
        // r.minX 100 and r.maxY 300, an overlap with minX 120, maxY 280, width 40 and height 20
        // becomes (10, 10, 20, 10).
        toyCuts.push_back(Rect((i.minX() - r.minX()) / s, (r.maxY() - i.maxY()) / s, i.width() / s, i.height() / s));
    }
    // A hidden panel shows nothing of the last play: its first frame is drawn in full.
    if (!props.visible()) toyLayer.forget();
    if (toyLayer.paint(*toy, kind(), skin(), host_.pixelsPerPoint() * s, toyCuts)) {
        props.setImage(toyLayer.raster()->g.image(), toyLayer.raster()->g.painted());
    }
    if (!props.visible()) props.orderFront();
}

// ---- The palette -----------------------------------------------------------------------

bool Desktop::paletteVisible() const { return palette_ && palette_->visible(); }

void Desktop::openPalette() {
    if (paused || !pet || pet->activity == Activity::held) return;
    // Only solo play ends here. A toy the user picked earlier stays until another choice in the
    // palette replaces it.
    if (toy && toy->isSolo()) cancelProps();
    pet->engage();
    lastClick.reset();
    scrollDelta = 0;
    pauseTyping();
    if (!palette_) {
        // The callback holds a weak handle instead of `this`, so a choice that arrives after the
        // handle has expired or been nulled is ignored.
        const std::weak_ptr<Desktop*> weak = alive_;
        palette_ = host_.palette([weak](int tag) {
            const auto prop = propFromRaw(tag);
            if (!prop) return;
            if (auto alive = weak.lock(); alive && *alive) (*alive)->selectProp(*prop);
        });
    }
    paletteDeadline = host_.uptime() + 9;
    if (palette_) {
        palette_->setBook(book());
        palette_->present(petFrame(), pet->screen);
    }
    setFrameRate(60);
}

void Desktop::closePalette() {
    // With no palette showing, nothing below is reset, which is why selectProp clears lastClick
    // itself after calling this.
    if (!paletteVisible()) return;
    palette_->dismiss();
    lastClick.reset();
    nextSample = 0;
}

}  // namespace quillbox
