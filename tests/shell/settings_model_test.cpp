/*
 * Checks the rules behind the settings window without opening one. Most tests build a settings
 * input, pass it to one function and compare the content it returns: chooser entries, selected
 * index, segments, description and portrait. The rest check the seated portrait, the version
 * texts, the update status line and the bottom row's layout. Skins are handed over as pointers, so
 * each test keeps them in local variables for as long as the content is used.
 */
#include "shell/settings_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/url.h"

namespace quillbox {
namespace {

// Loads an example pet from the source tree and replaces its name, so a test can choose titles
// that clash or differ by letter case. The skin is returned by value and the caller must keep it
// alive while a library entry points to it.
PetSkin example(const char* file, const char* name) {
    PetSkin skin = PetSkin::load(Url::file(std::string(QUILLBOX_SOURCE_DIR) + "/examples/" + file));
    skin.name = name;
    return skin;
}

std::vector<std::string> titles(const SettingsContent& c) {
    std::vector<std::string> out;
    // A separator keeps its place in the list, so an index into the titles is also an index into
    // the chooser.
    for (const ChooserEntry& e : c.chooser) out.push_back(e.separator ? "---" : e.title);
    return out;
}

// The selected index counts the separator: pet "C" is third in the library, so it sits at 2
// built-in pets + 1 separator + 2 = 5. With an empty library there is no separator. A title is
// marked only when the whole name matches, so "NUPO2" stays plain.
TEST(SettingsChooser, ListsBuiltInsThenLibraryPets) {
    const PetSkin upper = example("cat.quillbox", "NUPO");
    const PetSkin lower = example("cat.quillbox", "nUpO");
    const PetSkin dog = example("dog.quillbox", "白狗");
    const PetSkin monkey = example("monkey.quillbox", "NUPO2");

    struct Case {
        const char* what;
        SettingsInput input;
        std::vector<std::string> titles;
        int selected;
    };
    const std::vector<SettingsPet> library{{"A", &upper}, {"B", &lower}, {"C", &dog}, {"D", &monkey}};
    const std::vector<Case> cases{
        {"empty library", {{}, std::nullopt, PetKind::whiteDog, 1, ActivityLevel::active}, {"NUPO", "白狗"}, 1},
        // Only the black cat's title is marked, in any letter case; "白狗" stays as it is.
        {"library, none selected",
         {library, std::nullopt, PetKind::blackCat, 1, ActivityLevel::active},
         {"NUPO", "白狗", "---", "NUPO（导入）", "nUpO（导入）", "白狗", "NUPO2"},
         0},
        {"library pet selected",
         {library, std::string("C"), PetKind::blackCat, 1, ActivityLevel::active},
         {"NUPO", "白狗", "---", "NUPO（导入）", "nUpO（导入）", "白狗", "NUPO2"},
         5},
        // A selection the library does not hold shows the built-in pet.
        {"unknown selection",
         {library, std::string("Z"), PetKind::whiteDog, 1, ActivityLevel::active},
         {"NUPO", "白狗", "---", "NUPO（导入）", "nUpO（导入）", "白狗", "NUPO2"},
         1},
    };
    for (const Case& c : cases) {
        const SettingsContent content = settingsContent(c.input);
        EXPECT_EQ(titles(content), c.titles) << c.what;
        EXPECT_EQ(content.selected, c.selected) << c.what;
        // The tooltip is always the selected item's title.
        EXPECT_EQ(content.tooltip, c.titles[static_cast<std::size_t>(c.selected)]) << c.what;
    }
}

// A built-in entry gives its kind as the tag and no id, a library entry gives its id, and the
// separator gives no pick at all.
TEST(SettingsChooser, ItemsReadAsLibraryIdFirstThenKindTag) {
    const PetSkin dog = example("dog.quillbox", "豆包");
    const SettingsContent c = settingsContent({{{"9F3C", &dog}}, std::nullopt, PetKind::blackCat, 1, ActivityLevel::active});
    // Two built-in pets, the separator and one library pet. Stops the test here if the count is
    // wrong, before the entries are indexed.
    ASSERT_EQ(c.chooser.size(), 4u);
    const auto cat = pickOf(c.chooser[0]);
    ASSERT_TRUE(cat);
    EXPECT_FALSE(cat->id);
    EXPECT_EQ(cat->tag, 0);
    EXPECT_EQ(pickOf(c.chooser[1])->tag, 1);
    EXPECT_FALSE(pickOf(c.chooser[2]));
    EXPECT_EQ(pickOf(c.chooser[3])->id, std::optional<std::string>("9F3C"));
}

TEST(SettingsContent, ControlsShowTheSettings) {
    const PetSkin dog = example("dog.quillbox", "豆包");
    const PetSkin monkey = example("monkey.quillbox", "Momo");
    struct Case {
        SettingsInput input;
        int size, activity;
        const char* description;
        PetKind portrait;
        const PetSkin* skin;
    };
    // The kind in the input differs from the selected pet in both library cases, to show that the
    // pet decides the portrait: the dog is drawn as a white dog although the kind says black cat.
    const std::vector<SettingsPet> library{{"D", &dog}, {"M", &monkey}};
    const Case cases[] = {
        {{{}, std::nullopt, PetKind::whiteDog, 0, ActivityLevel::active}, 0, 0, "喜欢沿窗跑、追玩具，偶尔爬跳到邻窗。",
         PetKind::whiteDog, nullptr},
        {{library, std::string("D"), PetKind::blackCat, 1, ActivityLevel::quiet}, 1, 1,
         "喜欢散步、打盹，偶尔跳到附近的窗沿上。", PetKind::whiteDog, &dog},
        // A monkey is drawn with the black cat's kind and its own description.
        {{library, std::string("M"), PetKind::whiteDog, 1, ActivityLevel::active}, 1, 0,
         "喜欢沿窗跑、追玩具，偶尔爬跳到邻窗。", PetKind::blackCat, &monkey},
    };
    for (const Case& c : cases) {
        const SettingsContent content = settingsContent(c.input);
        EXPECT_EQ(content.sizeSegment, c.size);
        EXPECT_EQ(content.activitySegment, c.activity);
        EXPECT_EQ(content.description, c.description);
        EXPECT_EQ(content.portraitKind, c.portrait);
        // Compares pointers: the content refers to the library's own skin, and to none for a
        // built-in pet.
        EXPECT_EQ(content.portraitSkin, c.skin);
    }
}

TEST(SettingsPortrait, ShowsTheChosenPetSeated) {
    const QImage cat = settingsPortrait(PetKind::blackCat, nullptr);
    const QImage dog = settingsPortrait(PetKind::whiteDog, nullptr);
    // The loops below read pixels up to 239 in both directions, so a wrong size has to end the
    // test first.
    ASSERT_EQ(cat.width(), 240);
    ASSERT_EQ(cat.height(), 240);
    int painted = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) painted += qAlpha(cat.pixel(x, y)) > 60;
    // More than 5760 of the 57600 pixels must be clearly painted, which rules out an empty or tiny
    // drawing.
    EXPECT_GT(painted, 240 * 240 / 10);
    EXPECT_NE(cat, dog);
    // The corners of the cell stay clear.
    EXPECT_EQ(qAlpha(cat.pixel(0, 0)), 0);
}

TEST(SettingsVersion, FallsBackToTheCheckTitle) {
    EXPECT_EQ(versionTitle(std::string("1.4.2")), "1.4.2");
    EXPECT_EQ(versionTitle(std::nullopt), "检查更新");
    EXPECT_EQ(versionAccessibleName("1.4.2"), "检查更新，当前版本 1.4.2");
    // The name is built from whatever title is shown, so without a version the check title appears
    // twice.
    EXPECT_EQ(versionAccessibleName(versionTitle(std::nullopt)), "检查更新，当前版本 检查更新");
}

// show() returns whether the text is due to be cleared later: false while a check is running, true
// once it has ended. The caller then uses expire() to empty the line.
TEST(SettingsUpdateStatus, FinalStatusesClearAndReenableTheButton) {
    using S = UpdateCheck::Status;
    struct Case {
        S status;
        const char* text;
        bool clears;
    };
    const Case cases[] = {
        {S::checking, "正在检查…", false},
        {S::current, "已是最新版本", true},
        {S::available, "有新版本", true},
        {S::failed, "检查失败，点版本号重试", true},
    };
    for (const Case& c : cases) {
        // A new line for each case, so no state carries over; the steps from one status to the
        // next are tested after the loop.
        UpdateStatusLine line;
        EXPECT_EQ(line.show(c.status), c.clears);
        EXPECT_EQ(line.line(), c.text);
        // Disabled exactly while checking: a click during a check does nothing.
        EXPECT_EQ(line.canCheck(), c.clears);
        line.expire();
        EXPECT_EQ(line.line(), "");
    }
    // A failure after a check makes the button usable again for a retry.
    UpdateStatusLine line;
    line.show(S::checking);
    EXPECT_FALSE(line.canCheck());
    line.show(S::failed);
    EXPECT_TRUE(line.canCheck());
}

// Each part starts from the end of the one before. The product's 61.2 is rounded up to 62, so the
// version starts at 23 + 62 = 85. Its 40.5 becomes 51, which is 10 more than 41, and the status
// starts 4 after 85 + 51 = 136. The status ends at 324.
TEST(SettingsLayout, BottomRowChainsFromTheMeasuredWidths) {
    const auto row = settings_layout::bottomRow(61.2, 40.5);
    EXPECT_EQ(row.product.minX(), 23);
    EXPECT_EQ(row.product.width(), 62);
    EXPECT_EQ(row.version.minX(), 85);
    EXPECT_EQ(row.version.width(), 51);
    EXPECT_EQ(row.status.minX(), 140);
    EXPECT_EQ(row.status.maxX(), 324);
    EXPECT_EQ(row.version.minY(), 233);
    EXPECT_EQ(row.status.minY(), 240);
}

}  // namespace
}  // namespace quillbox
