// The machine's power supplies, read from the kernel's power_supply class, as the
// descriptions the battery sampler reads: type, presence, capacities and state.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillbox::platform {

struct PowerSourceDescription {
    std::string name;                      // the supply's directory name, e.g. "BAT0"
    std::optional<std::string> type;       // "InternalBattery" for the machine's own battery
    std::optional<bool> isPresent;
    std::optional<double> currentCapacity;
    std::optional<double> maxCapacity;
    std::optional<std::string> state;      // "AC Power" or "Battery Power"
    bool operator==(const PowerSourceDescription&) const = default;
};

inline constexpr const char* kPowerSupplyRoot = "/sys/class/power_supply";

// Every supply under `root`, in name order. Unreadable values stay absent; the machine's
// batteries come with the state of its mains supplies, if it has any.
std::vector<PowerSourceDescription> readPowerSources(const std::filesystem::path& root = kPowerSupplyRoot);

// Tells when the machine changes between mains and battery, through UPower on the system
// bus. `create` yields nothing when there is no system bus or no UPower.
class LimitedPowerWatch {
public:
    virtual ~LimitedPowerWatch() = default;
    static std::unique_ptr<LimitedPowerWatch> create(std::function<void()> changed);
};

}  // namespace quillbox::platform
