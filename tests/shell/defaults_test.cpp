/*
 * Checks a settings store kept in a JSON file: typed reads, damaged files, failed writes and the
 * path of the standard file. Each test gets its own temporary folder. Stored values are mostly
 * checked through a second Defaults on the same path or through the file's text, so they come from
 * disk and not from the memory of the object that set them. The last test changes the process
 * environment and puts it back.
 */
#include "shell/defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillbox {
namespace {

namespace fs = std::filesystem;

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and other tests out of this folder.
        // Removing it first clears what an interrupted run with the same id may have left.
        root_ = fs::temp_directory_path() / ("quillbox-defaults-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a caller opens it.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    fs::path root_;
};

TEST_F(DefaultsTest, ValuesReadOnlyAsTheTypeTheyWereStoredWith) {
    const fs::path file = root_ / "QUILLBOX" / "defaults.json";
    {
        Defaults d(file);
        // A stored 0 has to come back as a value, distinct from the std::nullopt that stands for
        // absent or of another type.
        EXPECT_TRUE(d.set("size", 0));
        EXPECT_TRUE(d.set("seconds", 12.5));
        EXPECT_TRUE(d.set("pet", std::string("A-B")));
        EXPECT_TRUE(d.setBoolean("flag", true));
        EXPECT_TRUE(d.setStrings("names", {"a", "b"}));
        EXPECT_TRUE(d.set("mixed", std::string("x")));
    }
    Defaults d(file);
    EXPECT_TRUE(d.loadError().empty());
    EXPECT_EQ(d.integer("size"), 0);
    EXPECT_EQ(d.number("size"), 0.0);  // an integer is a number too
    EXPECT_EQ(d.boolean("size"), std::nullopt);
    EXPECT_EQ(d.string("size"), std::nullopt);
    EXPECT_EQ(d.number("seconds"), 12.5);
    EXPECT_EQ(d.integer("seconds"), std::nullopt);  // a fraction never passes for an integer
    EXPECT_EQ(d.string("pet"), "A-B");
    EXPECT_EQ(d.integer("pet"), std::nullopt);
    EXPECT_EQ(d.boolean("flag"), true);
    EXPECT_EQ(d.integer("flag"), std::nullopt);  // JSON booleans are not 0 and 1
    EXPECT_FALSE(d.contains("missing"));
    EXPECT_EQ(d.strings("names"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.strings("pet"), std::nullopt);

    // The file keeps the types: an integer size is written as an integer.
    EXPECT_NE(read(file).find("\"size\": 0"), std::string::npos);
    // SetUp creates only root_, so the store had to make this folder itself, and with access for
    // its owner alone.
    struct stat st {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_TRUE(d.remove("pet"));
    EXPECT_FALSE(Defaults(file).contains("pet"));
}

TEST_F(DefaultsTest, AListWithAnythingButTextReadsAsAbsent) {
    // One entry that is not text voids the whole list, while an empty list still reads as a list.
    // The number is 2^64 - 1, and a signed 64-bit integer ends at 2^63 - 1.
    write(root_ / "defaults.json", R"({"names": ["a", 1], "empty": [], "big": 18446744073709551615})");
    Defaults d(root_ / "defaults.json");
    EXPECT_EQ(d.strings("names"), std::nullopt);
    EXPECT_EQ(d.strings("empty"), std::vector<std::string>{});
    EXPECT_EQ(d.integer("big"), std::nullopt);  // beyond a 64-bit signed integer
}

TEST_F(DefaultsTest, AnUnreadableFileStartsEmptyAndIsKeptAsideBeforeTheFirstWrite) {
    // The four texts are a cut-off object, an array, a bare string and an empty file. The middle
    // two are valid JSON, so parsing is not enough: the top level has to be an object.
    for (const std::string bad : {"{\"size\": 0", "[1, 2]", "\"text\"", ""}) {
        SCOPED_TRACE(bad);
        const fs::path file = root_ / "defaults.json";
        // Clearing the copy from the round before means the check below sees only what this round
        // set aside.
        fs::remove(root_ / "defaults.json.unreadable");
        write(file, bad);
        Defaults d(file);
        EXPECT_EQ(d.integer("size"), std::nullopt);
        EXPECT_FALSE(d.loadError().empty());
        EXPECT_EQ(read(file), bad);  // reading alone changes nothing

        // This first write is what moves the bad text aside. After it the file holds a proper
        // object, so fresh stores load it without an error.
        EXPECT_TRUE(d.set("size", 1));
        EXPECT_EQ(read(root_ / "defaults.json.unreadable"), bad);
        EXPECT_EQ(Defaults(file).integer("size"), 1);
        EXPECT_TRUE(Defaults(file).loadError().empty());
    }
}

TEST_F(DefaultsTest, LoadErrorsNameTheFileInChinese) {
    write(root_ / "broken.json", "{\"size\": 0");
    fs::create_directories(root_ / "folder.json");
    const std::string where = root_.string() + "/";
    // Only the message for the broken file announces a renamed copy; a folder in the file's place
    // is reported without one, as it is never moved.
    EXPECT_EQ(Defaults(root_ / "broken.json").loadError(),
              "设置文件 " + where + "broken.json 中没有可用的设置，本次使用默认设置；原文件将在下次保存设置时改名为 "
              "broken.json.unreadable 保留。");
    EXPECT_EQ(Defaults(root_ / "folder.json").loadError(),
              "设置文件 " + where + "folder.json 不是普通文件，本次使用默认设置。");
}

TEST_F(DefaultsTest, AFailedWriteKeepsTheValueInMemory) {
    // The folder that should hold the file is a plain file.
    write(root_ / "blocked", "x");
    Defaults d(root_ / "blocked" / "defaults.json");
    // The failed write shows in the return value alone; the new value still counts for as long as
    // this object lives.
    EXPECT_FALSE(d.set("size", 0));
    EXPECT_EQ(d.integer("size"), 0);

    // A folder where the file should be is reported and left alone.
    fs::create_directories(root_ / "dir.json");
    Defaults e(root_ / "dir.json");
    EXPECT_FALSE(e.loadError().empty());
    EXPECT_FALSE(e.set("size", 0));
    EXPECT_TRUE(fs::is_directory(root_ / "dir.json"));
}

TEST_F(DefaultsTest, TheStandardFileFollowsTheConfigFolder) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable. Later the pointer serves only to tell whether the variable was set at
    // all.
    const std::string keep = savedConfig ? savedConfig : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(Defaults::standardFile(), fs::path("/tmp/cfg/QUILLBOX/defaults.json"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: the home folder's
    const auto fallback = Defaults::standardFile();
    // The expected path can be built only from an absolute HOME, so the check is skipped without
    // one.
    if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
        EXPECT_EQ(fallback, fs::path(home) / ".config/QUILLBOX/defaults.json");
    }
    if (savedConfig) {
        ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace quillbox
