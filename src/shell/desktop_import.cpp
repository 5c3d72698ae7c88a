#include "shell/desktop_import.h"

namespace quillbox {

void DesktopImportDesk::beginCommand() {
    m_desktop.closePalette();
    m_desktop.sprite.cancel();
    m_desktop.paused = true;
    m_desktop.scrollDelta = 0;
    m_desktop.pauseTyping();
    // The dialogs bring themselves to the front when they are shown.
}

void DesktopImportDesk::endCommand() {
    m_desktop.paused = false;
    m_desktop.nextSample = 0;
}

void DesktopImportDesk::petChanged() {
    m_desktop.cancelProps();
    m_desktop.refreshSettings();
    m_desktop.render();
}

}  // namespace quillbox
