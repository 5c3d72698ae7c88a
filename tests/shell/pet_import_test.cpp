// Importing and removing pets with the dialogs and the desktop faked: the clipboard's code
// fences, the confirmation texts, the problem messages, the queue of opened files, and that a
// cancelled or failed command leaves the library as it was.
#include "shell/pet_import.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "fake_import_dialogs.h"
#include "library_fixture.h"

namespace quillbox {
namespace {

using namespace quillbox::testing;

// Spelled out in full, so a change to the reader's wording makes these tests fail.
constexpr const char* formatMessage = "请使用 UTF-8 编码的宠物 JSON，去掉说明文字和代码围栏。";
constexpr const char* unreadableMessage = "无法读取宠物文件。请选择本地的 .quillbox 普通文件。";

// Compares decoded pets rather than stripped text, so each variant must yield the same pet as the
// plain JSON.
TEST(ClipboardSkin, AFenceThatOpensAndClosesTheTextIsRemoved) {
    const std::string json = petJson("Fenced");
    struct Case { std::string text; const char* why; };
    const Case cases[] = {
        {json, "plain pet JSON"},
        {"```json\n" + json + "\n```", "a json fence"},
        {"\n\n  ```json\n" + json + "\n```\n\n", "blank lines around the fence"},
        {"```JSON\n" + json + "\n```", "the language in upper case"},
        {"```quillbox\n" + json + "\n```", "the pet-file extension as the language"},
        {"```QuillBox\n" + json + "```", "mixed case, closing fence on the last line"},
        {"```\n" + json + "\n```", "a bare fence"},
        {"```json\r\n" + json + "\r\n```", "CRLF line breaks"},
        {"\u3000\u00a0" + json + "\u3000", "ideographic and no-break spaces around"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            // Catching the refusal inside the loop names the failing case and lets the remaining
            // ones run.
            EXPECT_EQ(clipboardSkin(c.text), pet("Fenced"));
        } catch (const PetSkin::Invalid& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// A fence that does not match exactly stays in the text, so the JSON reader meets the backticks or
// the prose and refuses it. The last case has a proper fence but contents that are not UTF-8. All
// of them must end in the same message.
TEST(ClipboardSkin, AnythingElseAroundTheJsonIsLeftForTheReaderToRefuse) {
    const std::string json = petJson("Fenced");
    struct Case { std::string text; const char* why; };
    const Case cases[] = {
        {"```json \n" + json + "\n```", "a blank after the opener"},
        {"Here is your pet:\n```json\n" + json + "\n```", "a sentence before the fence"},
        {"```json " + json + " ```", "no line break"},
        {"```json\n" + json, "no closing fence"},
        {"```python\n" + json + "\n```", "another language"},
        {"```json pet\n" + json + "\n```", "a second word on the opener"},
        {std::string("```json\n\xff\n```"), "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            (void)clipboardSkin(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const PetSkin::Invalid& e) {
            EXPECT_STREQ(e.what(), formatMessage);
        }
    }
}

// Records the importer's calls in one list, so a test can compare the whole sequence, with "begin"
// and "end" around what a command did.
struct FakeDesk final : ImportDesk {
    bool isReady = true;
    PetKind kind = PetKind::whiteDog;
    std::vector<std::string> calls;
    std::vector<std::function<void()>> deferred;

    [[nodiscard]] bool ready() const override { return isReady; }
    [[nodiscard]] PetKind builtIn() const override { return kind; }
    void beginCommand() override { calls.push_back("begin"); }
    void endCommand() override { calls.push_back("end"); }
    void petChanged() override { calls.push_back("changed"); }
    void hint(const std::string& text) override { calls.push_back("hint " + text); }
    // Only queues the task: nothing deferred runs until a test calls drain(), which stands in for
    // later turns of the event loop.
    void defer(std::function<void()> task) override { deferred.push_back(std::move(task)); }
    // Runs the deferred tasks, including those they defer in turn.
    void drain() {
        while (!deferred.empty()) {
            // The task is moved out and erased before it runs, because it may call defer() again.
            // That can reallocate the vector, which would destroy a function still running inside
            // it.
            std::function<void()> task = std::move(deferred.front());
            deferred.erase(deferred.begin());
            task();
        }
    }
};

// The order of the members matters. The importer is built from the library, the dialogs and the
// desk, so it is declared last and destroyed first; the folder comes first and is deleted last.
struct ImportTest : ::testing::Test {
    TempFolder root;
    MemoryDefaults defaults;
    // Its initializer uses root, which therefore has to be declared above it.
    fs::path folder = root / "Pets";
    std::unique_ptr<PetLibrary> library;
    FakeDialogs dialogs;
    FakeDesk desk;
    std::unique_ptr<PetImport> import;

    void SetUp() override {
        // Has to be in place before reopen() builds the first library from these settings.
        defaults.values["renamedPetFilesToQuillbox"] = true;
        reopen();
    }
    // The old importer goes first, since it was built on the library being replaced. Folder and
    // settings stay, so the new library starts from what the earlier one left behind.
    void reopen() {
        import.reset();
        library = std::make_unique<PetLibrary>(folder, &defaults);
        import = std::make_unique<PetImport>(*library, dialogs, desk);
    }
    // Writes beside the library's folder, not into it, so the file plays the part of a user's
    // original.
    Url petFile(const std::string& name, const std::string& bytes) {
        writeFile(root / name, bytes);
        return Url::file(root / name);
    }
};

TEST_F(ImportTest, TheOfferNamesWhatAcceptingWillDo) {
    library->store(pet("Tom"));
    struct Case { PetSkin skin; ImportOffer::Kind kind; const char* message; const char* informative; const char* button; };
    const Case cases[] = {
        {pet("Zed"), ImportOffer::Kind::fresh, "导入「Zed」？", import_text::freshPet, "导入并使用"},
        {pet("Tom", "#FFFFFF"), ImportOffer::Kind::update, "更新「Tom」？", import_text::samePetName, "更新并使用"},
        {pet("Tom"), ImportOffer::Kind::identical, "切换到「Tom」？", import_text::identicalPet, "切换"},
    };
    // With a Tom of coat #333333 stored, the name Zed is fresh, Tom in #FFFFFF has a known name
    // but another look and is an update, and Tom in #333333 matches entirely and is identical.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ImportOffer offer = ImportOffer::make(*library, c.skin);
        EXPECT_EQ(offer.kind, c.kind);
        EXPECT_EQ(offer.message, c.message);
        EXPECT_EQ(offer.informative, c.informative);
        EXPECT_EQ(offer.acceptButton, c.button);
    }
    // The second argument only decides which built-in pet the last sentence names.
    const RemovalOffer removal = RemovalOffer::make(library->entries()[0], PetKind::blackCat);
    EXPECT_EQ(removal.message, "移除「Tom」？");
    EXPECT_EQ(removal.informative, "只移除本机宠物库中的副本，原文件会保留。桌宠将切回「NUPO」。");
    EXPECT_EQ(RemovalOffer::make(library->entries()[0], PetKind::whiteDog).informative,
              "只移除本机宠物库中的副本，原文件会保留。桌宠将切回「白狗」。");
}

TEST_F(ImportTest, AnAcceptedFileIsStoredShownAndAnnounced) {
    import->managePet(ManageCommand::importFile, petFile("tom.QUILLBOX", petJson("Tom")));
    // The upper-case extension of the file is accepted.
    ASSERT_EQ(dialogs.offers.size(), 1u);
    EXPECT_EQ(dialogs.offers[0].message, "导入「Tom」？");
    ASSERT_NE(library->selected(), nullptr);
    EXPECT_EQ(library->selected()->skin, pet("Tom"));
    // The change is reported before the hint, and both fall between the start and the end of the
    // command.
    EXPECT_EQ(desk.calls, (std::vector<std::string>{"begin", "changed", "hint 已切换到 Tom", "end"}));
    EXPECT_TRUE(dialogs.problems.empty());
    EXPECT_FALSE(import->presentingImport());

    // The same pet again: only selected, announced the same way.
    library->select(nullptr);
    desk.calls.clear();
    import->managePet(ManageCommand::importFile, petFile("tom.quillbox", petJson("Tom")));
    // The pet was still stored but no longer selected, so the offer is to switch and the library
    // gains no second copy.
    EXPECT_EQ(dialogs.offers.back().acceptButton, "切换");
    EXPECT_EQ(library->entries().size(), 1u);
    EXPECT_NE(library->selected(), nullptr);
    EXPECT_EQ(desk.calls, (std::vector<std::string>{"begin", "changed", "hint 已切换到 Tom", "end"}));
}

TEST_F(ImportTest, BadPetFilesEndInTheProblemAlertWithTheReadersMessage) {
    library->store(pet("Kept"));
    // A copy, not the pointer, so it still shows the earlier state when compared after all the
    // failed imports.
    const PetLibrary::Entry before = *library->selected();
    fs::create_directory(root / "folder.quillbox");
    // Opening a FIFO for reading normally waits for a writer, so an importer that opened it that
    // way would hang here.
    ASSERT_EQ(::mkfifo((root / "pipe.quillbox").c_str(), 0600), 0);
    writeFile(root / "real.quillbox", petJson("Linked"));
    // The link leads to a valid pet, so it can only be refused for being a link, not for its
    // contents.
    fs::create_symlink(root / "real.quillbox", root / "link.quillbox");
    struct Case { Url url; std::string message; const char* why; };
    const Case cases[] = {
        {petFile("pet.json", petJson("Json")), "请选择 .quillbox 宠物文件。", "another extension"},
        {Url::remote("/pets/web.quillbox"), "请选择 .quillbox 宠物文件。", "not a local file"},
        {Url::file(root / "missing.quillbox"), unreadableMessage, "no such file"},
        {Url::file(root / "folder.quillbox"), unreadableMessage, "a folder"},
        {Url::file(root / "pipe.quillbox"), unreadableMessage, "a FIFO, refused without blocking"},
        {Url::file(root / "link.quillbox"), unreadableMessage, "a symbolic link"},
        {petFile("big.quillbox", std::string(PetSkin::maxBytes + 1, ' ')), "宠物文件不能超过 64 KiB。请只保留造型数据。",
         "more than 64 KiB"},
        {petFile("prose.quillbox", "Here is a pet: " + petJson("Prose")), formatMessage, "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        dialogs.problems.clear();
        desk.calls.clear();
        import->managePet(ManageCommand::importFile, c.url);
        // Exactly one problem per case, and the bare pair of calls shows that no change or hint
        // was announced.
        EXPECT_EQ(dialogs.problems, std::vector<std::string>{c.message});
        EXPECT_EQ(desk.calls, (std::vector<std::string>{"begin", "end"}));
    }
    // Each of these files is refused before the confirmation, so the user is never asked about a
    // pet that cannot be read.
    EXPECT_TRUE(dialogs.offers.empty());
    ASSERT_EQ(library->entries().size(), 1u);
    EXPECT_EQ(*library->selected(), before);
    // The folder holds the kept pet's file and nothing else, so no partial copy was left behind.
    EXPECT_EQ(names(folder), std::vector<std::string>{PetLibrary::fileName(before.id)});
}

TEST_F(ImportTest, CancellingChangesNothingAndShowsNothing) {
    // The open panel.
    import->managePet(ManageCommand::importFile);
    // Without a URL the command asks for a file through the open panel, and here none is chosen.
    EXPECT_EQ(dialogs.panels, 1);
    // The confirmation, after the panel chose a file.
    dialogs.chosen = petFile("tom.quillbox", petJson("Tom"));
    // Stays false to the end of the test, so the removal below is declined as well.
    dialogs.accept = false;
    import->managePet(ManageCommand::importFile);
    EXPECT_EQ(dialogs.offers.size(), 1u);
    // The removal.
    library->store(pet("Zed"));
    import->managePet(ManageCommand::removePet);
    EXPECT_EQ(dialogs.removals.size(), 1u);

    EXPECT_TRUE(dialogs.problems.empty());
    EXPECT_EQ(library->entries().size(), 1u);
    // Storing a pet also selects it, and the declined removal leaves that selection alone.
    EXPECT_NE(library->selected(), nullptr);
    // Three cancelled commands, three pairs: the end is reported even when nothing was done.
    EXPECT_EQ(desk.calls, (std::vector<std::string>{"begin", "end", "begin", "end", "begin", "end"}));
}

TEST_F(ImportTest, TheClipboardImports) {
    import->managePet(ManageCommand::importClipboard);
    // An empty clipboard has its own message instead of the reader's complaint about the format.
    EXPECT_EQ(dialogs.problems, std::vector<std::string>{import_text::emptyClipboard});

    dialogs.clipboard = "Here you go:\n" + petJson("Chat");
    import->managePet(ManageCommand::importClipboard);
    EXPECT_EQ(dialogs.problems.back(), formatMessage);
    EXPECT_TRUE(library->entries().empty());

    dialogs.clipboard = "```json\n" + petJson("Chat") + "\n```\n";
    import->managePet(ManageCommand::importClipboard);
    // Still the two earlier problems, so the successful import added none.
    EXPECT_EQ(dialogs.problems.size(), 2u);
    ASSERT_NE(library->selected(), nullptr);
    EXPECT_EQ(library->selected()->skin.name, "Chat");
}

TEST_F(ImportTest, AFailedStoreShowsTheLibrarysMessage) {
    // A regular file takes the path of the library folder, so the folder cannot be created. The
    // library from SetUp() was built before that, hence the reopen.
    writeFile(folder, "a file where the library folder belongs");
    reopen();
    dialogs.clipboard = petJson("Tom");
    import->managePet(ManageCommand::importClipboard);
    EXPECT_EQ(dialogs.problems, std::vector<std::string>{"无法创建宠物库文件夹。路径上有同名的文件或文件夹。"});
    EXPECT_TRUE(library->entries().empty());
    // A failed store must not leave a selection in the settings that names a pet which was never
    // saved.
    EXPECT_FALSE(defaults.contains("importedPet"));
    EXPECT_EQ(desk.calls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(ImportTest, RemovalAsksFirstAndKeepsAPetChangedOnDisk) {
    import->managePet(ManageCommand::removePet);
    // With no pet selected the command ends before asking.
    EXPECT_TRUE(dialogs.removals.empty()) << "nothing selected: no alert";

    library->store(pet("Tom"));
    const std::string id = library->selected()->id;
    // Changes the file behind the library's back: memory still has Tom in #333333 while the disk
    // has #FFFFFF. The removal is confirmed but then refused, so a pet edited on disk is not lost.
    writeFile(folder / PetLibrary::fileName(id), petJson("Tom", "#FFFFFF"));
    import->managePet(ManageCommand::removePet);
    EXPECT_EQ(dialogs.problems, std::vector<std::string>{"未能完成操作，因为已有同名文件存在。"});
    EXPECT_NE(library->selected(), nullptr);
    EXPECT_TRUE(fs::exists(folder / PetLibrary::fileName(id)));

    writeFile(folder / PetLibrary::fileName(id), petJson("Tom"));
    desk.calls.clear();
    import->managePet(ManageCommand::removePet);
    // The first attempt asked as well, before it failed, so this one is the second. With the
    // original pet back in the file it goes through.
    ASSERT_EQ(dialogs.removals.size(), 2u);
    EXPECT_EQ(dialogs.removals[1].message, "移除「Tom」？");
    EXPECT_EQ(library->selected(), nullptr);
    EXPECT_TRUE(library->entries().empty());
    EXPECT_FALSE(fs::exists(folder / PetLibrary::fileName(id)));
    // A removal reports the change but, unlike an import, shows no hint.
    EXPECT_EQ(desk.calls, (std::vector<std::string>{"begin", "changed", "end"}));
}

TEST_F(ImportTest, OpenedPetFilesArePresentedOneAfterAnother) {
    // While the desk is not ready, open() only fills the queue.
    desk.isReady = false;
    import->open({petFile("a.quillbox", petJson("A")), petFile("notes.txt", "text"), petFile("b.quillbox", petJson("B")),
                  petFile("c.quillbox", petJson("C"))});
    EXPECT_EQ(import->pendingFiles().size(), 3u) << "the text file is ignored";
    EXPECT_TRUE(desk.deferred.empty()) << "nothing before start-up has finished";

    desk.isReady = true;
    // Declining must not stop the queue: the next file is still presented.
    dialogs.accept = false;
    // A command started from inside an alert returns at once, and the files wait for the end.
    int nested = 0;
    // Runs inside each alert. The clipboard is empty, so a nested command that really ran would
    // add a problem, which the check on problems below would catch.
    dialogs.duringAlert = [&] {
        import->managePet(ManageCommand::importClipboard);
        // Counts the alerts during which an import was being presented: one for each of the three
        // files.
        nested += import->presentingImport() ? 1 : 0;
    };
    import->presentNextFile();
    import->presentNextFile();
    // The next file was asked for twice, yet each must appear once and in the order opened.
    desk.drain();
    std::vector<std::string> shown;
    for (const ImportOffer& offer : dialogs.offers) shown.push_back(offer.message);
    EXPECT_EQ(shown, (std::vector<std::string>{"导入「A」？", "导入「B」？", "导入「C」？"}));
    EXPECT_EQ(nested, 3);
    EXPECT_TRUE(dialogs.problems.empty()) << "the nested clipboard command never ran";
    EXPECT_TRUE(import->pendingFiles().empty());

    // A deferred turn that comes after the importer is gone does nothing.
    import->open({petFile("d.quillbox", petJson("D"))});
    import.reset();
    // The task still sits in the desk's queue, so it must not touch the importer that has just
    // been destroyed.
    desk.drain();
    EXPECT_EQ(dialogs.offers.size(), 3u);
}

}  // namespace
}  // namespace quillbox
