// The updater's alerts and its main-loop access, over Qt.
#pragma once

#include <memory>

#include "updater/main_loop.h"
#include "updater/update_ui.h"

namespace quillbox::shell {

std::shared_ptr<MainLoop> qtMainLoop();
std::shared_ptr<UpdateUi> qtUpdateUi();

}  // namespace quillbox::shell
