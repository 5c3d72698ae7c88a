// The update server's host name, a build setting (QUILLBOX_UPDATE_HOST).
#pragma once

#include <string>

namespace quillbox {

// Lower-case letters, digits, dots and hyphens only; anything else stops the program at
// the first use, since every address the updater trusts is formed from it.
const std::string& updateHost();

}  // namespace quillbox
