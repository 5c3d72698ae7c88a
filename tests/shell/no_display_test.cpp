// The real program started where no X server answers (over SSH, or DISPLAY naming a server
// that is gone): one line of its own on standard error naming what it could not reach, and
// status 1, never Qt's abort with a core dump.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string err;
};

Outcome runWith(const std::vector<std::string>& env) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(QUILLBOX_EXECUTABLE), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, QUILLBOX_EXECUTABLE, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    Outcome outcome;
    if (rc != 0) {
        ::close(pipeFds[0]);
        return outcome;
    }
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) outcome.err.append(chunk, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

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
        const Outcome outcome = runWith(env);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        ASSERT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        EXPECT_EQ(outcome.err.rfind("QUILLBOX 需要 X11 显示", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(c.names), std::string::npos) << outcome.err;
    }
    ::rmdir(folder);
}

}  // namespace
