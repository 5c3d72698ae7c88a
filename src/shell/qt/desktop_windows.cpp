#include "shell/qt/desktop_windows.h"

#include <exception>

#include "updater/bundle.h"

namespace quillbox::shell {

namespace {

Desktop::Control controlOf(SettingsControl control) {
    switch (control) {
        case SettingsControl::chooser: return Desktop::Control::chooser;
        case SettingsControl::size: return Desktop::Control::size;
        case SettingsControl::activity: return Desktop::Control::activity;
    }
    return Desktop::Control::other;
}

}  // namespace

SettingsWindow::Owner desktopSettingsOwner(std::function<Desktop*()> desktop, QMenu* manageMenu) {
    SettingsWindow::Owner owner;
    owner.changeSetting = [desktop](SettingsControl control, std::optional<int> segment,
                                    std::optional<ChooserPick> pick) {
        Desktop* d = desktop();
        if (!d) return;
        std::optional<Desktop::ChooserItem> item;
        if (pick) item = Desktop::ChooserItem{pick->id, pick->tag};
        d->changeSetting(controlOf(control), segment, item);
    };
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
    try {
        return stringMember(readBundleInfo(*bundle), "CFBundleShortVersionString");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace quillbox::shell
