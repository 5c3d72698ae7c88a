// Both install layouts, installed from this build into a temporary prefix: what a desktop
// needs to list, start and give an icon to the pet and to open pet files with it, checked
// with the desktop's own tools.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/command.h"
#include "updater/bundle.h"

namespace {

namespace fs = std::filesystem;
using quillbox::test::runCommand;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool executableFile(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
}

// Width and height from a PNG's header, or nothing when it is no PNG.
std::optional<std::pair<int, int>> pngSize(const fs::path& p) {
    const std::string bytes = readAll(p);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto big = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return std::pair{big(16), big(20)};
}

std::string pathEnv() {
    const char* path = std::getenv("PATH");
    return "PATH=" + std::string(path ? path : "/usr/bin:/bin");
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quillbox-install-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // A space in the prefix: the launcher entry must still name the program.
        prefix_ = root_ / "home dir" / ".local";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void install(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = {CMAKE_COMMAND, "--install", QUILLBOX_BINARY_DIR, "--prefix", prefix_.string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const auto result = runCommand(argv);
        ASSERT_EQ(result.status, 0) << result.output;
    }

    // The desktop's checks shared by both layouts: the entry validates without a remark and
    // names the icon, every icon size is there, and the shared MIME database built under the
    // prefix gives pet files their type.
    void checkDesktopFiles() {
        const fs::path entry = prefix_ / "share/applications/quillbox.desktop";
        const auto validated = runCommand({"desktop-file-validate", entry.string()});
        EXPECT_EQ(validated.status, 0) << validated.output;
        EXPECT_EQ(validated.output, "") << "no warnings or hints";
        const std::string text = readAll(entry);
        EXPECT_NE(text.find("\nIcon=quillbox\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nMimeType=application/x-quillbox-pet;\n"), std::string::npos) << text;

        for (int side : {16, 24, 32, 48, 64, 128, 256}) {
            const std::string size = std::to_string(side) + "x" + std::to_string(side);
            EXPECT_EQ(pngSize(prefix_ / "share/icons/hicolor" / size / "apps/quillbox.png"), std::pair(side, side))
                << size;
        }

        const std::string dataDirs = "XDG_DATA_DIRS=" + (prefix_ / "share").string();
        const std::string dataHome = "XDG_DATA_HOME=" + (root_ / "no-data-home").string();
        const auto database = runCommand({"update-mime-database", (prefix_ / "share/mime").string()},
                                         {pathEnv(), dataDirs, dataHome});
        ASSERT_EQ(database.status, 0) << database.output;
        std::ofstream(root_ / "tom.quillbox") << R"({"name":"Tom"})";
        std::ofstream(root_ / "LOUD.QUILLBOX") << R"({"name":"Loud"})";
        std::ofstream(root_ / "notes.txt") << "not a pet";
        const auto probed = runCommand({MIME_PROBE, (root_ / "tom.quillbox").string(), (root_ / "LOUD.QUILLBOX").string(),
                                        (root_ / "notes.txt").string()},
                                       {pathEnv(), dataDirs, dataHome, "QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"}, true);
        EXPECT_EQ(probed.output, "application/x-quillbox-pet\napplication/x-quillbox-pet\n\n") << probed.errors;
    }

    fs::path root_;
    fs::path prefix_;
};

TEST_F(Install, TheSystemLayoutPutsTheProgramOnThePathWithItsDesktopFiles) {
    install();
    EXPECT_TRUE(executableFile(prefix_ / "bin/quillbox"));
    EXPECT_NE(readAll(prefix_ / "share/applications/quillbox.desktop").find("\nExec=quillbox %F\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(prefix_ / "opt")) << "the bundle is installed only when asked for by name";
    checkDesktopFiles();
}

TEST_F(Install, TheBundleLayoutIsTheOneTheUpdaterReplaces) {
    install({"--component", "bundle"});
    const fs::path bundle = prefix_ / "opt/QUILLBOX.app";
    const fs::path program = bundle / "Contents/bin/QUILLBOX";
    EXPECT_TRUE(executableFile(program));
    EXPECT_EQ(quillbox::bundleOfExecutable(program.string()), bundle.string());
    EXPECT_FALSE(fs::exists(prefix_ / "bin")) << "nothing of the system layout";

    const auto info = quillbox::readBundleInfo(bundle.string());
    EXPECT_EQ(info.value("CFBundleExecutable", ""), "QUILLBOX");
    EXPECT_EQ(info.value("CFBundleIdentifier", ""), "local.quillbox");
    EXPECT_EQ(info.value("QuillBoxChannel", ""), "free");
    EXPECT_EQ(info.value("QuillBoxUpdateKey", "?"), QUILLBOX_UPDATE_KEY);
    EXPECT_EQ(info.value("CFBundleVersion", ""), QUILLBOX_BUILD_NUMBER);

    // The launcher starts the bundle's program by its full path, quoted for the space.
    EXPECT_NE(readAll(prefix_ / "share/applications/quillbox.desktop").find("\nExec=\"" + program.string() + "\" %F\n"),
              std::string::npos);
    checkDesktopFiles();
}

}  // namespace
