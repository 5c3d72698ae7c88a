// Importing and removing pets on the desktop: the pet stands still while a dialog is up, the
// imported pet is drawn and announced at once, removal returns to the built-in pet, and
// files opened before start-up has finished wait for it.
#include "shell/desktop_import.h"

#include <gtest/gtest.h>

#include "fake_import_dialogs.h"
#include "library_fixture.h"
#include "shell/fakes.h"

namespace quillbox {
namespace {

using namespace quillbox::testing;

// Joins a real Desktop, its pet library in a temporary folder and a PetImport to a fake host, fake
// services and fake dialogs, so an import runs from the dialog to the drawn pet with no display.
// SetUp leaves the desktop unstarted: each test calls startDesktop itself, which lets one of them
// open a file beforehand.
struct DesktopImport : ::testing::Test {
    TempFolder root;
    MemoryDefaults defaults;
    test::FakeHost host;
    test::FakeServices services;
    FakeDialogs dialogs;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<DesktopImportDesk> desk;
    std::unique_ptr<PetImport> import;

    void SetUp() override {
        defaults.values["renamedPetFilesToQuillbox"] = true;
        services.screenList.push_back({Rect(0, 0, 1280, 800), Rect(0, 0, 1280, 800)});
        desktop = std::make_unique<Desktop>(host, services, nullptr,
                                            std::make_unique<PetLibrary>(root / "Pets", &defaults));
        desk = std::make_unique<DesktopImportDesk>(*desktop);
        import = std::make_unique<PetImport>(desktop->library(), dialogs, *desk);
    }
    // The import goes first, because it was built on the desktop's library and on the desk; the
    // desktop then shuts down while the host and services it was given still exist.
    void TearDown() override {
        import.reset();
        desktop->shutdown();
    }
};

TEST_F(DesktopImport, ThePetWaitsDuringTheDialogAndTheImportedPetIsShownAtOnce) {
    ASSERT_TRUE(desktop->startDesktop());
    // A marker value: the 0 expected below can then only come from the import.
    desktop->nextSample = 99;
    bool pausedDuring = false;
    // Both flags are false again once managePet returns, so they are captured while the alert is
    // up.
    dialogs.duringAlert = [&] { pausedDuring = desktop->paused && import->presentingImport(); };
    // The pet's JSON sits inside a Markdown code fence, which the import has to strip.
    dialogs.clipboard = "```json\n" + petJson("Pico", "#FFFFFF", "dog") + "\n```";
    const int images = host.pet.images;

    import->managePet(ManageCommand::importClipboard);
    EXPECT_TRUE(pausedDuring);
    EXPECT_FALSE(desktop->paused);
    EXPECT_FALSE(import->presentingImport());
    EXPECT_EQ(desktop->nextSample, 0);
    ASSERT_NE(desktop->skin(), nullptr);
    EXPECT_EQ(desktop->skin()->name, "Pico");
    EXPECT_EQ(desktop->kind(), PetKind::whiteDog);
    EXPECT_GT(host.pet.images, images) << "drawn at once";
    EXPECT_EQ(host.statusTitle, " 已切换到 Pico") << "the hint beside the status item";

    // Removal, confirmed, returns to the built-in pet named in the alert.
    desktop->builtIn = PetKind::blackCat;
    import->managePet(ManageCommand::removePet);
    ASSERT_EQ(dialogs.removals.size(), 1u);
    // The text says that only the library's copy goes, the original file stays, and the pet
    // switches back to NUPO, the name shown here for the blackCat set as builtIn above.
    EXPECT_EQ(dialogs.removals[0].informative, "只移除本机宠物库中的副本，原文件会保留。桌宠将切回「NUPO」。");
    EXPECT_EQ(desktop->skin(), nullptr);
    EXPECT_EQ(desktop->kind(), PetKind::blackCat);
    EXPECT_TRUE(desktop->library().entries().empty());
}

TEST_F(DesktopImport, FilesOpenedBeforeStartUpWaitForIt) {
    writeFile(root / "tom.quillbox", petJson("Tom"));
    import->open({Url::file(root / "tom.quillbox")});
    // Running the deferred work shows that the file is held back until start-up, not merely queued
    // for the next turn.
    host.runDeferred();
    EXPECT_TRUE(dialogs.offers.empty());

    ASSERT_TRUE(desktop->startDesktop());
    import->presentNextFile();
    host.runDeferred();
    ASSERT_EQ(dialogs.offers.size(), 1u);
    EXPECT_EQ(dialogs.offers[0].message, "导入「Tom」？");
    EXPECT_EQ(desktop->skin()->name, "Tom");
}

}  // namespace
}  // namespace quillbox
