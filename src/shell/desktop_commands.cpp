// The status menu's commands and the settings window's controls.
#include "shell/desktop.h"

namespace quillbox {

// Carries out the status menu's commands and the settings controls, and keeps the settings window
// in step with the pet. A change in changeSetting first ends the palette and any press, then
// alters the pet and the stored defaults, and finally refreshes and redraws. menuWillOpen and
// menuDidClose bracket a pause through the flag the frame loop reads.
void Desktop::selected(int tag) {
    const auto command = commandFromRaw(tag);
    if (!command) return;
    switch (*command) {
        case Command::settings:
            lastClick.reset();
            openSettings();
            return;
        case Command::quit:
            lastClick.reset();
            host_.terminate();
            return;
        case Command::importFile:
        case Command::importClipboard:
        case Command::removePet: {
            lastClick.reset();
            const std::weak_ptr<Desktop*> weak = alive_;
            const Command c = *command;
            // Runs after this call has returned, so the desktop and its handler are looked up
            // again then; if either is gone, nothing happens.
            host_.defer([weak, c] {
                if (auto alive = weak.lock(); alive && *alive && (*alive)->manageHandler_) (*alive)->manageHandler_(c);
            });
            return;
        }
    }
}

void Desktop::openSettings() {
    // Must come before refreshSettings, which skips the update while settings_ is null.
    if (!settings_) settings_ = host_.settings();
    refreshSettings();
    if (settings_) settings_->present();
}

void Desktop::changeSetting(SettingsControl sender, std::optional<int> segment, std::optional<ChooserPick> item) {
    if (!settings_ || !pet) return;
    closePalette();
    sprite.cancel();
    // An activity change leaves a running toy alone unless it is solo; the other controls cancel
    // toys even when the pick turns out invalid or unchanged.
    const bool survives = sender == SettingsControl::activity && (!toy || !toy->isSolo());
    if (!survives) cancelProps();
    lastClick.reset();
    switch (sender) {
        case SettingsControl::chooser:
            if (!item) break;
            if (item->id) {
                const PetLibrary::Entry* found = nullptr;
                for (const PetLibrary::Entry& entry : library_->entries())
                    if (entry.id == *item->id) {
                        found = &entry;
                        break;
                    }
                if (!found) return;
                library_->select(found);
            } else if (const auto k = petKindFromRaw(item->tag)) {
                builtIn = *k;
                if (defaults_) defaults_->set("kind", std::int64_t{rawValue(*k)});
                // Clearing the selection is what makes builtIn show, since kind() prefers a
                // selected library pet.
                library_->select(nullptr);
            }
            break;
        case SettingsControl::size: {
            if (!segment || *segment < 0 || *segment >= 2) return;
            // Returns before the reset, so picking the current size does not restart the pet.
            if (*segment == size) return;
            size = *segment;
            if (defaults_) defaults_->set("size", std::int64_t{size});
            pet->reset(pet->screen, scale());
            break;
        }
        case SettingsControl::activity:
            if (segment)
                if (const auto level = activityLevelFromRaw(*segment)) {
                    pet->choose(*level);
                    if (defaults_) defaults_->set("activityLevel", std::int64_t{rawValue(*level)});
                }
            break;
    }
    refreshSettings();
    render();
}

void Desktop::refreshSettings() {
    host_.setMenuItemVisible(static_cast<int>(Command::removePet), library_->selected() != nullptr);
    if (settings_ && pet) settings_->update(SettingsState{library_.get(), builtIn, size, pet->activityLevel});
}

void Desktop::menuWillOpen() {
    closePalette();
    sprite.cancel();
    paused = true;
    scrollDelta = 0;
    if (pet) {
        pauseTyping();
        sampleWindow(host_.uptime());
    }
}

void Desktop::menuDidClose() {
    paused = false;
    // Zero makes the window sample due on the next frame; paused frames return before sampling, so
    // the known windows may be stale.
    nextSample = 0;
}

}  // namespace quillbox
