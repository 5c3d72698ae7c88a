#include "platform/power_sources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace quillbox::platform;
namespace fs = std::filesystem;

namespace {

// A power_supply tree in a fresh temporary folder: supply name → attribute → text.
class SysfsTree {
public:
    explicit SysfsTree(const std::map<std::string, std::map<std::string, std::string>>& supplies) {
        root_ = fs::temp_directory_path() / ("quillbox-power-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& [name, attributes] : supplies) {
            fs::create_directories(root_ / name);
            for (const auto& [key, value] : attributes) std::ofstream(root_ / name / key) << value << '\n';
        }
    }
    ~SysfsTree() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

const PowerSourceDescription* find(const std::vector<PowerSourceDescription>& all, const std::string& name) {
    for (const auto& d : all)
        if (d.name == name) return &d;
    return nullptr;
}

}  // namespace

TEST(PowerSources, LaptopOnMains) {
    SysfsTree tree({{"AC", {{"type", "Mains"}, {"online", "1"}}},
                    {"BAT0", {{"type", "Battery"}, {"scope", "System"}, {"present", "1"}, {"capacity", "83"},
                              {"status", "Discharging"}, {"energy_now", "60000000"}, {"energy_full", "50000000"}}}});
    const auto all = readPowerSources(tree.root());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "AC");
    EXPECT_EQ(all[0].type, "Mains");
    // Mains decides over the battery's own status; capacity is preferred over energy
    // counters, which often overshoot on a full battery.
    EXPECT_EQ(*find(all, "BAT0"), (PowerSourceDescription{"BAT0", "InternalBattery", true, 83.0, 100.0, "AC Power"}));
}

TEST(PowerSources, LaptopOnBatteryWithEnergyCountersOnly) {
    SysfsTree tree({{"ADP1", {{"type", "Mains"}, {"online", "0"}}},
                    {"BAT1", {{"type", "Battery"}, {"energy_now", "25000"}, {"energy_full", "50000"}, {"status", "Full"}}}});
    const auto all = readPowerSources(tree.root());
    const auto* battery = find(all, "BAT1");
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(battery->type, "InternalBattery");
    EXPECT_EQ(battery->isPresent, std::nullopt);
    EXPECT_EQ(battery->currentCapacity, 25000.0);
    EXPECT_EQ(battery->maxCapacity, 50000.0);
    EXPECT_EQ(battery->state, "Battery Power");
}

TEST(PowerSources, DesktopWithoutBattery) {
    SysfsTree tree({{"AC", {{"type", "Mains"}, {"online", "1"}}}});
    for (const auto& d : readPowerSources(tree.root())) EXPECT_NE(d.type, "InternalBattery");
    EXPECT_TRUE(readPowerSources(tree.root() / "missing").empty());
}

TEST(PowerSources, AMouseBatteryIsNotTheMachines) {
    SysfsTree tree({{"hid-00:11:22:33:44:55-battery",
                     {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "40"}, {"status", "Discharging"}}}});
    const auto all = readPowerSources(tree.root());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type, "DeviceBattery");
    EXPECT_EQ(all[0].state, "Battery Power");
}

TEST(PowerSources, UnreadableValuesStayAbsent) {
    SysfsTree tree({{"BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "lots"}, {"status", "Unknown"}}},
                    {"BAT1", {{"type", "Battery"}, {"charge_now", "1200"}, {"charge_full", "2400"}, {"status", "Charging"}}}});
    const auto all = readPowerSources(tree.root());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].isPresent, false);
    EXPECT_EQ(all[0].currentCapacity, std::nullopt);
    EXPECT_EQ(all[0].state, std::nullopt);
    EXPECT_EQ(all[1].currentCapacity, 1200.0);
    EXPECT_EQ(all[1].state, "AC Power");
}
