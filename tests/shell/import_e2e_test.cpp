// Importing pets in the real program under a private X server with openbox: a pet file
// given on the command line is shown for confirmation and stored on Return, a file handed
// over by a second launch comes up next, and Escape stores nothing. Only processes started
// here are ended, by their pid.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/x_session.h"

using namespace quillbox::test;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder's visible files: a store writes through a hidden temporary file first.
std::vector<std::string> petFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.front() != '.') names.push_back(std::move(name));
    }
    return names;
}

class ImportE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.start());
        for (const std::string& entry : x_.environment())
            if (entry.rfind("HOME=", 0) == 0) home_ = entry.substr(5);
        ASSERT_FALSE(home_.empty());
        pets_ = home_ / ".local" / "share" / "QUILLBOX" / "Pets";
    }

    void copyExample(const char* name) {
        fs::copy_file(fs::path(QUILLBOX_SOURCE_DIR) / "examples" / name, home_ / name,
                      fs::copy_options::overwrite_existing);
    }
    // The key goes to the alert with the keyboard, through the X test extension.
    void press(xcb_window_t alert, const char* key) {
        x_.run({"xdotool", "windowactivate", "--sync", std::to_string(alert)});
        x_.run({"xdotool", "key", key});
    }

    XSession x_;
    fs::path home_;
    fs::path pets_;
};

}  // namespace

TEST_F(ImportE2E, ConfirmedFilesAreStoredAndCancelledOnesAreNot) {
    copyExample("cat.quillbox");
    copyExample("dog.quillbox");
    Process pet = x_.spawn({QUILLBOX_EXECUTABLE, (home_ / "cat.quillbox").string()});
    ASSERT_GT(pet.pid(), 0);
    const auto first = x_.waitForClientOf(pet.pid(), 15s);
    ASSERT_TRUE(first.has_value()) << x_.diagnostics();
    EXPECT_TRUE(petFiles(pets_).empty()) << "nothing is stored before the user accepts";

    // A second launch hands its file over and ends; it waits for the first confirmation.
    Process second = x_.spawn({QUILLBOX_EXECUTABLE, (home_ / "dog.quillbox").string()});
    EXPECT_EQ(second.wait(5s), 0);

    press(*first, "Return");
    std::vector<std::string> stored;
    ASSERT_TRUE(XSession::eventually([&] {
        stored = petFiles(pets_);
        return stored.size() == 1;
    }, 5s));
    const std::string id = stored.front().substr(0, 36);
    EXPECT_EQ(stored.front(), id + ".quillbox");
    // The pet file is stored before the selection is saved: wait for the settings as well.
    EXPECT_TRUE(XSession::eventually([&] {
        return readAll(home_ / "config" / "QUILLBOX" / "defaults.json").find("\"importedPet\": \"" + id + "\"") !=
               std::string::npos;
    }, 5s));

    // The handed-over file comes up next; Escape cancels it.
    std::optional<xcb_window_t> next;
    ASSERT_TRUE(XSession::eventually([&] {
        next = x_.waitForClientOf(pet.pid(), 200ms);
        return next && *next != *first;
    }, 10s)) << x_.diagnostics();
    press(*next, "Escape");
    ASSERT_TRUE(XSession::eventually([&] { return !x_.waitForClientOf(pet.pid(), 100ms).has_value(); }, 5s));
    EXPECT_EQ(petFiles(pets_).size(), 1u);

    ASSERT_EQ(::kill(pet.pid(), SIGTERM), 0);
    EXPECT_EQ(pet.wait(5s), 0);
}
