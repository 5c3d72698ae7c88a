// The update of the real program, end to end, under a private X server with openbox: the
// program installed in its bundle layout with the test signing key, a local HTTPS update
// server offering a higher build, and the offer accepted on the real alert with the
// keyboard. The program is the shipped build: it reaches the update host by its name and
// trusts the system's certificates, so it runs in a private mount namespace where a hosts
// file naming a loopback address of the test's own and the test's certificates are bound
// over /etc/hosts and the system's CA bundle. Nothing outside that namespace and the test's
// temporary folders changes, and only processes started here are ended, by their pid.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/x_session.h"
#include "shell/command.h"
#include "updater/bundle.h"
#include "updater/release_builder.h"
#include "updater/temp_dir.h"
#include "updater/update_host.h"
#include "updater/update_server.h"

namespace quillbox {
namespace {

namespace fs = std::filesystem;
using namespace quillbox::test;
using testing::Bundle;
using testing::readFile;
using testing::writeFile;

const std::string newVersion = "0.2.0";
constexpr std::int64_t newBuild = 2;

// The processes whose program is `path` (the running build of a bundle), but not `except`.
std::vector<pid_t> processesOf(const std::string& path, pid_t except) {
    std::vector<pid_t> found;
    std::error_code error;
    for (fs::directory_iterator it("/proc", error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ignored;
        if (fs::read_symlink(it->path() / "exe", ignored).string() == path) {
            const pid_t pid = std::stoi(name);
            if (pid != except) found.push_back(pid);
        }
    }
    return found;
}

class UpdateE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "a private mount namespace and port 443 need root";
        // The build the old instance starts outlives it: it is handed to this process, which
        // can then end it and collect it.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        ASSERT_TRUE(x_.start());
        startServer();

        // The real program, installed in its bundle layout; its Info.json carries the test
        // key, as a build configured with it would.
        const auto installed = runCommand(
            {CMAKE_COMMAND, "--install", QUILLBOX_BINARY_DIR, "--component", "bundle", "--prefix", root_.path()});
        ASSERT_EQ(installed.status, 0) << installed.output;
        nlohmann::json info = readBundleInfo(bundle_);
        info["QuillBoxUpdateKey"] = testing::releaseKey().publicText;
        info["CFBundleVersion"] = "1";
        writeFile(bundle_ + "/Contents/Info.json", info.dump());
        oldProgram_ = readFile(program_);

        writeFile(root_ / "hosts", "127.0.0.1 localhost\n" + address_ + " " + updateHost() + "\n");
    }

    void TearDown() override {
        for (pid_t pid : others_) {
            kill(pid, SIGTERM);
            for (int i = 0; i < 150 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(20000);
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }

    // The update server's main listener on port 443 of a loopback address no other test
    // picks at the same time.
    void startServer() {
        std::random_device seed;
        for (int attempt = 0; attempt < 8 && !server_; ++attempt) {
            address_ = "127." + std::to_string(1 + seed() % 250) + "." + std::to_string(seed() % 256) + "." +
                       std::to_string(1 + seed() % 250);
            try {
                server_ = std::make_unique<testing::UpdateServer>(
                    testing::UpdateServer::Placement{.mainAddress = address_, .mainPort = 443, .lifetime = 120});
            } catch (const std::exception&) {
            }
        }
        ASSERT_TRUE(server_) << "no loopback address took the update server";
    }

    // The feed offers build 2 of `program`; `behaviour` is its bundle's Resources/behaviour.
    void offer(const std::string& program, const std::string& behaviour = "") {
        Bundle next = Bundle::release(newVersion, newBuild, program);
        if (behaviour.empty()) {
            next.files.erase("Contents/Resources/behaviour");
        } else {
            next.files["Contents/Resources/behaviour"].bytes = behaviour + "\n";
        }
        newProgram_ = program;
        const testing::Package package = testing::package(testing::zipArchive(next.entries()), newVersion, newBuild);
        nlohmann::json feed = {{"version", newVersion},
                               {"build", newBuild},
                               {"notes", "<b>更快</b> climbing"},
                               {"download", *package.release.download},
                               {"signature", *package.release.signature},
                               {"bytes", *package.release.bytes}};
        server_->route("/updates.json", {.body = feed.dump()});
        server_->route("/downloads/QUILLBOX-" + newVersion + ".zip", {.body = package.archive});
    }

    // The old build, started as a user would, inside its private view of the system files.
    Process startOld() {
        const std::string bind =
            "mount --bind \"$1\" /etc/ssl/certs/ca-certificates.crt && mount --bind \"$2\" /etc/hosts && exec \"$3\"";
        return x_.spawn({"unshare", "--mount", "--propagation", "private", "--", "sh", "-c", bind, "sh",
                         server_->caFile(), root_ / "hosts", program_});
    }

    // Accepts the offer on the alert the old build shows once its first check finds build 2.
    void acceptOffer(pid_t old) {
        const auto alert = x_.waitForClientOf(old, 40s);
        ASSERT_TRUE(alert.has_value()) << "no offer shown; " << x_.diagnostics();
        x_.run({"xdotool", "windowactivate", "--sync", std::to_string(*alert)});
        x_.run({"xdotool", "key", "Return"});
    }

    [[nodiscard]] std::string installedBuild() const {
        return readBundleInfo(bundle_).value("CFBundleVersion", "");
    }
    [[nodiscard]] std::vector<std::string> workDirs() const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(root_ / "opt"))
            if (e.path().filename().string().rfind(".QUILLBOX.app.update-", 0) == 0) found.push_back(e.path());
        return found;
    }
    // A second launch by the user hands its files to the running instance and ends at once.
    void checkSecondLaunchIsHandedOver() {
        Process second = x_.spawn({program_});
        EXPECT_EQ(second.wait(10s), 0) << "a second launch runs on as a pet of its own";
    }

    XSession x_;
    testing::TempDir root_;
    std::string bundle_ = root_ / "opt/QUILLBOX.app";
    std::string program_ = bundle_ + "/Contents/bin/QUILLBOX";
    std::string oldProgram_;
    std::string newProgram_;
    std::string address_;
    std::unique_ptr<testing::UpdateServer> server_;
    std::vector<pid_t> others_;  // processes handed to this one, ended at the end
};

TEST_F(UpdateE2E, TheAcceptedUpdateRunsTheNewBuildAndEndsTheOld) {
    // The same program with a higher build number; without its debugging sections, so that
    // its archive stays well within the size any update may have.
    const auto stripped = runCommand({"objcopy", "--strip-debug", program_, root_ / "new-program"});
    ASSERT_EQ(stripped.status, 0) << stripped.output;
    offer(readFile(root_ / "new-program"));

    Process old = startOld();
    ASSERT_GT(old.pid(), 0);
    acceptOffer(old.pid());

    // The new build comes up as an instance of its own, and the old one then ends normally.
    std::vector<pid_t> running;
    ASSERT_TRUE(XSession::eventually([&] {
        running = processesOf(program_, old.pid());
        return !running.empty();
    }, 30s)) << "the new build was not started";
    others_ = running;
    EXPECT_EQ(old.wait(30s), 0);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_TRUE(XSession::eventually([&] { return !x_.shownBy(running[0]).empty(); }, 15s))
        << "the new build shows no pet";
    EXPECT_EQ(processesOf(program_, -1), running) << "the new build is still running";

    EXPECT_EQ(installedBuild(), std::to_string(newBuild));
    EXPECT_TRUE(readFile(program_) == newProgram_) << "the bundle holds the new build";
    EXPECT_TRUE(workDirs().empty());
    checkSecondLaunchIsHandedOver();
}

TEST_F(UpdateE2E, ANewBuildThatExitsAtOnceIsSwappedBackAndTheOldRunsOn) {
    const std::string marker = root_ / "launched";
    offer(testing::fakeBuildProgram(), "exit " + marker);

    Process old = startOld();
    ASSERT_GT(old.pid(), 0);
    const auto alert = x_.waitForClientOf(old.pid(), 40s);
    acceptOffer(old.pid());

    ASSERT_TRUE(XSession::eventually([&] { return testing::exists(marker); }, 30s)) << "the new build was not started";
    // Swapped back: the old build at the bundle's path again, nothing left of the new one,
    // and the failure alert up in the old instance.
    EXPECT_TRUE(XSession::eventually([&] { return installedBuild() == "1" && workDirs().empty(); }, 10s));
    EXPECT_TRUE(readFile(program_) == oldProgram_) << "the old build is intact";
    std::optional<xcb_window_t> failure;
    EXPECT_TRUE(XSession::eventually([&] {
        failure = x_.waitForClientOf(old.pid(), 200ms);
        return failure && failure != alert;
    }, 10s)) << "no failure alert";
    EXPECT_TRUE(old.running());
    EXPECT_FALSE(x_.shownBy(old.pid()).empty());
    EXPECT_TRUE(processesOf(program_, old.pid()).empty());

    // It answers second launches again.
    checkSecondLaunchIsHandedOver();
    if (failure) {
        x_.run({"xdotool", "windowactivate", "--sync", std::to_string(*failure)});
        x_.run({"xdotool", "key", "Return"});
    }
    ASSERT_EQ(kill(old.pid(), SIGTERM), 0);
    EXPECT_EQ(old.wait(5s), 0);
}

}  // namespace
}  // namespace quillbox
