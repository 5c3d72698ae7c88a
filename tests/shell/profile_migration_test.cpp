// Taking over the earlier product's settings and pet files, and renaming older pet files in
// the library folder: what is copied, what is skipped, and how a failed step resumes.
#include "shell/profile_migration.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "library_fixture.h"
#include "shell/pet_library.h"

namespace quillbox {
namespace {

using namespace quillbox::testing;
using nlohmann::json;

// The lower-case spelling of idA. As a setting it is accepted and stored as idA; as a file name it
// is not recognised.
const std::string lowerA = "0f8b3c1e-2d4a-4b6c-8e9f-a1b2c3d4e5f6";

std::string file(const char* id, const char* extension) { return std::string(id) + "." + extension; }

// Each test gets its own temporary root and in-memory settings. Neither pet folder exists until a
// test creates it, because a missing folder is itself a case. The root has to be declared before
// the two paths that are built from it.
struct MigrationTest : ::testing::Test {
    TempFolder root;
    MemoryDefaults defaults;
    fs::path earlier = root / "FeskTumbler" / "Pets";
    fs::path library = root / "QUILLBOX" / "Pets";

    void putEarlier(const std::string& name, const std::string& bytes) {
        fs::create_directories(earlier);
        writeFile(earlier / name, bytes);
    }
    // Stands for one program start. Files and settings stay between calls, so calling it twice in
    // a test plays the next start; previous holds the earlier product's settings.
    void upgrade(const json& previous = json::object()) { upgradeProfile(earlier, library, defaults, previous); }
    [[nodiscard]] bool migrated() const { return defaults.boolean("quillboxProfileMigrated") == true; }
};

TEST_F(MigrationTest, NothingEarlierCompletesAtOnce) {
    upgrade();
    EXPECT_TRUE(migrated());
    EXPECT_FALSE(defaults.contains("quillboxMigratedPetIDs"));
    EXPECT_FALSE(fs::exists(root / "QUILLBOX"));
    // Once done it never runs again, whatever appears later.
    putEarlier(file(idA, "quillbox"), petJson("Late"));
    // Both a pet file and a setting are now on offer, and neither may be taken because the flag is
    // already stored.
    upgrade(json{{"kind", 1}});
    EXPECT_FALSE(fs::exists(library));
    EXPECT_FALSE(defaults.contains("kind"));
}

TEST_F(MigrationTest, SettingsAreTakenOverOnlyWhereNotSet) {
    // Empty settings are written as json::object(), since empty braces would give a null value
    // instead of an object.
    struct Case { json previous; json own; json expected; const char* why; };
    // The pet selection depends on more than its own key: an own kind is already a choice of pet
    // and keeps the earlier importedPet out. It does not work the other way round, as an own
    // importedPet still lets the earlier kind in.
    const Case cases[] = {
        {{{"kind", 1}, {"size", 0}, {"activityLevel", 1}}, json::object(),
         {{"kind", 1}, {"size", 0}, {"activityLevel", 1}}, "the three integers"},
        {{{"kind", 1}, {"size", 0}, {"activityLevel", 1}}, {{"size", 1}},
         {{"kind", 1}, {"size", 1}, {"activityLevel", 1}}, "an own size keeps its value"},
        {{{"size", "0"}, {"kind", 1.5}, {"activityLevel", true}}, json::object(), json::object(),
         "values that are no integers"},
        {{{"importedPet", lowerA}}, json::object(), {{"importedPet", idA}}, "a lower-case pet id in canonical form"},
        {{{"importedPet", lowerA}}, {{"kind", 0}}, {{"kind", 0}}, "an own built-in pet keeps the pet out"},
        {{{"importedPet", lowerA}, {"kind", 1}}, {{"importedPet", idB}}, {{"importedPet", idB}, {"kind", 1}},
         "an own pet stays"},
        {{{"importedPet", "{" + std::string(idA) + "}"}}, json::object(), json::object(), "not a UUID"},
        {{{"importedPet", 7}}, json::object(), json::object(), "not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Replaces the whole store, which also drops the migrated flag left by the case before.
        // With the flag still there, upgrade() would do nothing.
        defaults.values = c.own;
        upgrade(c.previous);
        json settings = defaults.values;
        EXPECT_EQ(settings["quillboxProfileMigrated"], true);
        // The flag is checked above and then taken out of this copy, so the table lists just the
        // settings taken over.
        settings.erase("quillboxProfileMigrated");
        EXPECT_EQ(settings, c.expected);
    }
}

TEST_F(MigrationTest, EarlierPetFilesAreCopiedUnderTheLibrarysNames) {
    // One byte over the limit, the smallest size that is too big.
    const std::string big(PetSkin::maxBytes + 1, ' ');
    // Two pets are expected to arrive: idA, which has just an older file, and idB, whose current
    // file wins over its older twin. The other entries are skipped for their name, size or file
    // type.
    putEarlier(file(idA, "feskpet"), petJson("Older only"));
    putEarlier(file(idB, "feskpet"), petJson("Twin, older"));
    putEarlier(file(idB, "quillbox"), petJson("Twin, current"));
    // If this name were put into canonical form it would compete with idA's older file. The
    // content check below expects "Older only", so it must be left out.
    putEarlier(lowerA + ".quillbox", petJson("Lower"));
    putEarlier("notes.quillbox", petJson("Notes"));
    putEarlier(file(idC, "json"), petJson("Json"));
    putEarlier("." + file(idC, "quillbox"), petJson("Hidden"));
    putEarlier(file("22222222-2222-4222-8222-222222222222", "quillbox"), big);
    fs::create_directory(earlier / file("33333333-3333-4333-8333-333333333333", "quillbox"));
    // Opening a FIFO for reading normally waits for a writer, so a migration that opened it before
    // checking its type could hang here.
    ASSERT_EQ(::mkfifo((earlier / file("44444444-4444-4444-8444-444444444444", "quillbox")).c_str(), 0600), 0);
    // The link's target is a readable pet outside the folder, so the link is skipped for being a
    // link and not for what it holds.
    writeFile(root / "elsewhere", petJson("Elsewhere"));
    fs::create_symlink(root / "elsewhere", earlier / file("55555555-5555-4555-8555-555555555555", "quillbox"));
    const std::vector<std::string> before = names(earlier);

    upgrade();
    EXPECT_TRUE(migrated()) << "files that can never be copied do not hold the migration back";
    EXPECT_EQ(names(library), (std::vector<std::string>{file(idA, "quillbox"), file(idB, "quillbox")}));
    EXPECT_EQ(readFile(library / file(idA, "quillbox")), petJson("Older only"));
    EXPECT_EQ(readFile(library / file(idB, "quillbox")), petJson("Twin, current"));
    // The migration made this folder itself, and just its owner may enter it.
    EXPECT_EQ(modeOf(library), 0700u);
    EXPECT_EQ(names(earlier), before) << "the earlier folder is only read";
    EXPECT_EQ(readFile(earlier / file(idA, "feskpet")), petJson("Older only"));
}

TEST_F(MigrationTest, OlderFilesAreIgnoredOnceTheEarlierProductConvertedThem) {
    putEarlier(file(idA, "feskpet"), petJson("Older"));
    putEarlier(file(idB, "quillbox"), petJson("Current"));
    // With this flag in the earlier settings, a file with the older extension is a leftover. So
    // idA is not copied, although the same kind of file is copied in the test above, where the
    // flag is missing.
    upgrade(json{{"renamedPetFilesToQuillbox", true}});
    EXPECT_TRUE(migrated());
    EXPECT_EQ(names(library), std::vector<std::string>{file(idB, "quillbox")});
}

TEST_F(MigrationTest, AnExistingLibraryFileIsNeverReplaced) {
    putEarlier(file(idA, "quillbox"), petJson("Earlier"));
    fs::create_directories(library);
    writeFile(library / file(idA, "quillbox"), petJson("Mine"));
    upgrade();
    EXPECT_TRUE(migrated()) << "the pet counts as copied";
    EXPECT_EQ(readFile(library / file(idA, "quillbox")), petJson("Mine"));
    EXPECT_EQ(names(library), std::vector<std::string>{file(idA, "quillbox")}) << "no temporary file is left";
}

// Progress is kept per pet: each copied id goes into a list, and the list is removed when the
// migration completes. The settings are taken over in the first run and not again.
TEST_F(MigrationTest, AFailedCopyResumesWithoutRepeatingWhatSucceeded) {
    putEarlier(file(idA, "quillbox"), petJson("First"));
    putEarlier(file(idB, "quillbox"), petJson("Second"));
    // Something that is not a file holds the second pet's name in the library: its copy fails.
    fs::create_directories(library / file(idB, "quillbox"));
    upgrade(json{{"kind", 1}});
    EXPECT_FALSE(migrated());
    // Just the pet that succeeded is recorded; the blocked one stays due for the next start.
    EXPECT_EQ(defaults.strings("quillboxMigratedPetIDs"), std::vector<std::string>{idA});
    EXPECT_EQ(defaults.integer("kind"), 1);
    EXPECT_EQ(names(library), (std::vector<std::string>{file(idA, "quillbox"), file(idB, "quillbox")}));

    // Next start: the first pet, deleted by the user meanwhile, is not copied again, nor are
    // the settings taken over again.
    fs::remove(library / file(idB, "quillbox"));
    // Without the stored id, the next run would see a missing file and bring back a pet the user
    // had deleted.
    fs::remove(library / file(idA, "quillbox"));
    // Removed so that a second takeover would show, as the next call offers the same value again.
    defaults.remove("kind");
    upgrade(json{{"kind", 1}});
    EXPECT_TRUE(migrated());
    EXPECT_FALSE(defaults.contains("quillboxMigratedPetIDs"));
    EXPECT_FALSE(defaults.contains("kind"));
    EXPECT_EQ(names(library), std::vector<std::string>{file(idB, "quillbox")});
    EXPECT_EQ(readFile(library / file(idB, "quillbox")), petJson("Second"));
}

// A folder that is missing means there is nothing to do, but a folder that cannot be read or made
// is trouble that may pass. The flag then stays unset, while the settings are still taken over.
TEST_F(MigrationTest, TroubleReachingEitherFolderLeavesTheMigrationToTheNextStart) {
    struct Case { std::function<void()> block; const char* why; };
    const Case cases[] = {
        {[&] {
             fs::create_directories(earlier.parent_path());
             writeFile(earlier, "a file, not a folder");
         },
         "the earlier folder cannot be listed"},
        {[&] {
             putEarlier(file(idA, "quillbox"), petJson("First"));
             writeFile(root / "QUILLBOX", "a file, not a folder");
         },
         "the library folder cannot be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one fixture, so both trees and the settings are cleared before the next
        // obstacle is set up.
        fs::remove_all(root / "FeskTumbler");
        fs::remove_all(root / "QUILLBOX");
        defaults.values = json::object();
        c.block();
        upgrade(json{{"size", 0}});
        EXPECT_FALSE(migrated());
        EXPECT_EQ(defaults.strings("quillboxMigratedPetIDs"), std::vector<std::string>{});
        EXPECT_EQ(defaults.integer("size"), 0);
    }
}

TEST_F(MigrationTest, OlderFilesInTheLibraryFolderGetTheCurrentExtension) {
    fs::create_directories(library);
    writeFile(library / file(idA, "feskpet"), petJson("Old"));
    writeFile(library / file(idB, "feskpet"), petJson("Twin, older"));
    writeFile(library / file(idB, "quillbox"), petJson("Twin, current"));
    writeFile(library / (lowerA + ".feskpet"), petJson("Lower"));
    // The constructor does the renaming, before the entries are checked below.
    const PetLibrary pets(library, &defaults);
    EXPECT_EQ(defaults.boolean("renamedPetFilesToQuillbox"), true);
    // Just idA's file is renamed. The lower-case name is not canonical, and idB's older file stays
    // because its new name is taken. Four files therefore give two entries.
    EXPECT_EQ(names(library), (std::vector<std::string>{file(idA, "quillbox"), lowerA + ".feskpet",
                                                        file(idB, "feskpet"), file(idB, "quillbox")}));
    ASSERT_EQ(pets.entries().size(), 2u);
    EXPECT_EQ(pets.named("Old")->id, idA);
    EXPECT_EQ(readFile(library / file(idB, "quillbox")), petJson("Twin, current"));
}

TEST_F(MigrationTest, RenamingIsDoneForAMissingFolderButNotForABlockedOne) {
    migrateFileNamesOnce(library, defaults);
    EXPECT_EQ(defaults.boolean("renamedPetFilesToQuillbox"), true);
    // Clears the flag set by the first call; otherwise the last check could not show what the
    // second call did.
    defaults.values = json::object();
    fs::create_directories(library.parent_path());
    writeFile(library, "a file, not a folder");
    migrateFileNamesOnce(library, defaults);
    EXPECT_FALSE(defaults.contains("renamedPetFilesToQuillbox"));
}

// Sets an environment variable for the scope, restoring the old value after.
class ScopedVariable {
public:
    // A null value removes the variable for the scope. The old value is copied, because the text
    // getenv returns may change once the environment is modified.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the old value a second time, possibly in the middle of another scope.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Kept as a pointer and used again in the destructor, so the name must outlive the object, as
    // a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// Runs the whole path: the earlier settings name the pet in lower case, the id is stored as idA,
// the older file is copied under that id, and the opened library finds it selected. This works
// only if the migration comes before the library looks up its selection.
TEST_F(MigrationTest, TheDesktopsLibraryTakesOverTheEarlierSelectionFromTheUsersFolders) {
    putEarlier(file(idA, "feskpet"), petJson("Old friend"));
    fs::create_directories(root / "config" / "local.feskpet.tumbler");
    writeFile(root / "config" / "local.feskpet.tumbler" / "defaults.json",
              json{{"importedPet", lowerA}, {"activityLevel", 1}}.dump());
    const ScopedVariable data("XDG_DATA_HOME", root.path().c_str());
    // The temporary path ends with this statement, but setenv has copied its text by then.
    const ScopedVariable config("XDG_CONFIG_HOME", (root / "config").c_str());
    const std::unique_ptr<PetLibrary> pets = PetLibrary::openStandard(&defaults);
    ASSERT_NE(pets, nullptr);
    EXPECT_EQ(pets->directory(), library);
    ASSERT_NE(pets->selected(), nullptr);
    EXPECT_EQ(pets->selected()->skin.name, "Old friend");
    EXPECT_EQ(defaults.integer("activityLevel"), 1);
    EXPECT_TRUE(migrated());
}

TEST(StandardFolders, FollowTheXdgVariablesOrTheHomeFolder) {
    const ScopedVariable home("HOME", "/home/me");
    {
        // A relative path is ignored, so the result is the same as with the variable unset: a
        // folder below HOME.
        const ScopedVariable data("XDG_DATA_HOME", "relative/data");
        const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(PetLibrary::standardSupportDirectory(), fs::path("/home/me/.local/share"));
        EXPECT_EQ(PetLibrary::standardConfigDirectory(), fs::path("/home/me/.config"));
    }
    const ScopedVariable data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(PetLibrary::standardSupportDirectory(), fs::path("/data"));
    const ScopedVariable noHome("HOME", nullptr);
    // Hides the "/data" set above. The objects are destroyed in reverse order, so each puts back
    // the value it found.
    const ScopedVariable noData("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(PetLibrary::standardSupportDirectory(), std::nullopt);
    EXPECT_EQ(PetLibrary::openStandard(nullptr), nullptr);
}

TEST(PersistentDomain, AnythingButAJsonObjectReadsAsEmpty) {
    TempFolder root;
    fs::create_directories(root / "d");
    EXPECT_EQ(readPersistentDomain(root.path(), "missing"), json::object());
    // Valid JSON, but an array; the next text is an object cut off in the middle. Both must read
    // as empty instead of failing.
    writeFile(root / "d" / "defaults.json", "[1, 2]");
    EXPECT_EQ(readPersistentDomain(root.path(), "d"), json::object());
    writeFile(root / "d" / "defaults.json", "{\"kind\": ");
    EXPECT_EQ(readPersistentDomain(root.path(), "d"), json::object());
    writeFile(root / "d" / "defaults.json", "{\"kind\": 1}");
    // The same path now gives a value, so the empty results above came from the contents and not
    // from a wrong path. The extra parentheses keep the comma from splitting the macro's
    // arguments.
    EXPECT_EQ(readPersistentDomain(root.path(), "d"), (json{{"kind", 1}}));
}

}  // namespace
}  // namespace quillbox
