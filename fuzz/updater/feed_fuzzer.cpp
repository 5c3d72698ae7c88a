// Fuzzes the release feed's decoding and validation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "updater/mac_release.h"
#include "updater/update_errors.h"
#include "updater/update_host.h"

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillbox;
    const std::string body(reinterpret_cast<const char*>(data), size);
    // The two error types caught at the end count as proper refusals; another exception leaves the
    // function and stops the run.
    try {
        const auto release = MacRelease::parse(body, 41);
        if (!release) return 0;
        // 41 plays the installed build, so a release numbered 41 must yield no result and 42 is
        // the lowest that passes.
        if (release->build <= 41) broken("not newer", body);
        if (!isVersionText(release->version)) broken("version accepted", release->version);
        // The limit counts graphemes, so notes may take up more bytes than it says.
        if (graphemeCount(release->notes) > MacRelease::notesLimit) broken("notes too long", body);
        if (release->download) {
            const std::string prefix = "https://" + updateHost();
            const std::string& d = *release->download;
            if (d.compare(0, prefix.size(), prefix) != 0) broken("download elsewhere", d);
            // A matching prefix doesn't prove the host: a longer name that merely begins with it,
            // say with ".net" added, passes the comparison above. The next character must
            // therefore end the host, and the size test covers an address that stops right there.
            if (d.size() > prefix.size() && std::string("/?#").find(d[prefix.size()]) == std::string::npos) {
                broken("download on another host", d);
            }
        }
    } catch (const DecodingError&) {
    } catch (const UrlError&) {
    }
    return 0;
}
