// The real program started where no X server answers (over SSH, or DISPLAY naming a server
// that is gone): one line of its own on standard error naming what it could not reach, and
// status 1, never Qt's abort with a core dump.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/command.h"

namespace {

// A display number no server uses here.
std::string absentDisplay() {
    for (int n = 311; n < 400; ++n) {
        struct stat st {};
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (::lstat(socket.c_str(), &st) != 0 && ::lstat(lock.c_str(), &st) != 0) return ":" + std::to_string(n);
    }
    return ":399";
}

TEST(NoDisplay, TheProgramSaysWhatItNeedsAndEndsWithStatusOne) {
    char folder[] = "/tmp/quillbox-nodisplay-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string home = folder;
    const char* path = std::getenv("PATH");
    const std::vector<std::string> base = {"HOME=" + home, "XDG_RUNTIME_DIR=" + home, "LANG=C.UTF-8",
                                           "PATH=" + std::string(path ? path : "/usr/bin:/bin"),
                                           "ASAN_OPTIONS=detect_leaks=0"};
    const std::string display = absentDisplay();
    struct Case {
        const char* why;
        std::vector<std::string> extra;
        std::string names;  // what the line must name
    };
    const Case cases[] = {
        {"DISPLAY unset", {}, "DISPLAY"},
        {"DISPLAY empty", {"DISPLAY="}, "DISPLAY"},
        {"DISPLAY names no server", {"DISPLAY=" + display}, "“" + display + "”"},
        // The desktop picks its platform itself: an offscreen request does not bypass the check.
        {"offscreen asked for", {"DISPLAY=" + display, "QT_QPA_PLATFORM=offscreen"}, "“" + display + "”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> env = base;
        env.insert(env.end(), c.extra.begin(), c.extra.end());
        const auto outcome = quillbox::test::runCommand({QUILLBOX_EXECUTABLE}, env, /*separateErrors=*/true);
        EXPECT_EQ(outcome.status, 1) << outcome.errors;
        EXPECT_EQ(outcome.output, "");
        ASSERT_FALSE(outcome.errors.empty());
        EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << "one line: " << outcome.errors;
        EXPECT_EQ(outcome.errors.rfind("QUILLBOX 需要 X11 显示", 0), 0u) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.names), std::string::npos) << outcome.errors;
    }
    ::rmdir(folder);
}

}  // namespace
