// The settings window and the palette wired to the desktop: the window's controls reach
// the desktop's settings changes, its management button the host's management menu and
// its version button the desktop's update checker.
#pragma once

#include <QMenu>

#include <functional>
#include <optional>
#include <string>

#include "shell/desktop.h"
#include "shell/qt/settings_window.h"

namespace quillbox::shell {

// `desktop` gives the desktop, or null once it is gone (then the controls do nothing).
SettingsWindow::Owner desktopSettingsOwner(std::function<Desktop*()> desktop, QMenu* manageMenu);

// The running bundle's "CFBundleShortVersionString", if it has one.
std::optional<std::string> runningVersionText();

}  // namespace quillbox::shell
