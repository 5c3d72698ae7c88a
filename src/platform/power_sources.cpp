/*
 * Turns a directory of power-supply entries into a list of descriptions, leaving absent what
 * cannot be read. Two passes run over the same sorted directories: the first settles whether mains
 * or USB power is online, and the second fills in each description and takes its state from that
 * answer when there is one. Both read one small attribute file at a time.
 */
#include "platform/power_sources.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace quillbox::platform {

namespace {

namespace fs = std::filesystem;

// One short attribute file, trimmed; nothing when it cannot be read.
std::optional<std::string> attribute(const fs::path& dir, const char* name) {
    std::ifstream in(dir / name);
    if (!in) return std::nullopt;
    std::string text(256, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

// An empty text has to be refused first: strtod consumes nothing from it, so the end test would
// pass and give 0. That test refuses trailing text, so "87" gives 87 but "87%" gives nothing.
std::optional<double> number(const fs::path& dir, const char* name) {
    auto text = attribute(dir, name);
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text->c_str(), &end);
    if (errno != 0 || end != text->c_str() + text->size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool isMains(const std::optional<std::string>& type) {
    return type && (*type == "Mains" || *type == "USB");
}

}  // namespace

std::vector<PowerSourceDescription> readPowerSources(const fs::path& root) {
    std::vector<fs::path> dirs;
    std::error_code ec;
    // A root that cannot be opened sets ec and ends the loop at once, which gives an empty result.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) dirs.push_back(it->path());
    std::sort(dirs.begin(), dirs.end());

    // Mains and USB supplies decide the state of every battery when the machine has any.
    std::optional<bool> online;
    for (const fs::path& dir : dirs) {
        if (!isMains(attribute(dir, "type"))) continue;
        // One supply online is enough: readings of 0 and 1 give true, 0 and 0 give false. With no
        // readable value this stays empty, and each supply's own status decides below.
        if (auto v = number(dir, "online")) online = online.value_or(false) || *v == 1;
    }

    std::vector<PowerSourceDescription> result;
    for (const fs::path& dir : dirs) {
        PowerSourceDescription d;
        d.name = dir.filename().string();
        const auto type = attribute(dir, "type");
        const auto scope = attribute(dir, "scope");
        // An absent scope also differs from "Device", so a battery without that file counts as the
        // machine's own.
        if (type == "Battery" && scope != "Device") {
            d.type = "InternalBattery";
        } else if (type) {
            d.type = scope == "Device" ? "Device" + *type : *type;  // a mouse's battery is not ours
        }
        if (auto present = attribute(dir, "present")) d.isPresent = *present != "0";
        if (auto capacity = number(dir, "capacity")) {
            d.currentCapacity = capacity;
            d.maxCapacity = 100.0;
        } else if (auto now = number(dir, "energy_now"), full = number(dir, "energy_full"); now && full) {
            // Energy and charge are each taken only as a whole pair, so current and maximum share
            // a unit: 30000000 of 50000000 reads as 60 %.
            d.currentCapacity = now;
            d.maxCapacity = full;
        } else if (auto cnow = number(dir, "charge_now"), cfull = number(dir, "charge_full"); cnow && cfull) {
            d.currentCapacity = cnow;
            d.maxCapacity = cfull;
        }
        if (online) {
            d.state = *online ? "AC Power" : "Battery Power";
        } else if (auto status = attribute(dir, "status")) {
            if (*status == "Discharging") d.state = "Battery Power";
            else if (*status == "Charging" || *status == "Full" || *status == "Not charging") d.state = "AC Power";
        }
        result.push_back(std::move(d));
    }
    return result;
}

}  // namespace quillbox::platform
