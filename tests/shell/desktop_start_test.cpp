/*
 * Starts Desktop on a fake host and fake services, then checks what came of it: timers, visible
 * items and the settings file. A test changes the fakes before startDesktop, which acts on the
 * screens, random numbers and monitor it finds at that moment. Settings go through the disk: store
 * writes the file, Defaults is built on it, and stored reads back what the start left there. Each
 * desktop that started is shut down before its host goes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/desktop.h"
#include "shell/fakes.h"

namespace quillbox {
namespace {

namespace fs = std::filesystem;
using test::FakeHost;
using test::FakeServices;

class DesktopStart : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("quillbox-desktop-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process that ended early may have left a folder under the same pid, and its old
        // settings would leak into this run.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "defaults.json";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The temporary stream is closed at the end of the statement, so a Defaults built on the next
    // line finds the whole text.
    void store(const std::string& json) { std::ofstream(file_) << json; }
    std::string stored() const {
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
    fs::path file_;
    FakeHost host;
    FakeServices services;
};

TEST_F(DesktopStart, WithoutAScreenNothingStartsAndTheApplicationEnds) {
    services.screenList.clear();
    Desktop desktop(host, services, nullptr);
    EXPECT_FALSE(desktop.startDesktop());
    EXPECT_EQ(host.terminations, 1);
    EXPECT_FALSE(desktop.pet.has_value());
    EXPECT_EQ(host.liveRepeating(), 0);
    EXPECT_FALSE(host.statusShown);
}

TEST_F(DesktopStart, StartsThePetOnThePrimaryScreenAndTheFrameLoopAtSixtyFrames) {
    services.screenList.push_back({Rect(1280, 0, 1024, 768), Rect(1280, 0, 1024, 768)});
    Desktop desktop(host, services, nullptr);
    int watches = 0;
    // True on the first call only, so a start that asked twice would fail the count below.
    desktop.startPowerWatch = [&] { return ++watches == 1; };
    ASSERT_TRUE(desktop.startDesktop());
    EXPECT_EQ(watches, 1);
    EXPECT_TRUE(desktop.powerSource);
    ASSERT_TRUE(desktop.pet.has_value());
    // The pet gets the screen's second rectangle, 776 high, not the full 800 of its frame.
    EXPECT_EQ(desktop.pet->screen, Rect(0, 0, 1280, 776));
    EXPECT_DOUBLE_EQ(desktop.pet->scale, 0.8);
    EXPECT_TRUE(host.statusShown);
    EXPECT_EQ(host.tooltip, Desktop::tooltip);
    EXPECT_TRUE(desktop.mouseMonitor);
    EXPECT_TRUE(host.pet.visible());
    EXPECT_GE(host.pet.images, 1);  // the first frame is drawn before it is shown
    EXPECT_EQ(host.repeatingInterval(), 1.0 / 60);
    EXPECT_EQ(host.liveRepeating(), 1);
    EXPECT_GE(host.hourReads, 1);  // hour and battery reach the pet at once

    desktop.shutdown();
    EXPECT_EQ(host.liveRepeating(), 0);
    EXPECT_FALSE(host.statusShown);
    EXPECT_EQ(services.monitorStops, 1);
    // The handler must be gone, or a later screen change would call into a desktop that has ended.
    EXPECT_FALSE(services.screensHandler);
    EXPECT_FALSE(desktop.powerSource);
}

TEST_F(DesktopStart, TheTooltipHasThreeLinesAndTheSeedIsNeverZero) {
    const std::string text = Desktop::tooltip;
    // Two line breaks, none last and none doubled, together with the fixed beginning make three
    // lines that all hold text.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(text.rfind("QUILLBOX · ", 0), 0u);

    // A zero from the random source is drawn again.
    host.randoms = {0, 0, 77};
    Desktop desktop(host, services, nullptr);
    ASSERT_TRUE(desktop.startDesktop());
    // An empty queue shows that all three numbers were drawn: two zeros refused, then 77.
    EXPECT_TRUE(host.randoms.empty());
    FakeHost other;
    other.randoms = {77};
    Desktop same(other, services, nullptr);
    ASSERT_TRUE(same.startDesktop());
    EXPECT_EQ(desktop.pet->state, same.pet->state);  // seeded with 77 both times
    same.shutdown();
    desktop.shutdown();
}

TEST_F(DesktopStart, NoMonitorAndNoStatusIconStillStart) {
    services.monitorAvailable = false;
    host.statusAvailable = false;
    Desktop desktop(host, services, nullptr);
    ASSERT_TRUE(desktop.startDesktop());
    EXPECT_FALSE(desktop.mouseMonitor);
    EXPECT_FALSE(desktop.status);
    EXPECT_FALSE(desktop.powerSource);  // no notification: hour and battery are still polled
    desktop.shutdown();
    // The monitor was refused at the start, so shutdown has nothing to stop and must not try.
    EXPECT_EQ(services.monitorStops, 0);
}

TEST_F(DesktopStart, StoredSettingsAreReadByTypeAndBadOnesGiveTheDefaults) {
    struct Case {
        const char* json;
        int size;
        PetKind kind;
        ActivityLevel level;
        const char* storedAfter;  // a fragment the file holds afterwards
    };
    // Each row gives the stored text, the expected size, kind and level, and what the file must
    // hold afterwards. For size 7 the pet is large (1) and the file is changed to say 1.
    const Case cases[] = {
        {"{}", 1, PetKind::blackCat, ActivityLevel::active, "{}"},
        {R"({"size": 0, "kind": 1, "activityLevel": 1})", 0, PetKind::whiteDog, ActivityLevel::quiet, R"("size": 0)"},
        // An integer other than 0 and 1 is rewritten as the large size.
        {R"({"size": 7})", 1, PetKind::blackCat, ActivityLevel::active, R"("size": 1)"},
        {R"({"size": -1})", 1, PetKind::blackCat, ActivityLevel::active, R"("size": 1)"},
        // Other types leave the large size and the stored value as it is.
        {R"({"size": "0"})", 1, PetKind::blackCat, ActivityLevel::active, R"("size": "0")"},
        {R"({"size": 0.0})", 1, PetKind::blackCat, ActivityLevel::active, R"("size": 0.0)"},
        {R"({"size": false})", 1, PetKind::blackCat, ActivityLevel::active, R"("size": false)"},
        // Unknown kinds and levels are ignored and kept.
        {R"({"kind": 5, "activityLevel": 9})", 1, PetKind::blackCat, ActivityLevel::active, R"("kind": 5)"},
        {R"({"kind": "1", "activityLevel": true})", 1, PetKind::blackCat, ActivityLevel::active, R"("kind": "1")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        store(c.json);
        Defaults defaults(file_);
        // A new host for each row keeps the timers and counts of one start out of the next.
        FakeHost h;
        Desktop desktop(h, services, &defaults);
        ASSERT_TRUE(desktop.startDesktop());
        EXPECT_EQ(desktop.size, c.size);
        EXPECT_DOUBLE_EQ(desktop.pet->scale, c.size == 0 ? 0.56 : 0.8);
        EXPECT_EQ(desktop.builtIn, c.kind);
        EXPECT_EQ(desktop.pet->activityLevel, c.level);
        // Searched before shutdown, so a rewrite has to reach the disk during the start itself.
        EXPECT_NE(stored().find(c.storedAfter), std::string::npos) << stored();
        desktop.shutdown();
    }
}

TEST_F(DesktopStart, AnUnreadableSettingsFileGivesTheDefaultsAndIsNotLost) {
    store("{ size: 0");
    Defaults defaults(file_);
    Desktop desktop(host, services, &defaults);
    ASSERT_TRUE(desktop.startDesktop());
    EXPECT_EQ(desktop.size, 1);
    // The text must be unchanged: falling back to the defaults may not write them over a file the
    // user could still repair.
    EXPECT_EQ(stored(), "{ size: 0");
    desktop.shutdown();
}

}  // namespace
}  // namespace quillbox
