/*
 * Checks the build setting once, on the first call, and hands every caller the same string; an
 * empty name or an outer dot aborts.
 */
#include "updater/update_host.h"

#include <cstdlib>

namespace quillbox {

const std::string& updateHost() {
    static const std::string host = [] {
        std::string text = QUILLBOX_UPDATE_HOST;
        bool valid = !text.empty() && text.front() != '.' && text.back() != '.';
        for (char c : text) {
            valid = valid && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-');
        }
        if (!valid) std::abort();
        return text;
    }();
    return host;
}

}  // namespace quillbox
