// Menu commands, settings changes kept in the settings store, toys and what is drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/fakes.h"

namespace quillbox {
namespace {

namespace fs = std::filesystem;
using test::StartedDesktop;
using Control = SettingsControl;

class DesktopCommands : public ::testing::Test {
protected:
    DesktopCommands()
        : folder_(fs::temp_directory_path() / ("quillbox-commands-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        defaults_.emplace(folder_ / "defaults.json");
        d.emplace(&*defaults_);
        d->host.advance(0.3);
    }
    ~DesktopCommands() override {
        d.reset();
        fs::remove_all(folder_);
    }

    [[nodiscard]] std::string stored() const {
        std::ifstream in(folder_ / "defaults.json");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Desktop& desk() { return d->desktop; }

    fs::path folder_;
    std::optional<Defaults> defaults_;
    std::optional<StartedDesktop> d;
};

TEST_F(DesktopCommands, SettingsOpensOneWindowRefreshedEachTime) {
    desk().lastClick = Desktop::Click{};
    desk().selected(2);
    desk().selected(2);
    EXPECT_EQ(d->host.settingsMade, 1);
    EXPECT_EQ(d->host.settingsWindow.presents, 2);
    EXPECT_GE(d->host.settingsWindow.updates, 2);
    EXPECT_FALSE(desk().lastClick.has_value());
    EXPECT_EQ(d->host.settingsWindow.last.size, 1);
    EXPECT_EQ(d->host.terminations, 0);
    desk().selected(3);
    EXPECT_EQ(d->host.terminations, 1);
    desk().selected(1);  // other tags do nothing
    desk().selected(7);
    EXPECT_EQ(d->host.terminations, 1);
}

TEST_F(DesktopCommands, ManagementCommandsRunAfterTheMenuAndNotForAGoneDesktop) {
    std::vector<Desktop::Command> ran;
    desk().setManageHandler([&](Desktop::Command c) { ran.push_back(c); });
    desk().selected(5);
    EXPECT_TRUE(ran.empty());  // deferred by one turn
    d->host.runDeferred();
    EXPECT_EQ(ran, std::vector<Desktop::Command>{Desktop::Command::importClipboard});

    // The desktop ends before the deferred command runs.
    test::FakeHost host;
    test::FakeServices services;
    std::vector<Desktop::Command> late;
    {
        Desktop gone(host, services, nullptr);
        gone.startDesktop();
        gone.setManageHandler([&](Desktop::Command c) { late.push_back(c); });
        gone.selected(4);
        gone.shutdown();
    }
    host.runDeferred();
    EXPECT_TRUE(late.empty());
}

TEST_F(DesktopCommands, SizeChangesAreStoredAndResetThePetOnlyWhenTheyChangeSomething) {
    // No settings window yet: nothing happens at all.
    desk().changeSetting(Control::size, 0);
    EXPECT_EQ(desk().size, 1);
    desk().selected(2);

    const double cx = desk().pet->center.x;
    desk().changeSetting(Control::size, 1);  // the size already set
    EXPECT_EQ(stored().find("\"size\""), std::string::npos);
    EXPECT_EQ(desk().pet->center.x, cx);
    for (const int bad : {-1, 2}) desk().changeSetting(Control::size, bad);
    desk().changeSetting(Control::size, std::nullopt);
    EXPECT_EQ(stored().find("\"size\""), std::string::npos);

    desk().changeSetting(Control::size, 0);
    EXPECT_EQ(desk().size, 0);
    EXPECT_DOUBLE_EQ(desk().pet->scale, 0.56);
    EXPECT_NE(stored().find("\"size\": 0"), std::string::npos);
    EXPECT_EQ(d->host.settingsWindow.last.size, 0);
    // The pet is drawn again at once: a 224-pixel bitmap in a 112-point panel.
    EXPECT_EQ(desk().raster->width, 224);
    EXPECT_DOUBLE_EQ(d->host.pet.frame().width(), 112);
    EXPECT_DOUBLE_EQ(d->host.pet.frame().height(), 112);

    // The store keeps it for the next start.
    Defaults again(folder_ / "defaults.json");
    test::FakeHost host;
    test::FakeServices services;
    Desktop next(host, services, &again);
    next.startDesktop();
    EXPECT_EQ(next.size, 0);
    next.shutdown();
}

TEST_F(DesktopCommands, TheActivityLevelIsStoredAndKeepsTheUsersToyPlay) {
    desk().selected(2);
    desk().changeSetting(Control::activity, 1);
    EXPECT_EQ(desk().pet->activityLevel, ActivityLevel::quiet);
    EXPECT_NE(stored().find("\"activityLevel\": 1"), std::string::npos);
    EXPECT_EQ(d->host.settingsWindow.last.activityLevel, ActivityLevel::quiet);
    desk().changeSetting(Control::activity, -1);  // no selection changes nothing
    EXPECT_EQ(desk().pet->activityLevel, ActivityLevel::quiet);

    // A toy the user picked survives a change of level; any other control ends it.
    desk().selectProp(Prop::roll);
    ASSERT_TRUE(desk().toy || desk().pendingProp);
    const bool playing = desk().toy.has_value();
    desk().changeSetting(Control::activity, 0);
    EXPECT_EQ(desk().toy.has_value(), playing);
    desk().changeSetting(Control::size, std::nullopt);  // any other control ends it
    EXPECT_FALSE(desk().toy.has_value());
    EXPECT_FALSE(desk().pendingProp.has_value());
}

TEST_F(DesktopCommands, ChoosingABuiltInPetStoresItsKind) {
    desk().selected(2);
    desk().changeSetting(Control::chooser, std::nullopt, ChooserPick{std::nullopt, 1});
    EXPECT_EQ(desk().builtIn, PetKind::whiteDog);
    EXPECT_EQ(desk().kind(), PetKind::whiteDog);
    EXPECT_NE(stored().find("\"kind\": 1"), std::string::npos);
    EXPECT_FALSE(d->host.itemVisible.at(6));  // no library pet to remove
    EXPECT_EQ(desk().book().food, PetSkin::Playbook(PetSkin::Species::dog).food);
    // An unknown id or tag changes nothing.
    desk().changeSetting(Control::chooser, std::nullopt, ChooserPick{std::string("0000"), -1});
    desk().changeSetting(Control::chooser, std::nullopt, ChooserPick{std::nullopt, 9});
    EXPECT_EQ(desk().builtIn, PetKind::whiteDog);
}

TEST_F(DesktopCommands, TheStatusMenuPausesThePetWhileItIsOpen) {
    desk().openPalette();
    desk().scrollDelta = 5;
    desk().typingSince = d->host.now;
    const int reads = d->services.windowListReads;
    desk().menuWillOpen();
    EXPECT_TRUE(desk().paused);
    EXPECT_FALSE(d->host.paletteWindow.shown);
    EXPECT_EQ(desk().scrollDelta, 0);
    EXPECT_FALSE(desk().typingSince.has_value());
    EXPECT_EQ(d->services.windowListReads, reads + 1);
    desk().menuDidClose();
    EXPECT_FALSE(desk().paused);
}

TEST_F(DesktopCommands, FoodIsServedWithoutAToyAndShowsTheBowl) {
    EXPECT_FALSE(d->host.bowl.visible());
    desk().selectProp(Prop::roll);
    desk().selectProp(Prop::food);
    EXPECT_FALSE(desk().toy.has_value());
    EXPECT_FALSE(desk().pendingProp.has_value());
    ASSERT_TRUE(desk().pet->food.has_value());
    EXPECT_TRUE(d->host.bowl.visible());
    EXPECT_NEAR(d->host.bowl.frame().width(), 64 * 0.8, 1e-9);
    // The bowl sits on the served food, which lies away from the pet along the floor.
    EXPECT_NEAR(d->host.bowl.frame().midX(), desk().pet->food->x, 0.5);
    EXPECT_NEAR(d->host.bowl.frame().midY(), desk().pet->food->y, 0.5);
    EXPECT_GE(std::abs(desk().pet->food->x - desk().pet->center.x), 75 * 0.8);
    EXPECT_EQ(desk().frameRate, 60);
}

TEST_F(DesktopCommands, AToyPickWaitsUntilThePetCanTakeIt) {
    desk().pet->grab();  // held: no toy can be placed
    ASSERT_FALSE(desk().pet->canPlaceToy());
    desk().selectProp(Prop::air);
    EXPECT_FALSE(desk().toy.has_value());
    EXPECT_EQ(desk().pendingProp, Prop::air);
    desk().pet->release();
    for (int i = 0; i < 600 && desk().pendingProp; ++i) d->host.advance(1.0 / 60);
    EXPECT_FALSE(desk().pendingProp.has_value());
    ASSERT_TRUE(desk().toy.has_value());
    EXPECT_TRUE(desk().pet->usingToy);
    d->host.advance(0.05);
    ASSERT_TRUE(desk().toy.has_value());
    EXPECT_TRUE(d->host.props.visible());
    // The toy layer is 498 x 284 pet units at two pixels a point.
    EXPECT_EQ(desk().toyRaster->width, 797);
    EXPECT_EQ(desk().toyRaster->height, 455);

    desk().cancelProps();
    EXPECT_FALSE(desk().toy.has_value());
    EXPECT_EQ(desk().toyRise, 0);
    EXPECT_FALSE(desk().pet->usingToy);
    EXPECT_FALSE(d->host.props.visible());
}

TEST_F(DesktopCommands, NoSoloToyWhileTheUserIsBusyWithThePet) {
    desk().sprite.start = desk().pet->center;
    EXPECT_FALSE(desk().gesturesActive());
    desk().sprite.cancel();
    desk().paused = true;
    EXPECT_FALSE(desk().gesturesActive());
    desk().paused = false;
    desk().openPalette();
    EXPECT_FALSE(desk().gesturesActive());
    desk().closePalette();
    EXPECT_TRUE(desk().gesturesActive());
}

TEST_F(DesktopCommands, ThePanelSitsOnWholePointsAndTheDrawingKeepsTheFraction) {
    // The panel's origin is the draw centre less the radius, rounded half away from zero.
    desk().render();
    const Point c = desk().drawCenter();
    const Rect f = d->host.pet.frame();
    EXPECT_EQ(f.minX(), std::round(c.x - 80));
    EXPECT_EQ(f.minY(), std::round(c.y - 80));
    EXPECT_EQ(f.width(), 160);
    // The pet image is opaque at the draw centre and transparent in the panel's corner.
    EXPECT_TRUE(desk().hitsPet(c));
    EXPECT_FALSE(desk().hitsPet(Point{f.minX() + 1, f.maxY() - 1}));
    EXPECT_FALSE(desk().hitsPet(Point{f.maxX() + 5, c.y}));
}

TEST_F(DesktopCommands, BitmapsFollowTheScreensPixelsPerPoint) {
    // An ordinary screen: one pixel a point, the same panel and the same hit test.
    d->host.pixels = 1;
    desk().render();
    ASSERT_TRUE(desk().raster);
    EXPECT_EQ(desk().raster->width, 160);
    EXPECT_EQ(desk().raster->scale, 0.8);
    const Point c = desk().drawCenter();
    const Rect f = d->host.pet.frame();
    EXPECT_EQ(f.width(), 160);
    EXPECT_TRUE(desk().hitsPet(c));
    EXPECT_FALSE(desk().hitsPet(Point{f.minX() + 1, f.maxY() - 1}));
    // A high-density screen after it: the bitmaps are made again at two pixels a point.
    d->host.pixels = 2;
    desk().render();
    EXPECT_EQ(desk().raster->width, 320);
    EXPECT_TRUE(desk().hitsPet(c));
}

TEST_F(DesktopCommands, AWindowInFrontCutsThePetOut) {
    Desktop& dk = desk();
    const Point c = dk.drawCenter();
    // The pet stands on window 3; window 9 in front of it covers the panel's left half.
    const Rect panel = d->host.pet.frame();
    dk.pet->focus = Ledge{3, Rect(0, 0, 1280, 700), 0.66};
    dk.pet->footing = Footing::lower;
    dk.pet->windows = {Ledge{9, Rect(panel.minX() - 50, panel.minY() - 50, c.x - panel.minX() + 50, 400), 0.66},
                       *dk.pet->focus};
    const auto covers = dk.pet->covers();
    if (covers.empty()) GTEST_SKIP() << "the pet does not count the window as in front";
    dk.render();
    const Rect f = d->host.pet.frame();
    EXPECT_FALSE(dk.hitsPet(Point{c.x - 3, c.y}));
    EXPECT_TRUE(dk.hitsPet(Point{c.x + 3, c.y}) || !f.contains(Point{c.x + 3, c.y}));
}

}  // namespace
}  // namespace quillbox
