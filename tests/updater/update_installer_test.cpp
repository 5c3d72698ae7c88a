// The offer and the installation end to end: a real local server, a real bundle swap and a
// real launch of the new build, with the alerts answered by a fake.
#include "updater/update_installer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "updater/base64.h"
#include "updater/bundle.h"
#include "updater/fake_update_ui.h"
#include "updater/real_loop.h"
#include "updater/release_builder.h"
#include "updater/temp_dir.h"
#include "updater/update_host.h"
#include "updater/update_server.h"

namespace quillbox {
namespace {

using testing::Bundle;
using testing::FakeUpdateUi;
using testing::RealLoop;
using testing::Route;
using testing::TempDir;
namespace texts = updateTexts;

// Each rig routes its package here, and archiveRequested() looks for the same path in the server's
// log.
const std::string archivePath = "/downloads/QUILLBOX-1.2.zip";

// An installed bundle of build 41 in a folder of its own, the server holding build 42,
// and an installer whose new build either stays up ("live") or exits at once ("exit").
// The rows of one test share one server; each rig routes the archive afresh.
struct InstallRig {
    // Declared first because apps, bundle and marker are built from it. It is also destroyed after
    // the other members and after the destructor body, so the children are dead before the folder
    // goes.
    TempDir root;
    std::string apps = root / "apps";
    std::string bundle = apps + "/QUILLBOX.app";
    std::string marker = root / "marker";
    // A reference, so the server must outlive the rig. UpdateServer has no call that clears its
    // log, so requests made under an earlier rig on the same server still show up in requests().
    testing::UpdateServer& server;
    std::shared_ptr<RealLoop> loop = std::make_shared<RealLoop>();
    std::shared_ptr<FakeUpdateUi> ui = std::make_shared<FakeUpdateUi>();
    UpdateInstaller::Environment env;
    testing::Package package;
    // The pids the spawn wrapper below has launched. A test that replaces env.spawn without
    // calling that wrapper leaves this empty and must end its own processes.
    std::vector<pid_t> children;

    explicit InstallRig(testing::UpdateServer& server, bool staysUp = true) : server(server) {
        Bundle::release("1.0", 41, "the old program").writeTo(bundle);
        // "live" passes the marker path on to the new build, and the success test later reads a
        // pid and a program path from that file.
        newBuildDoes(staysUp ? "live " + marker : "exit");
        env.loop = loop;
        env.ui = ui;
        env.bundle = bundle;
        env.transport = server.transport();
        // Kept short because a successful update has to sit through it. A row whose build dies
        // later than this must widen the window.
        env.livenessWindow = 0.5;
        // The lambda holds this, so a rig must stay where it was built. If spawnProgram throws,
        // push_back is not reached and no bogus pid is recorded.
        env.spawn = [this](const std::string& program) {
            const pid_t pid = UpdateInstaller::spawnProgram(program);
            children.push_back(pid);
            return pid;
        };
    }

    // What the new build on the server does once launched (see fake_build.cpp).
    void newBuildDoes(const std::string& behaviour) {
        // The behaviour has to be in the bundle before it is zipped, since the release is made
        // from the finished archive. Calling this again replaces both the package and the route,
        // so the two keep matching.
        Bundle next = Bundle::release("1.2", 42, testing::fakeBuildProgram());
        next.files["Contents/Resources/behaviour"].bytes = behaviour + "\n";
        package = testing::package(testing::zipArchive(next.entries()), "1.2", 42);
        package.release.notes = "<b>更快</b> climbing\nsecond line";
        // Replaces whatever an earlier rig or test row put at this path. A test that wants a
        // faulty answer therefore routes its own after the rig is built.
        server.route(archivePath, {.body = package.archive});
    }

    ~InstallRig() {
        // With WNOHANG, waitpid gives 0 for a child still running, its pid if it has just been
        // reaped here, and -1 if the installer reaped it earlier. Killing only on 0 matters,
        // because a reaped pid may already belong to another process.
        for (pid_t pid : children) {
            // Still ours and unreaped: the new build is alive, end it.
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                // Reaps the killed child, so no zombie stays and nothing runs from the bundle when
                // the temporary folder is removed.
                waitpid(pid, nullptr, 0);
            }
        }
    }

    // Runs one offer to its end; tells whether the release was offered.
    bool offer(const MacRelease& release) {
        // The installer lives for one offer and is built from env as it stands now, so tests must
        // finish their changes to env before calling this.
        UpdateInstaller installer(env);
        bool finished = false, offered = false;
        installer.offer(release, 41, "1.0", [&](bool o) {
            offered = o;
            finished = true;
        });
        // The callback comes through the loop, so it has to be driven here. If it never comes, the
        // expectation fails and offered stays false.
        EXPECT_TRUE(loop->runUntil([&] { return finished; }));
        return offered;
    }
    bool offer() { return offer(package.release); }

    // Reads the build number as a string, which is why tests compare with "41" and not 41. A
    // missing or non-string value throws.
    [[nodiscard]] std::string installedBuild(const std::string& at) const {
        return readBundleInfo(at)["CFBundleVersion"].get<std::string>();
    }
    [[nodiscard]] std::string installedBuild() const { return installedBuild(bundle); }
    [[nodiscard]] std::vector<std::string> workDirs() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(apps)) {
            // Searching backwards from position 0 can match at the very start only, so this is a
            // prefix test. Work directories are looked for beside the bundle, not below it.
            if (e.path().filename().string().rfind(".QUILLBOX.app.update-", 0) == 0) found.push_back(e.path());
        }
        return found;
    }
    // Looks at the main listener's log alone; a download through the mirror would not count.
    [[nodiscard]] bool archiveRequested() const {
        for (const auto& r : server.requests()) {
            if (r.path == archivePath) return true;
        }
        return false;
    }
};

// Button order matters to the tests: answer 0 picks the download button when there is one, and OK
// when there is not.
UpdateAlert failure(const char* text, bool download) {
    UpdateAlert alert{texts::failureMessage, text, {}};
    if (download) alert.buttons.push_back(texts::download);
    alert.buttons.push_back(texts::ok);
    return alert;
}

TEST(UpdateOffer, DecliningDownloadsNothing) {
    testing::UpdateServer server;
    // Answer 1 is the second button, 稍后, and -1 is the index of no button at all. Both must count
    // as declined, yet offer() still returns true, since it tells whether the alert was shown and
    // not whether it was accepted.
    for (int answer : {1, -1}) {
        SCOPED_TRACE(answer);
        InstallRig rig(server);
        rig.ui->answers = {answer};
        EXPECT_TRUE(rig.offer());
        ASSERT_EQ(rig.ui->asked.size(), 1u);
        // The notes carry markup and a line break on purpose: the alert must show them exactly as
        // they came.
        EXPECT_EQ(rig.ui->asked[0],
                  (UpdateAlert{"发现新版本 QUILLBOX 1.2",
                               "当前版本 1.0。更新后会自动重新打开，保留宠物和设置。\n\n<b>更快</b> climbing\nsecond line",
                               {"更新并重新打开", "稍后"}}));
        EXPECT_EQ(rig.ui->progressShown, 0);
        EXPECT_FALSE(rig.archiveRequested());
        EXPECT_TRUE(rig.workDirs().empty());
    }
}

TEST(UpdateOffer, ReleasesThatCannotBeOfferedShowNothing) {
    testing::UpdateServer server;
    InstallRig rig(server);
    // Each edit spoils one field of a fresh copy, so one row cannot hide another. The last
    // signature is well-formed Base64 but decodes to 63 bytes, so it is not the encoding that
    // rules it out.
    const std::vector<std::function<void(MacRelease&)>> edits = {
        [](MacRelease& r) { r.download.reset(); },
        [](MacRelease& r) { r.bytes.reset(); },
        [](MacRelease& r) { r.signature = encodeBase64(std::vector<unsigned char>(63, 1)); },
    };
    for (const auto& edit : edits) {
        MacRelease release = rig.package.release;
        edit(release);
        EXPECT_FALSE(rig.offer(release));
    }
    // The fake collects alerts over the whole loop, so this one check after it covers all the
    // edits.
    EXPECT_TRUE(rig.ui->asked.empty());
    EXPECT_FALSE(rig.archiveRequested());
}

// The release is still offered in all these rows. The obstacle is reported after the user accepts,
// with a download button so that the new version can be fetched by hand.
TEST(UpdateOffer, ABundleThatCannotBeReplacedWhereItIs) {
    testing::UpdateServer server;
    struct Case {
        const char* why;
        // Runs on a finished rig just before the offer, and may change env, the bundle on disk and
        // the path the rig reads the installed build from.
        std::function<void(InstallRig&)> setUp;
    };
    const Case cases[] = {
        {"the bundle path is a symbolic link",
         [](InstallRig& r) {
             // Only env.bundle goes through the link. rig.bundle keeps naming the real folder, so
             // the final check reads the true bundle.
             symlink(r.bundle.c_str(), (r.apps + "/Link.app").c_str());
             r.env.bundle = r.apps + "/Link.app";
         }},
        {"the bundle path does not end in .app",
         [](InstallRig& r) {
             std::filesystem::rename(r.bundle, r.apps + "/QUILLBOX");
             // rig.bundle has to follow the rename as well, or installedBuild() would look for a
             // bundle that is gone.
             r.bundle = r.apps + "/QUILLBOX";
             r.env.bundle = r.bundle;
         }},
        {"no update key in Info.json",
         [](InstallRig& r) {
             auto info = readBundleInfo(r.bundle);
             info.erase("QuillBoxUpdateKey");
             testing::writeFile(r.bundle + "/Contents/Info.json", info.dump());
         }},
        {"the key is not a string",
         [](InstallRig& r) {
             auto info = readBundleInfo(r.bundle);
             info["QuillBoxUpdateKey"] = 5;
             testing::writeFile(r.bundle + "/Contents/Info.json", info.dump());
         }},
        {"a translocated launch", [](InstallRig& r) {
             // The parent must exist before the rename, which does not create folders.
             std::filesystem::create_directories(r.apps + "/AppTranslocation");
             std::filesystem::rename(r.bundle, r.apps + "/AppTranslocation/QUILLBOX.app");
             r.bundle = r.apps + "/AppTranslocation/QUILLBOX.app";
             r.env.bundle = r.bundle;
         }},
        {"its folder is not writable", [](InstallRig& r) { r.env.writable = [](const std::string&) { return false; }; }},
        {"not running from a bundle", [](InstallRig& r) { r.env.bundle.reset(); }},
        {"the system refuses the swap",
         [](InstallRig& r) {
             r.env.exchange = [](const std::string&, const std::string&) {
                 throw FreeUpdater::Error(FreeUpdater::Failure::needsMove);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        InstallRig rig(server);
        c.setUp(rig);
        // The first 0 accepts the update, the second clicks the download button of the failure
        // alert.
        rig.ui->answers = {0, 0};
        EXPECT_TRUE(rig.offer());
        // An assertion and not an expectation, because asked[1] is read next. A failure here
        // leaves the whole test, so later rows do not run.
        ASSERT_EQ(rig.ui->asked.size(), 2u);
        EXPECT_EQ(rig.ui->asked[1], failure(texts::needsMove, true));
        EXPECT_EQ(rig.ui->opened, (std::vector<std::string>{rig.package.release.download.value()}));
        EXPECT_EQ(rig.ui->progressShown, 1);
        EXPECT_EQ(rig.ui->progressHidden, 1);
        EXPECT_EQ(rig.ui->terminated, 0);
        EXPECT_EQ(rig.installedBuild(), "41");
        EXPECT_TRUE(rig.workDirs().empty());
    }
}

TEST(UpdateOffer, TheDownloadButtonOpensOnlyWhenClicked) {
    testing::UpdateServer server;
    InstallRig rig(server);
    rig.env.bundle.reset();
    // In the failure alert the buttons are download and OK, so answer 1 is OK and no page may
    // open.
    rig.ui->answers = {0, 1};
    EXPECT_TRUE(rig.offer());
    EXPECT_TRUE(rig.ui->opened.empty());
}

TEST(UpdateOffer, FailuresOfTheDownloadAndTheArchive) {
    testing::UpdateServer server;
    struct Case {
        const char* why;
        std::function<void(InstallRig&)> setUp;
        UpdateAlert expected;
    };
    const Case cases[] = {
        {"the connection closes in the middle of the body",
         [](InstallRig& r) {
             // Only half of the archive's bytes are sent. A broken transfer may work next time,
             // hence the advice to try later and not the alert about verification.
             r.server.route(archivePath, {.body = r.package.archive,
                                          .send = static_cast<long long>(r.package.archive.size() / 2)});
         },
         failure(texts::tryLater, false)},
        {"a tampered archive",
         [](InstallRig& r) {
             std::string tampered = r.package.archive;
             // Flips a single bit in the middle. The length stays the same and the release still
             // describes the untouched archive, so a check of the size alone would let this
             // through.
             tampered[tampered.size() / 2] ^= 0x20;
             r.server.route(archivePath, {.body = tampered});
         },
         failure(texts::notVerified, false)},
        {"a redirect to a mirror",
         [](InstallRig& r) {
             // The mirror name is covered by the test certificate and mapped to a listener of its
             // own, so the host can be reached. The failure must come from refusing the redirect,
             // not from a failed connection.
             r.server.route(archivePath, {.status = 302, .headers = {{"Location", "https://mirror." + updateHost() +
                                                                                       archivePath}}});
         },
         failure(texts::notVerified, false)},
        {"the bundle replaced by a copy during the download",
         [](InstallRig& r) {
             // With stallAfter left at 0, the silence of 1.0 s comes before the first body byte.
             // The replacement at 0.4 s therefore falls inside the download.
             r.server.route(archivePath, {.body = r.package.archive, .stall = 1.0});
             r.ui->onProgress = [&r] {
                 r.loop->after(0.4, [&r] {
                     // The old bundle is moved away first so that its path is free for the copy.
                     // The copy has the same version and build, so comparing version numbers would
                     // not notice the change.
                     std::filesystem::rename(r.bundle, r.apps + "/moved.app");
                     Bundle copy = Bundle::release("1.0", 41, "a copy");
                     copy.files["Contents/Resources/copy"] = {"the replacing copy", 0644};
                     copy.writeTo(r.bundle);
                 });
             };
         },
         failure(texts::notVerified, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        InstallRig rig(server);
        c.setUp(rig);
        // These alerts have no download button, so the second 0 clicks OK and opened must stay
        // empty.
        rig.ui->answers = {0, 0};
        EXPECT_TRUE(rig.offer());
        ASSERT_EQ(rig.ui->asked.size(), 2u);
        EXPECT_EQ(rig.ui->asked[1], c.expected);
        EXPECT_TRUE(rig.ui->opened.empty());
        EXPECT_EQ(rig.installedBuild(), "41");
        EXPECT_TRUE(rig.workDirs().empty());
        EXPECT_TRUE(rig.children.empty()) << "nothing was launched";
    }
}

// The row above checks the alert and the build number, but both bundles are build 41. The program
// texts tell them apart here and show that neither was overwritten, moved or removed.
TEST(UpdateOffer, TheReplacingCopyIsLeftAlone) {
    testing::UpdateServer server;
    InstallRig rig(server);
    rig.server.route(archivePath, {.body = rig.package.archive, .stall = 1.0});
    rig.ui->onProgress = [&rig] {
        rig.loop->after(0.4, [&rig] {
            std::filesystem::rename(rig.bundle, rig.apps + "/moved.app");
            Bundle copy = Bundle::release("1.0", 41, "a copy");
            copy.writeTo(rig.bundle);
        });
    };
    rig.ui->answers = {0, 0};
    EXPECT_TRUE(rig.offer());
    EXPECT_EQ(testing::readFile(rig.bundle + "/Contents/bin/QUILLBOX"), "a copy");
    EXPECT_EQ(testing::readFile(rig.apps + "/moved.app/Contents/bin/QUILLBOX"), "the old program");
}

// A new build that does not stay up is swapped back out, and the old build runs on.
TEST(UpdateOffer, ANewBuildThatDoesNotStayUpIsSwappedBackOut) {
    testing::UpdateServer server;
    struct Case {
        const char* why;
        std::function<void(InstallRig&)> setUp;
        // How many pids the rig's own spawn wrapper has recorded.
        std::size_t launched;
    };
    const Case cases[] = {
        {"it exits at once", [](InstallRig&) {}, 1},
        {"it dies half a second after starting",
         [](InstallRig& r) {
             // Packs and routes a new archive, and the rig's release changes with it, so the
             // package still verifies and the failure comes from the launch.
             r.newBuildDoes("die");
             // The build dies after about 0.5 s, the same as the rig's default window, which would
             // make the outcome a race. 2.0 s puts the death well inside it.
             r.env.livenessWindow = 2.0;
         },
         1},
        {"it cannot be launched",
         [](InstallRig& r) {
             // Takes the place of the recording wrapper, so no child is counted and launched is 0.
             r.env.spawn = [](const std::string& program) -> pid_t {
                 throw std::system_error(ENOEXEC, std::generic_category(), program);
             };
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        InstallRig rig(server, /*staysUp=*/false);
        c.setUp(rig);
        rig.ui->answers = {0, 0};
        EXPECT_TRUE(rig.offer());
        ASSERT_EQ(rig.ui->asked.size(), 2u);
        EXPECT_EQ(rig.ui->asked[1], failure(texts::tryLater, false));
        EXPECT_EQ(rig.children.size(), c.launched);
        EXPECT_EQ(rig.installedBuild(), "41");
        // The build number alone could come from a half-restored bundle, so the program itself is
        // compared too.
        EXPECT_EQ(testing::readFile(rig.bundle + "/Contents/bin/QUILLBOX"), "the old program");
        EXPECT_TRUE(rig.workDirs().empty());
        EXPECT_EQ(rig.ui->terminated, 0);
    }
}

// The running instance steps aside just before the new build starts, so that the new build
// does not hand its files over to it and end, and steps back only when it runs on.
TEST(UpdateOffer, TheRunningInstanceStepsAsideForTheNewBuild) {
    testing::UpdateServer server;
    struct Case {
        const char* why;
        bool staysUp;
        bool launches;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"the new build stays up", true, true, {"aside", "spawn"}},
        {"it exits at once", false, true, {"aside", "spawn", "back"}},
        {"it cannot be launched", false, false, {"aside", "spawn", "back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        InstallRig rig(server, c.staysUp);
        std::vector<std::string> events;
        rig.env.stepAside = [&] { events.push_back("aside"); };
        rig.env.stepBack = [&] { events.push_back("back"); };
        // A copy taken before env.spawn is overwritten. Calling rig.env.spawn from inside the new
        // lambda would call itself without end.
        const auto spawn = rig.env.spawn;
        rig.env.spawn = [&, launches = c.launches](const std::string& program) -> pid_t {
            // Recorded before the throw, so a launch that fails still shows its place after
            // "aside" and before "back".
            events.push_back("spawn");
            if (!launches) throw std::system_error(ENOEXEC, std::generic_category(), program);
            return spawn(program);
        };
        // When the new build stays up there is no second alert, and the second answer goes unused.
        rig.ui->answers = {0, 0};
        EXPECT_TRUE(rig.offer());
        EXPECT_EQ(events, c.events);
    }
}

TEST(UpdateOffer, AFailedSwapBackKeepsTheOldBuildInTheWorkDirectory) {
    testing::UpdateServer server;
    InstallRig rig(server, /*staysUp=*/false);
    int exchanges = 0;
    // The first call really swaps build 42 in. The new build exits at once, and the second call,
    // the swap back, throws before anything moves.
    rig.env.exchange = [&exchanges](const std::string& a, const std::string& b) {
        if (++exchanges == 2) throw FreeUpdater::Error(FreeUpdater::Failure::needsMove);
        FreeUpdater::exchange(a, b);
    };
    rig.ui->answers = {0, 0};
    EXPECT_TRUE(rig.offer());
    ASSERT_EQ(rig.ui->asked.size(), 2u);
    EXPECT_EQ(rig.ui->asked[1], failure(texts::restore, true));
    EXPECT_EQ(rig.ui->opened.size(), 1u);
    // Build 42 stays at the bundle path, so the work directory holds the user's only copy of build
    // 41. This is the one failure after which that directory must not be cleaned up.
    EXPECT_EQ(rig.installedBuild(), "42");
    const auto dirs = rig.workDirs();
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(rig.installedBuild(dirs[0] + "/unpacked/QUILLBOX.app"), "41");
    EXPECT_EQ(testing::readFile(dirs[0] + "/unpacked/QUILLBOX.app/Contents/bin/QUILLBOX"), "the old program");
}

TEST(UpdateOffer, ASuccessfulUpdateLaunchesTheNewBuildAndTerminates) {
    testing::UpdateServer server;
    InstallRig rig(server);
    rig.ui->answers = {0};
    EXPECT_TRUE(rig.offer());
    // One alert is the offer itself; a failure would have added a second.
    EXPECT_EQ(rig.ui->asked.size(), 1u) << "no failure alert";
    EXPECT_EQ(rig.ui->progress, (std::vector<UpdateAlert>{{"正在下载并验证更新…", "完成后 QUILLBOX 会重新打开。", {"更新中"}}}));
    EXPECT_EQ(rig.ui->progressHidden, 1);
    EXPECT_EQ(rig.ui->terminated, 1);
    EXPECT_EQ(rig.installedBuild(), "42");
    EXPECT_EQ(testing::readFile(rig.bundle + "/Contents/bin/QUILLBOX"), testing::fakeBuildProgram());
    struct stat st {};
    ASSERT_EQ(stat((rig.bundle + "/Contents/bin/QUILLBOX").c_str(), &st), 0);
    // The mask takes in the setuid, setgid and sticky bits besides the permissions, so none of
    // them may appear on the unpacked program.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // The swap leaves the old build in the work directory, so an empty list shows that it was
    // removed along with it.
    EXPECT_TRUE(rig.workDirs().empty());
    ASSERT_EQ(rig.children.size(), 1u);
    // The new build is up and running from the bundle's path.
    ASSERT_TRUE(rig.loop->runUntil([&] { return testing::exists(rig.marker); }, std::chrono::seconds(5)));
    std::ifstream marker(rig.marker);
    pid_t pid = 0;
    std::string path;
    marker >> pid >> path;
    // The process that wrote the marker must be the very one that was spawned, and not this test
    // process.
    EXPECT_EQ(pid, rig.children[0]);
    EXPECT_NE(pid, getpid());
    EXPECT_EQ(path, rig.bundle + "/Contents/bin/QUILLBOX");
}

}  // namespace
}  // namespace quillbox

namespace quillbox {
namespace {

// What lies in a work directory need not be ours alone: the old build a swap leaves there
// is the user's former bundle, with links out of it, read-only folders, even a FIFO.
// Flushing and removing a tree follow no link, hang on nothing, and touch nothing outside.
TEST(WorkDirectory, FlushedAndRemovedWithoutFollowingLinks) {
    TempDir dir;
    const std::string outside = dir / "outside";
    testing::writeFile(outside + "/keep", "the user's file");
    const std::string tree = dir / "work";
    testing::writeFile(tree + "/old/Contents/Resources/data", "x");
    // One link to a folder and one to a file: following the first would delete its contents,
    // following the second could reach the file itself.
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/old/Contents/to-outside").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/keep").c_str(), (tree + "/old/Contents/to-file").c_str()), 0);
    // Opening a FIFO for reading blocks until a writer comes, and here none ever does. A flush
    // that simply opened each entry would hang.
    ASSERT_EQ(mkfifo((tree + "/old/Contents/pipe").c_str(), 0644), 0);
    // Modes are taken away last, after everything inside exists. Without write permission on a
    // folder an ordinary user cannot unlink its entries, so removal has to restore it first.
    ASSERT_EQ(chmod((tree + "/old/Contents/Resources").c_str(), 0555), 0);
    ASSERT_EQ(chmod((tree + "/old/Contents").c_str(), 0500), 0);
    flushTree(tree);
    removeTree(tree);
    EXPECT_FALSE(testing::exists(tree));
    EXPECT_EQ(testing::readFile(outside + "/keep"), "the user's file");
    struct stat st {};
    ASSERT_EQ(stat(outside.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Quitting while the archive downloads: the worker is cancelled and joined at once, and
// no work directory is left behind.
TEST(UpdateOffer, QuittingDuringTheDownloadStopsTheWorker) {
    testing::UpdateServer server;
    InstallRig rig(server);
    // Sends 100 bytes and then falls silent for 10 s, so the worker is caught waiting in the
    // middle of the body.
    server.route(archivePath, {.body = rig.package.archive, .stall = 10, .stallAfter = 100});
    // Held by pointer so that the test can destroy it at a chosen moment, which stands for
    // quitting.
    auto installer = std::make_unique<UpdateInstaller>(rig.env);
    rig.ui->answers = {0};
    bool finished = false;
    installer->offer(rig.package.release, 41, "1.0", [&](bool) { finished = true; });
    ASSERT_EQ(rig.ui->progressShown, 1);
    // Waits until the server has logged the request; destroying the installer sooner might only
    // test a worker that had not begun.
    ASSERT_TRUE(rig.loop->runUntil([&] { return rig.archiveRequested(); }, std::chrono::seconds(5)));
    ASSERT_EQ(rig.workDirs().size(), 1u);
    struct stat st {};
    // lstat does not follow links, so a symbolic link in place of the directory would fail the
    // next check.
    ASSERT_EQ(lstat(rig.workDirs()[0].c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "the work directory is private";
    const auto start = std::chrono::steady_clock::now();
    installer.reset();
    // The stall lasts 10 s, so finishing within 3 s is possible only if the transfer is cancelled
    // and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The condition is never true, so the loop simply runs for 100 ms. A callback the worker had
    // already queued would be delivered now and set finished.
    rig.loop->runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(rig.workDirs().empty());
    EXPECT_EQ(rig.installedBuild(), "41");
}

}  // namespace
}  // namespace quillbox
