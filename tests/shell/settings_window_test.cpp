/*
 * Drives the settings window as a user and its owner would and checks what it shows and what it
 * reports. The fixture supplies an owner whose callback records each change in a list, so a test
 * can refresh the window with update(), operate a control, and compare the recorded calls.
 * Refreshing must stay silent, and a control's report must not alter the window by itself. The
 * update check runs against scripted services whose answer the test holds back, with real timers
 * run by spin().
 */
#include "shell/qt/settings_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <string>
#include <vector>

#include "model/url.h"
#include "shell/qt_app.h"

namespace quillbox::shell {
namespace {

// The arguments of one changeSetting call. The pickers fill segment and the chooser fills item.
struct Change {
    SettingsControl control;
    std::optional<int> segment;
    std::optional<ChooserPick> item;
};

PetSkin example(const char* file, const char* name) {
    PetSkin skin = PetSkin::load(Url::file(std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + file));
    skin.name = name;
    return skin;
}

// Keeps the event loop turning for at least ms milliseconds. A plain sleep would not do, because
// QTimer callbacks fire only while events are processed.
void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class SettingsWindowTest : public ::testing::Test {
protected:
    // Before any widget member.
    QApplication& app = test::qtApp();

    // The callbacks capture the fixture, so a window built from this owner must not outlive it;
    // the tests keep their windows local. The updates callback stays empty here, and the update
    // test fills it in itself.
    SettingsWindow::Owner recordingOwner() {
        SettingsWindow::Owner owner;
        owner.changeSetting = [this](SettingsControl c, std::optional<int> s, std::optional<ChooserPick> i) {
            changes.push_back({c, s, i});
        };
        owner.manageMenu = [this] { return &menu; };
        return owner;
    }

    std::vector<Change> changes;
    QMenu menu;
    // Windows are given pointers to these skins, so they live in the fixture and not in a
    // temporary.
    PetSkin nupo = example("cat.quillbox", "nupo");
    PetSkin dog = example("dog.quillbox", "豆包");
};

TEST_F(SettingsWindowTest, BuildsItsControlsWithTheirTexts) {
    SettingsWindow w(recordingOwner(), std::nullopt);
    w.update({{{"A", &nupo}, {"B", &dog}}, std::string("B"), PetKind::blackCat, 0, ActivityLevel::quiet});

    EXPECT_EQ(w.windowTitle(), "QUILLBOX 设置");
    EXPECT_EQ(w.size(), QSize(430, 276));
    QComboBox* c = w.chooser();
    // Two built-in pets, a separator at index 2, then the library at 3 and 4. That is why "B", the
    // second library pet, is expected at index 4.
    ASSERT_EQ(c->count(), 5);
    EXPECT_EQ(c->itemText(0), "NUPO");
    EXPECT_EQ(c->itemText(1), "白狗");
    EXPECT_EQ(c->itemText(3), "nupo（导入）");
    EXPECT_EQ(c->currentIndex(), 4);
    EXPECT_EQ(c->toolTip(), "豆包");
    EXPECT_EQ(c->accessibleName(), "宠物");
    EXPECT_EQ(c->geometry(), QRect(141, 35, 140, 28));

    EXPECT_EQ(w.sizePicker()->segment(0)->text(), "小");
    EXPECT_EQ(w.sizePicker()->segment(1)->text(), "大");
    EXPECT_EQ(w.sizePicker()->selectedSegment(), 0);
    EXPECT_EQ(w.sizePicker()->accessibleName(), "宠物大小");
    EXPECT_EQ(w.activityPicker()->segment(0)->text(), "活跃");
    EXPECT_EQ(w.activityPicker()->segment(1)->text(), "安静");
    EXPECT_EQ(w.activityPicker()->selectedSegment(), 1);
    EXPECT_EQ(w.activityPicker()->accessibleName(), "活跃度");
    EXPECT_EQ(w.descriptionLabel()->text(), "喜欢散步、打盹，偶尔跳到附近的窗沿上。");
    EXPECT_EQ(w.manage()->text(), "导入与管理");
    EXPECT_EQ(w.closeButton()->text(), "完成");
    EXPECT_TRUE(w.closeButton()->isDefault());

    // With no version given, the button's own caption stands where the version number would, in
    // the accessible name too.
    EXPECT_EQ(w.versionButton()->text(), "检查更新");
    EXPECT_EQ(w.versionButton()->toolTip(), "检查更新");
    EXPECT_EQ(w.versionButton()->accessibleName(), "检查更新，当前版本 检查更新");
    EXPECT_EQ(w.portrait()->geometry(), QRect(34, 27, 92, 92));
    // The update named blackCat, yet the portrait is a dog's: a chosen library skin decides the
    // kind over the built-in one passed beside it.
    EXPECT_EQ(w.portraitImage(), settingsPortrait(PetKind::whiteDog, &dog));

    // A refresh with an empty library leaves the two built-in pets.
    w.update({{}, std::nullopt, PetKind::whiteDog, 1, ActivityLevel::active});
    // Read through the pointer fetched before the refresh, so the combo box has to be refilled and
    // not replaced.
    EXPECT_EQ(c->count(), 2);
    EXPECT_EQ(c->currentIndex(), 1);
    EXPECT_EQ(c->toolTip(), "白狗");
    EXPECT_EQ(w.sizePicker()->selectedSegment(), 1);
    // Refreshing sends nothing to the owner.
    EXPECT_TRUE(changes.empty());
}

TEST_F(SettingsWindowTest, AtTwoPixelsAPointTheLayoutAndPortraitDouble) {
    SettingsWindow w(recordingOwner(), std::string("1.4.2"), 2);
    w.update({{{"A", &nupo}}, std::nullopt, PetKind::blackCat, 1, ActivityLevel::active});
    // Each number is twice the one at the default scale: 430 x 276 becomes 860 x 552, and the
    // chooser's x of 141 becomes 282.
    EXPECT_EQ(w.size(), QSize(860, 552));
    EXPECT_EQ(w.chooser()->geometry(), QRect(282, 70, 280, 56));
    EXPECT_EQ(w.portrait()->geometry(), QRect(68, 54, 184, 184));
    EXPECT_EQ(w.portrait()->pixmap().size(), QSize(184, 184));
    EXPECT_EQ(w.descriptionLabel()->font().pixelSize(), 24);
}

TEST_F(SettingsWindowTest, ControlsReportToTheOwnerAndChangeNothingThemselves) {
    SettingsWindow w(recordingOwner(), std::string("2.3"));
    w.update({{{"A", &nupo}}, std::nullopt, PetKind::blackCat, 1, ActivityLevel::active});
    EXPECT_EQ(w.versionButton()->text(), "2.3");
    EXPECT_EQ(w.versionButton()->accessibleName(), "检查更新，当前版本 2.3");

    w.sizePicker()->segment(0)->click();
    w.activityPicker()->segment(1)->click();
    // The signal is emitted by hand because Qt sends activated only for a user's choice, not when
    // code sets the current index.
    emit w.chooser()->activated(3);
    emit w.chooser()->activated(1);
    emit w.chooser()->activated(2);  // the separator
    // Five actions but four reports, since the separator yields none. A library pet is reported by
    // its id, a built-in one by its tag with no id.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].control, SettingsControl::size);
    EXPECT_EQ(changes[0].segment, std::optional<int>(0));
    EXPECT_EQ(changes[1].control, SettingsControl::activity);
    EXPECT_EQ(changes[1].segment, std::optional<int>(1));
    EXPECT_EQ(changes[2].control, SettingsControl::chooser);
    EXPECT_EQ(changes[2].item->id, std::optional<std::string>("A"));
    EXPECT_EQ(changes[3].item->tag, 1);
    EXPECT_FALSE(changes[3].item->id);

    // The management menu opens below the button's bottom left corner.
    w.openMenu();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), w.manage()->mapToGlobal(QPoint(0, w.manage()->height())));
    menu.hide();
}

TEST_F(SettingsWindowTest, ReturnAndEscapeCloseTheWindow) {
    SettingsWindow w(recordingOwner(), std::nullopt);
    w.update({{}, std::nullopt, PetKind::blackCat, 1, ActivityLevel::active});
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        // Presenting again on the second round also checks that a closed window can be reopened.
        w.present();
        ASSERT_TRUE(w.isVisible());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&w, &press);
        EXPECT_FALSE(w.isVisible()) << key;
    }
    w.present();
    w.closeButton()->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SettingsWindowTest, UpdateCheckShowsItsProgressAndClears) {
    // Holds the completion callback of the latest fetch, so the test decides when the feed
    // answers.
    std::function<void(UpdateCheck::FeedResult)> pending;
    int fetches = 0;
    UpdateCheck::Services services;
    services.now = [] { return 1.0e9; };
    services.loadLastCheck = [] { return 0.0; };
    services.storeLastCheck = [](double) {};
    services.running = [] { return RunningVersion{"2.3", 23}; };
    services.latest = [&](std::int64_t, std::function<void(UpdateCheck::FeedResult)> done) {
        ++fetches;
        pending = std::move(done);
    };
    const auto check = UpdateCheck::make(services);

    SettingsWindow::Owner owner = recordingOwner();
    owner.updates = [check] { return check; };
    SettingsWindow w(owner, std::string("2.3"));
    // In seconds; short enough to wait out in the test.
    w.setClearDelay(0.15);

    w.versionButton()->click();
    EXPECT_EQ(w.updateStatus()->text(), "正在检查…");
    EXPECT_FALSE(w.versionButton()->isEnabled());
    // A click while the check runs does nothing.
    w.checkForUpdates();
    EXPECT_EQ(fetches, 1);
    // Longer than the clearing delay of 150 ms: a check still in progress must not have its text
    // cleared.
    spin(250);
    EXPECT_EQ(w.updateStatus()->text(), "正在检查…");

    pending(UpdateCheck::FeedResult{true, std::nullopt});
    EXPECT_EQ(w.updateStatus()->text(), "已是最新版本");
    EXPECT_TRUE(w.versionButton()->isEnabled());
    // A newer status cancels the pending clearing and keeps its own full delay.
    spin(100);
    // Counted from the first result, this comes at 100 ms, before that result's clearing at 150.
    // The look at about 200 would find the text gone had the old timer survived; the new one is
    // due at about 250, and the last look comes at about 350.
    w.showUpdateStatus(UpdateCheck::Status::failed);
    spin(100);
    EXPECT_EQ(w.updateStatus()->text(), "检查失败，点版本号重试");
    spin(150);
    EXPECT_EQ(w.updateStatus()->text(), "");
}

TEST_F(SettingsWindowTest, WithoutAnOwnerTheButtonsDoNothing) {
    SettingsWindow w(SettingsWindow::Owner{}, std::nullopt);
    // The owner's callbacks are all empty std::functions, and calling one would throw, so the
    // window has to test each before use.
    w.update({{}, std::nullopt, PetKind::blackCat, 1, ActivityLevel::active});
    w.versionButton()->click();
    w.manage()->click();
    w.sizePicker()->segment(0)->click();
    EXPECT_EQ(w.updateStatus()->text(), "");
    EXPECT_TRUE(w.versionButton()->isEnabled());
}

}  // namespace
}  // namespace quillbox::shell
