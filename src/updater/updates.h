// The update checker as the application runs it: the running bundle, the real feed and
// the installer, with the alerts shown by the desktop shell. The shell creates it once (on
// first use), calls `check->schedule()` after start-up and `check->run(feedback)` from the
// settings window's version button.
#pragma once

#include <functional>
#include <memory>

#include "updater/update_check.h"
#include "updater/update_installer.h"
#include "updater/update_ui.h"

namespace quillbox {

struct Updates {
    std::shared_ptr<UpdateCheck> check;
    std::shared_ptr<UpdateInstaller> installer;
};

// `loadLastCheck` and `storeLastCheck` keep the setting "lastFreeUpdateCheck" (seconds
// since 1970) in the application's settings. `stepAside` and `stepBack` give up and take
// back the single-instance channel around the start of a new build (see UpdateInstaller).
// Call on the main thread.
Updates makeUpdates(std::shared_ptr<MainLoop> loop, std::shared_ptr<UpdateUi> ui,
                    std::function<double()> loadLastCheck, std::function<void(double)> storeLastCheck,
                    const TransportOptions& transport = {}, std::function<void()> stepAside = {},
                    std::function<void()> stepBack = {});

}  // namespace quillbox
