// The settings window and the palette on a running desktop (fake host and desktop, real
// widgets offscreen): what the controls change, what is stored, what a pick does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QMouseEvent>

#include <filesystem>

#include "shell/desktop.h"
#include "shell/fakes.h"
#include "shell/qt/desktop_windows.h"
#include "shell/qt/play_palette.h"
#include "shell/qt/settings_window.h"
#include "shell/qt_app.h"

namespace quillbox::shell {
namespace {

namespace fs = std::filesystem;

// Wires a real settings window to a real desktop over a settings file in a temporary folder. The
// window and the desktop need each other, so the members are optional and SetUp builds them in
// order; a test can also end the desktop early.
class SettingsOnDesktop : public ::testing::Test {
protected:
    QApplication& app = test::qtApp();

    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        folder_ = fs::temp_directory_path() / ("quillbox-settings-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        defaults.emplace(folder_ / "defaults.json");
        // The window is built before the desktop, so it gets a function that looks the desktop up
        // at each use and returns null while there is none.
        window.emplace(desktopSettingsOwner([this] { return desktop ? &*desktop : nullptr; }, &menu), std::nullopt);
        host.realSettings = &*window;
        desktop.emplace(host, services, &*defaults);
        ASSERT_TRUE(desktop->startDesktop());
    }
    void TearDown() override {
        // The desktop goes first, while the store, host and window it works with still exist, and
        // before its folder is deleted.
        desktop.reset();
        fs::remove_all(folder_);
    }

    // What a fresh store reads from the file.
    std::optional<std::int64_t> stored(const char* key) const { return Defaults(folder_ / "defaults.json").integer(key); }

    fs::path folder_;
    QMenu menu;
    test::FakeHost host;
    test::FakeServices services;
    std::optional<Defaults> defaults;
    std::optional<SettingsWindow> window;
    std::optional<Desktop> desktop;
};

TEST_F(SettingsOnDesktop, ControlsChangeAndStoreTheSettings) {
    desktop->selected(static_cast<int>(Desktop::Command::settings));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->chooser()->currentText(), "NUPO");
    EXPECT_EQ(window->sizePicker()->selectedSegment(), 1);
    EXPECT_EQ(window->activityPicker()->selectedSegment(), 0);

    // One click has to reach three places: the file, read back through a second store, the running
    // pet and the picker itself.
    window->sizePicker()->segment(0)->click();
    EXPECT_EQ(stored("size"), std::optional<std::int64_t>(0));
    EXPECT_DOUBLE_EQ(desktop->pet->scale, 0.56);
    EXPECT_EQ(window->sizePicker()->selectedSegment(), 0);

    window->activityPicker()->segment(1)->click();
    EXPECT_EQ(stored("activityLevel"), std::optional<std::int64_t>(1));
    EXPECT_EQ(desktop->pet->activityLevel, ActivityLevel::quiet);
    EXPECT_EQ(window->descriptionLabel()->text(), "喜欢散步、打盹，偶尔跳到附近的窗沿上。");

    // Sent by hand in place of a user choosing the second item, the white dog.
    emit window->chooser()->activated(1);
    EXPECT_EQ(stored("kind"), std::optional<std::int64_t>(1));
    EXPECT_EQ(desktop->builtIn, PetKind::whiteDog);
    EXPECT_EQ(window->chooser()->toolTip(), "白狗");
    EXPECT_EQ(window->portraitImage(), settingsPortrait(PetKind::whiteDog, nullptr));

    // The management button opens the host's management menu while the desktop lives.
    window->manage()->click();
    EXPECT_TRUE(menu.isVisible());
    // The menu must be closed here, or the check after the next click would see the one opened
    // before.
    menu.hide();
    // From here the owner function returns null. The controls still take clicks but change
    // nothing: the menu stays closed and the stored size stays 0, though segment 1 is clicked.
    desktop.reset();
    window->manage()->click();
    EXPECT_FALSE(menu.isVisible());
    window->sizePicker()->segment(1)->click();
    EXPECT_EQ(stored("size"), std::optional<std::int64_t>(0));
}

TEST_F(SettingsOnDesktop, APaletteChoiceFeedsThePet) {
    double now = 0;
    Point pointer{-5000, -5000};
    std::unique_ptr<PlayPalette> palette;
    // The test owns the palette and hands the host a plain pointer. Reduced motion is on, so the
    // circles show at once and the clock can stand still.
    host.paletteMaker = [&](std::function<void(int)> pick) {
        palette = std::make_unique<PlayPalette>(
            PaletteEnvironment{[&] { return now; }, [&] { return pointer; }, [] { return true; },
                               [this] { return services.mapping(); }},
            std::move(pick));
        return palette.get();
    };
    desktop->openPalette();
    ASSERT_TRUE(palette);
    ASSERT_TRUE(desktop->paletteVisible());
    EXPECT_EQ(palette->book(), desktop->book());

    // The food choice's circle, in the palette's own frame.
    const auto& food = palette->model().choices()[0];
    // The centre is relative to the choice's own frame, so the frame's origin is added to get a
    // point in the palette.
    const QPointF at(food.frame.minX() + food.centre().x, food.frame.minY() + food.centre().y);
    QMouseEvent press(QEvent::MouseButtonPress, at, palette->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(palette.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, palette->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(palette.get(), &release);

    // The pick passed from the palette through the host's callback to the desktop, which closed
    // the palette and gave the pet its food.
    EXPECT_FALSE(desktop->paletteVisible());
    EXPECT_TRUE(desktop->pet->food.has_value());
}

}  // namespace
}  // namespace quillbox::shell
