/*
 * Turns raw power supply descriptions into one charge reading: current() reads them below the
 * root, first() walks them in order and from() accepts or rejects each.
 */
#include "shell/power_state.h"

#include <cmath>

namespace quillbox {

std::optional<PowerState> PowerState::from(const platform::PowerSourceDescription& d) {
    if (d.type != "InternalBattery") return std::nullopt;
    if (d.isPresent == false) return std::nullopt;
    if (!d.currentCapacity || !d.maxCapacity) return std::nullopt;
    const double current = *d.currentCapacity, max = *d.maxCapacity;
    // The range check keeps level within 0 and 1 and rules out dividing by zero: 30 of 60 gives
    // 0.5, while 61 of 60 rejects the supply instead of being clamped.
    if (!std::isfinite(current) || !std::isfinite(max) || !(max > 0) || !(current >= 0) || !(current <= max))
        return std::nullopt;
    if (!d.state) return std::nullopt;
    PowerState state;
    if (*d.state == "AC Power") {
        state.pluggedIn = true;
    } else if (*d.state == "Battery Power") {
        state.pluggedIn = false;
    } else {
        return std::nullopt;
    }
    state.level = current / max;
    return state;
}

std::optional<PowerState> PowerState::first(const std::vector<platform::PowerSourceDescription>& sources) {
    for (const auto& source : sources)
        if (auto state = from(source)) return state;
    return std::nullopt;
}

std::optional<PowerState> PowerState::current(const std::filesystem::path& root) {
    return first(platform::readPowerSources(root));
}

}  // namespace quillbox
