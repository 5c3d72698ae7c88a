/*
 * Connects the settings window to a desktop that may already be gone, through callbacks that ask
 * for the desktop anew at each call, and reads the running bundle's version.
 */
#include "shell/qt/desktop_windows.h"

#include <exception>
#include <utility>

#include "updater/bundle.h"

namespace quillbox::shell {

SettingsWindow::Owner desktopSettingsOwner(std::function<Desktop*()> desktop, QMenu* manageMenu) {
    SettingsWindow::Owner owner;
    owner.changeSetting = [desktop](SettingsControl control, std::optional<int> segment,
                                    std::optional<ChooserPick> pick) {
        if (Desktop* d = desktop()) d->changeSetting(control, segment, std::move(pick));
    };
    // The menu is captured as a plain pointer, so it has to outlive this callback.
    owner.manageMenu = [desktop, manageMenu]() -> QMenu* { return desktop() ? manageMenu : nullptr; };
    owner.updates = [desktop]() -> std::shared_ptr<UpdateCheck> {
        Desktop* d = desktop();
        return d ? d->updates() : nullptr;
    };
    return owner;
}

std::optional<std::string> runningVersionText() {
    const auto& bundle = runningBundle();
    if (!bundle) return std::nullopt;
    // Bundle information that cannot be read gives no version instead of an exception.
    try {
        return stringMember(readBundleInfo(*bundle), "CFBundleShortVersionString");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace quillbox::shell
