// The machine's own battery as the pet hears of it: its charge and whether it is plugged in.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/power_sources.h"

namespace quillbox {

struct PowerState {
    double level = 0;        // 0 ... 1
    bool pluggedIn = false;

    // One supply's description, or nothing when it is no internal battery, is missing or
    // has capacities or a state that make no sense.
    static std::optional<PowerState> from(const platform::PowerSourceDescription& description);
    // The first supply that gives a state.
    static std::optional<PowerState> first(const std::vector<platform::PowerSourceDescription>& sources);
    static std::optional<PowerState> current(const std::filesystem::path& root = platform::kPowerSupplyRoot);

    bool operator==(const PowerState&) const = default;
};

}  // namespace quillbox
