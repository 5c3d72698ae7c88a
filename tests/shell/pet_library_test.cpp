// The pet library on temporary folders: what it loads and ignores, its order, storing,
// selecting and removing, and what a failed change leaves behind.
#include "shell/pet_library.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "library_fixture.h"

namespace quillbox {
namespace {

using namespace quillbox::testing;

// Names come back in the library's own order, so comparing the result checks sorting as well as
// content.
std::vector<std::string> entryNames(const PetLibrary& library) {
    std::vector<std::string> list;
    for (const PetLibrary::Entry& e : library.entries()) list.push_back(e.skin.name);
    return list;
}

// Each test gets a fresh fixture with its own temporary folder and settings. Member order matters:
// folder is built from root, so root must be declared first. Neither level of folder exists until
// put or a store creates it.
struct LibraryTest : ::testing::Test {
    TempFolder root;
    MemoryDefaults defaults;
    fs::path folder = root / "QUILLBOX" / "Pets";

    // Runs before each test body, so the flag is already in the settings when a library is
    // constructed over them.
    void SetUp() override { defaults.values["renamedPetFilesToQuillbox"] = true; }
    // Writes the text as given, without decoding it, so a test can plant broken or oversized files
    // under a canonical name. Call it before constructing the library whose entries should include
    // the pet.
    void put(const std::string& id, const std::string& json) {
        fs::create_directories(folder);
        writeFile(folder / PetLibrary::fileName(id), json);
    }
};

TEST_F(LibraryTest, StoringIntoAMissingFolderMakesItPrivateAndSelectsThePet) {
    PetLibrary library(folder, &defaults);
    EXPECT_TRUE(library.entries().empty());
    EXPECT_EQ(library.selected(), nullptr);
    EXPECT_FALSE(fs::exists(root / "QUILLBOX")) << "loading never creates the folder";

    library.store(pet("Kitty"));
    // Both missing levels have to be owner-only, not just the innermost one.
    EXPECT_EQ(modeOf(root / "QUILLBOX"), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    ASSERT_EQ(library.entries().size(), 1u);
    const PetLibrary::Entry& entry = library.entries()[0];
    ASSERT_NE(library.selected(), nullptr);
    EXPECT_EQ(*library.selected(), entry);
    EXPECT_EQ(defaults.string("importedPet"), entry.id);
    EXPECT_EQ(names(folder), std::vector<std::string>{entry.id + ".quillbox"}) << "no temporary file is left";
    EXPECT_EQ(PetSkin::load(Url::file(folder / (entry.id + ".quillbox"))), pet("Kitty"));

    // The next start finds the pet and the selection again.
    const PetLibrary reopened(folder, &defaults);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer and a null would
    // crash the whole test program.
    ASSERT_NE(reopened.selected(), nullptr);
    EXPECT_EQ(*reopened.selected(), entry);
}

TEST_F(LibraryTest, OnlyCanonicallyNamedRegularPetFilesLoad) {
    fs::create_directories(folder);
    // The content is a valid pet throughout, so a file can only be ignored for its name or its
    // file type.
    const std::string good = petJson("Good");
    const std::string lower = "0f8b3c1e-2d4a-4b6c-8e9f-a1b2c3d4e5f6";
    struct Case { std::string name; const char* why; };
    const Case ignored[] = {
        {"a.quillbox", "not a UUID"},
        {lower + ".quillbox", "a lower-case UUID"},
        {std::string(idA) + ".json", "another extension"},
        {std::string(idA) + ".quillbox.bak", "an extra suffix"},
        {"." + std::string(idA) + ".quillbox", "a hidden file"},
        {"{" + std::string(idA) + "}.quillbox", "braces around the UUID"},
    };
    for (const Case& c : ignored) writeFile(folder / c.name, good);
    // A link, a FIFO and a folder under canonical names: refused without following, blocking or reading.
    writeFile(root / "outside.quillbox", good);
    // The link's target holds a valid pet, so a loader that followed it would produce an entry and
    // fail the empty check.
    fs::create_symlink(root / "outside.quillbox", folder / PetLibrary::fileName(idA));
    // Opening a FIFO for reading normally waits for a writer. None exists here, so a loader that
    // simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((folder / PetLibrary::fileName(idB)).c_str(), 0600), 0);
    fs::create_directory(folder / PetLibrary::fileName(idC));
    // Taken before the library is constructed, so the later comparison shows that loading neither
    // deletes nor renames what it ignores.
    const std::vector<std::string> before = names(folder);

    const PetLibrary library(folder, &defaults);
    EXPECT_TRUE(library.entries().empty());
    EXPECT_EQ(names(folder), before);
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(readFile(folder / c.name), good);
    }
}

TEST_F(LibraryTest, AnInvalidPetFileIsSkippedAndKept) {
    // Well-formed JSON, but without the species and coat that the complete description of Tom
    // further down carries.
    put(idA, R"({"version":1,"name":"Broken"})");
    put(idB, petJson("Fine"));
    // One byte over the size limit, and nothing but spaces.
    put(idC, std::string(PetSkin::maxBytes + 1, ' '));
    const PetLibrary library(folder, &defaults);
    EXPECT_EQ(entryNames(library), std::vector<std::string>{"Fine"});
    EXPECT_EQ(library.entries()[0].id, idB);
    EXPECT_EQ(readFile(folder / PetLibrary::fileName(idA)), R"({"version":1,"name":"Broken"})");
    EXPECT_TRUE(fs::exists(folder / PetLibrary::fileName(idC)));
}

TEST_F(LibraryTest, EntriesAreSortedByNameWithDigitRunsByValueAndCaseAside) {
    // Plain byte order would give "Kitty 10", "Kitty 2", "kitty 3", since '1' sorts before '2' and
    // 'K' before 'k'. By value and without case, 2 < 3 < 10.
    put(idA, petJson("Kitty 10"));
    put(idB, petJson("kitty 3"));
    put(idC, petJson("Kitty 2"));
    PetLibrary library(folder, &defaults);
    const std::vector<std::string> expected{"Kitty 2", "kitty 3", "Kitty 10"};
    EXPECT_EQ(entryNames(library), expected);
    // Stored pets join in order too.
    library.store(pet("Kitty 1"));
    library.store(pet("Kitty 200"));
    EXPECT_EQ(entryNames(library), (std::vector<std::string>{"Kitty 1", "Kitty 2", "kitty 3", "Kitty 10", "Kitty 200"}));
}

TEST_F(LibraryTest, StoringTheSamePetOnlySelectsIt) {
    // The same pet written with other spacing: rewriting it would change the bytes.
    const std::string spaced = R"({ "version": 1, "name": "Tom", "species": "cat", "coat": "#333333" })";
    put(idA, spaced);
    PetLibrary library(folder, &defaults);
    // Loading a pet does not select it, so the selection seen below can only come from store.
    ASSERT_EQ(library.selected(), nullptr);
    library.store(pet("Tom"));
    EXPECT_EQ(readFile(folder / PetLibrary::fileName(idA)), spaced);
    ASSERT_NE(library.selected(), nullptr);
    EXPECT_EQ(library.selected()->id, idA);
    EXPECT_EQ(defaults.string("importedPet"), idA);
}

TEST_F(LibraryTest, StoringAChangedPetRewritesItsOwnFile) {
    put(idA, petJson("Tom"));
    put(idB, petJson("Other"));
    PetLibrary library(folder, &defaults);
    // The stored pet is matched by name, not by content: the new coat goes into Tom's existing
    // file under idA instead of creating a third file.
    library.store(pet("Tom", "#FF8800"));
    EXPECT_EQ(names(folder), (std::vector<std::string>{PetLibrary::fileName(idA), PetLibrary::fileName(idB)}));
    EXPECT_EQ(PetSkin::load(Url::file(folder / PetLibrary::fileName(idA))), pet("Tom", "#FF8800"));
    EXPECT_EQ(entryNames(library), (std::vector<std::string>{"Other", "Tom"}));
    EXPECT_EQ(library.selected()->id, idA);
    EXPECT_EQ(library.selected()->skin.coat, 0xFF8800);
}

TEST_F(LibraryTest, NamesMatchByCanonicalEquivalence) {
    // Here é is the single code point U+00E9, while the lookups spell it as e followed by the
    // combining accent U+0301. The bytes differ, but Unicode treats the two as canonically
    // equivalent.
    put(idA, petJson("Caf\u00e9"));
    PetLibrary library(folder, &defaults);
    ASSERT_NE(library.named("Cafe\u0301"), nullptr);
    EXPECT_EQ(library.named("Cafe\u0301")->id, idA);
    EXPECT_EQ(library.named("cafe\u0301"), nullptr) << "equality is not case-blind";
    library.store(pet("Cafe\u0301", "#FFFFFF"));
    ASSERT_EQ(library.entries().size(), 1u) << "an equivalent name updates the pet";
    EXPECT_EQ(library.entries()[0].id, idA);
}

TEST_F(LibraryTest, AFailedStoreChangesNothing) {
    put(idA, petJson("Tom"));
    PetLibrary library(folder, &defaults);
    // Selecting first puts a pet id into the settings, so the snapshots below also cover the
    // selection and its remembered id.
    library.select(&library.entries()[0]);
    // A copy, not a reference: a reference would follow any change made by the failed store and
    // the comparison would always pass.
    const std::vector<PetLibrary::Entry> entries = library.entries();
    const nlohmann::json settings = defaults.values;
    const std::string file = readFile(folder / PetLibrary::fileName(idA));

    // The pet's file has become a folder: the write cannot replace it.
    fs::remove(folder / PetLibrary::fileName(idA));
    // A file cannot be renamed over a directory, so this makes the write fail whatever the
    // permissions, even for a privileged user.
    fs::create_directory(folder / PetLibrary::fileName(idA));
    try {
        library.store(pet("Tom", "#FF8800"));
        FAIL() << "the store should fail";
    } catch (const PetLibrary::Failure& e) {
        EXPECT_EQ(std::string(e.what()), "无法保存宠物文件。路径上有同名的文件或文件夹。");
    }
    EXPECT_EQ(library.entries(), entries);
    EXPECT_EQ(*library.selected(), entries[0]);
    EXPECT_EQ(defaults.values, settings);
    EXPECT_EQ(names(folder), std::vector<std::string>{PetLibrary::fileName(idA)}) << "no temporary file is left";

    // A file where the library folder should be.
    TempFolder other;
    writeFile(other / "QUILLBOX", "not a folder");
    PetLibrary blocked(other / "QUILLBOX" / "Pets", &defaults);
    // The inner catch checks the message and rethrows, so that EXPECT_THROW still sees the
    // exception and can check its type. Without the rethrow it would report that nothing was
    // thrown.
    EXPECT_THROW(
        {
            try {
                blocked.store(pet("New"));
            } catch (const PetLibrary::Failure& e) {
                EXPECT_EQ(std::string(e.what()), "无法创建宠物库文件夹。路径上有同名的文件或文件夹。");
                throw;
            }
        },
        PetLibrary::Failure);
    EXPECT_TRUE(blocked.entries().empty());
    EXPECT_EQ(defaults.values, settings);
    EXPECT_EQ(readFile(other / "QUILLBOX"), "not a folder");
}

TEST_F(LibraryTest, StoringReplacesALinkPlantedAtThePetsNameWithoutFollowingIt) {
    put(idA, petJson("Tom"));
    PetLibrary library(folder, &defaults);
    const fs::path file = folder / PetLibrary::fileName(idA);
    writeFile(root / "victim", "precious");
    // The swap happens after loading, so the library still has Tom's entry in memory while the
    // path now leads to another file.
    fs::remove(file);
    fs::create_symlink(root / "victim", file);
    library.store(pet("Tom", "#FF8800"));
    EXPECT_EQ(readFile(root / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(PetSkin::load(Url::file(file)), pet("Tom", "#FF8800"));
}

TEST_F(LibraryTest, RemovingTheSelectedPet) {
    put(idA, petJson("Tom"));
    put(idB, petJson("Zed"));
    PetLibrary library(folder, &defaults);

    library.removeSelected();  // nothing selected: nothing happens
    EXPECT_EQ(library.entries().size(), 2u);

    // Entries are sorted by name, so index 0 is Tom here. Once he is removed, the same index means
    // Zed.
    library.select(&library.entries()[0]);
    library.removeSelected();
    EXPECT_EQ(entryNames(library), std::vector<std::string>{"Zed"});
    EXPECT_EQ(library.selected(), nullptr);
    EXPECT_FALSE(defaults.contains("importedPet"));
    EXPECT_EQ(names(folder), std::vector<std::string>{PetLibrary::fileName(idB)});

    // Already deleted by someone else: only the entry goes.
    library.select(&library.entries()[0]);
    // Deleted behind the library's back. A missing file counts as already removed, so the call
    // below must not throw.
    fs::remove(folder / PetLibrary::fileName(idB));
    library.removeSelected();
    EXPECT_TRUE(library.entries().empty());
    EXPECT_FALSE(defaults.contains("importedPet"));
}

// Gets the expected text from the decoder itself, so the case below checks that removal passes the
// decoder's message on unchanged.
std::string decodeMessage(const std::string& json) {
    try {
        (void)PetSkin::decode(json);
    } catch (const PetSkin::Invalid& e) {
        return e.what();
    }
    return "";
}

TEST_F(LibraryTest, RemovalKeepsAFileThatNoLongerHoldsTheSelectedPet) {
    const fs::path file = folder / PetLibrary::fileName(idA);
    // The lambdas capture file and root by reference, which works because both outlive the loop
    // that calls them.
    struct Case { std::function<void()> change; std::string message; const char* why; };
    const Case cases[] = {
        {[&] { writeFile(file, petJson("Tom", "#FFFFFF")); }, "未能完成操作，因为已有同名文件存在。",
         "another description under the pet's id"},
        {[&] { writeFile(file, "{}"); }, decodeMessage("{}"), "a file that no longer reads as a pet"},
        {[&] {
             writeFile(root / "same.quillbox", petJson("Tom"));
             fs::create_symlink(root / "same.quillbox", file);
         },
         "无法读取宠物文件。请选择本地的 .quillbox 普通文件。", "a link, even to the same pet, is not followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case starts from a fresh folder, since the previous one leaves its altered file
        // behind. The link's target lies in root and survives this.
        fs::remove_all(folder);
        put(idA, petJson("Tom"));
        put(idB, petJson("Zed"));
        PetLibrary library(folder, &defaults);
        library.select(&library.entries()[0]);
        // The path must be free before the change runs, because create_symlink fails on an
        // existing name.
        fs::remove(file);
        c.change();
        const std::vector<std::string> before = names(folder);
        const std::string bytes = readFile(file);
        try {
            library.removeSelected();
            // Unlike FAIL, this does not leave the test, so the state checks below and the
            // remaining cases still run.
            ADD_FAILURE() << "the removal should fail";
        } catch (const std::exception& e) {
            // Caught as std::exception, so the cases may fail with different exception types; only
            // the message is compared.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(entryNames(library), (std::vector<std::string>{"Tom", "Zed"}));
        ASSERT_NE(library.selected(), nullptr);
        EXPECT_EQ(library.selected()->id, idA);
        EXPECT_EQ(defaults.string("importedPet"), idA);
        EXPECT_EQ(names(folder), before);
        EXPECT_EQ(readFile(file), bytes);
    }
    EXPECT_EQ(readFile(root / "same.quillbox"), petJson("Tom"));
}

TEST_F(LibraryTest, ARememberedPetThatIsGoneSelectsNothingAndStaysRemembered) {
    put(idA, petJson("Tom"));
    // No file exists for idB, so the remembered id matches no entry.
    defaults.values["importedPet"] = idB;
    PetLibrary library(folder, &defaults);
    EXPECT_EQ(library.selected(), nullptr);
    EXPECT_EQ(defaults.string("importedPet"), idB);
    // Only the exact canonical text selects.
    defaults.values["importedPet"] = "0f8b3c1e-2d4a-4b6c-8e9f-a1b2c3d4e5f6";
    // The temporary library lives until the end of the full expression, so its pointer is still
    // valid when compared.
    EXPECT_EQ(PetLibrary(folder, &defaults).selected(), nullptr);
    library.select(&library.entries()[0]);
    EXPECT_EQ(defaults.string("importedPet"), idA);
    // Selecting null removes the key altogether rather than storing an empty value.
    library.select(nullptr);
    EXPECT_FALSE(defaults.contains("importedPet"));
}

TEST_F(LibraryTest, WithoutSettingsNothingIsRememberedOrRenamed) {
    put(idA, petJson("Tom"));
    // With null settings this file must neither be loaded nor get a new extension, though its
    // content is a valid pet.
    writeFile(folder / (std::string(idB) + ".feskpet"), petJson("Old"));
    PetLibrary library(folder, nullptr);
    EXPECT_EQ(entryNames(library), std::vector<std::string>{"Tom"});
    // Selection still works within this library object, even with no settings to record it in.
    library.select(&library.entries()[0]);
    EXPECT_EQ(library.selected()->id, idA);
    EXPECT_TRUE(fs::exists(folder / (std::string(idB) + ".feskpet")));
}

}  // namespace
}  // namespace quillbox
