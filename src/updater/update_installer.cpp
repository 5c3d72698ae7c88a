/*
 * Drives one update from the question to the user to the relaunch: offer() asks, install() checks
 * the installed bundle and starts the worker, and finishStaging(), back on the main thread, swaps
 * the bundles and spawns the new build. watchLaunch() then polls that process until it has stayed
 * up long enough, or rollBack() swaps the old build back in. A shared Work carries the state of
 * one installation through these steps, and its finish() reports the result. Closures posted to
 * the main loop hold a weak reference to m_alive and do nothing once the installer is gone.
 */
#include "updater/update_installer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "updater/bundle.h"
#include "updater/update_errors.h"

extern char** environ;

namespace quillbox {

namespace fs = std::filesystem;

struct UpdateInstaller::Work {
    std::string bundle;
    std::string key;
    std::string dir;  // the work directory, once made
    dev_t device = 0;
    ino_t inode = 0;
    // Path of the staged build. Once the swap is done this path holds the old build, so removing
    // the work directory then deletes the old one.
    std::string newBundle;
    std::function<void(std::exception_ptr)> done;

    // Every way out removes the work directory, except a failed swap back, which leaves
    // the old build in it.
    void finish(std::exception_ptr error, bool keep = false) {
        if (!dir.empty() && !keep) removeTree(dir);
        // Cleared even when the directory is kept: the destructor removes whatever `dir` still
        // names, and would delete the old build that a failed swap back left there.
        dir.clear();
        auto report = std::move(done);
        done = nullptr;
        if (report) report(error);
    }
    // Covers a Work dropped without finish(), as when the installer goes away and the pending
    // closure returns at its `alive` check; `done` is not called then.
    ~Work() {
        if (!dir.empty()) removeTree(dir);
    }
};

namespace {

[[noreturn]] void fail(FreeUpdater::Failure failure) { throw FreeUpdater::Error(failure); }

// Purely textual: "/Applications/QUILLBOX.app" gives "/Applications", "/QUILLBOX.app" gives "/"
// and a bare "QUILLBOX.app" gives ".". A trailing slash would give the bundle itself, so install()
// strips it first.
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Flushes one file or directory. Anything else (a link, a FIFO, a device) is left alone:
// opening it could block or act on something outside.
void syncPath(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return;
    // The path may change between lstat and open, so the flags repeat the guard: O_NOFOLLOW
    // refuses a link and O_NONBLOCK keeps a FIFO from blocking the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

void removeTree(const std::string& path) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ignored);
         !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory() follows links, so without the second test the permissions of a directory
        // outside the tree could change. The iterator enters a directory only on the next
        // increment, after its permissions were widened here.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    ignored.clear();
    fs::remove_all(path, ignored);
}

void flushTree(const std::string& path) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(path, ignored);
         !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        syncPath(it->path().string());
    }
    syncPath(path);
}

std::optional<std::string> UpdateInstaller::runningBundleOrNothing() { return runningBundle(); }

bool UpdateInstaller::isWritableDirectory(const std::string& directory) {
    // Also false on a read-only mount, whoever asks.
    return faccessat(AT_FDCWD, directory.c_str(), W_OK, AT_EACCESS) == 0;
}

pid_t UpdateInstaller::spawnProgram(const std::string& program) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // A new program inherits blocked and ignored signals. The empty mask and these default actions
    // keep this process's own signal settings out of the new build.
    for (int s : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) throw std::system_error(error, std::generic_category(), program);
    return pid;
}

UpdateInstaller::UpdateInstaller(Environment environment) : m_env(std::move(environment)) {}

UpdateInstaller::~UpdateInstaller() {
    // The flag goes first: join() alone would wait for the worker to run its full course.
    m_cancelled->store(true);
    if (m_worker.joinable()) m_worker.join();
}

UpdateAlert UpdateInstaller::offerAlert(const MacRelease& release, const std::string& version) {
    return {std::string(updateTexts::offerMessage) + release.version,
            std::string(updateTexts::offerCurrent) + version + updateTexts::offerPromise + release.notes,
            {updateTexts::offerAccept, updateTexts::offerLater}};
}

UpdateAlert UpdateInstaller::progressAlert() {
    return {updateTexts::progressMessage, updateTexts::progressInformative, {updateTexts::progressButton}};
}

// Rethrows the error to sort it by type. A null pointer, a TransferError or a system error keeps
// the "try later" text; only needsMove and restore add the download button, and it goes first
// because offer() recognises it at the front.
UpdateAlert UpdateInstaller::failureAlert(std::exception_ptr error) {
    const char* text = updateTexts::tryLater;
    bool download = false;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const FreeUpdater::Error& e) {
        switch (e.failure) {
        case FreeUpdater::Failure::needsMove: text = updateTexts::needsMove; download = true; break;
        case FreeUpdater::Failure::restore: text = updateTexts::restore; download = true; break;
        case FreeUpdater::Failure::relaunch: text = updateTexts::tryLater; break;
        case FreeUpdater::Failure::badRelease:
        case FreeUpdater::Failure::badSignature:
        case FreeUpdater::Failure::badApp: text = updateTexts::notVerified; break;
        }
    } catch (...) {
    }
    UpdateAlert alert{updateTexts::failureMessage, text, {}};
    if (download) alert.buttons.push_back(updateTexts::download);
    alert.buttons.push_back(updateTexts::ok);
    return alert;
}

void UpdateInstaller::offer(const MacRelease& release, std::int64_t installed, const std::string& version,
                            std::function<void(bool)> done) {
    std::string url;
    try {
        // Built before anything is shown, so that a release without a usable address ends in
        // done(false) with no alert.
        url = FreeUpdater::downloadURL(release, installed);
    } catch (const FreeUpdater::Error&) {
        done(false);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    std::shared_ptr<UpdateUi> ui = m_env.ui;
    ui->ask(offerAlert(release, version), [=, this](int answer) {
        if (alive.expired()) return;
        if (answer != 0) {
            done(true);
            return;
        }
        ui->showProgress(progressAlert());
        install(release, installed, url, [=](std::exception_ptr error) {
            ui->hideProgress();
            if (!error) {
                ui->terminate();
                done(true);
                return;
            }
            const UpdateAlert alert = failureAlert(error);
            const bool offersDownload = alert.buttons.front() == updateTexts::download;
            ui->ask(alert, [=](int choice) {
                if (offersDownload && choice == 0) ui->openUrl(url);
                done(true);
            });
        });
    });
}

// Checks the installed bundle on the calling thread, then hands download and staging to the
// worker. A failed check reports through `done` before install() returns, and no thread is
// started.
void UpdateInstaller::install(const MacRelease& release, std::int64_t installed, const std::string& url,
                              std::function<void(std::exception_ptr)> done) {
    auto work = std::make_shared<Work>();
    work->done = std::move(done);
    try {
        if (!m_env.bundle) fail(FreeUpdater::Failure::needsMove);
        work->bundle = *m_env.bundle;
        while (work->bundle.size() > 1 && work->bundle.back() == '/') work->bundle.pop_back();
        std::optional<std::string> key;
        try {
            key = stringMember(readBundleInfo(work->bundle), "QuillBoxUpdateKey");
        } catch (const std::exception&) {
        }
        if (!key) fail(FreeUpdater::Failure::needsMove);
        // Taken from the installed bundle, not from the download it is handed to stage() with.
        work->key = *key;
        const std::string name = work->bundle.substr(work->bundle.rfind('/') + 1);
        if (name.size() <= 4 || name.substr(name.size() - 4) != ".app") fail(FreeUpdater::Failure::needsMove);
        // The added slashes make this match a whole path component:
        // "/x/AppTranslocation/QUILLBOX.app" is refused, "/x/MyAppTranslocation/QUILLBOX.app" is
        // not.
        if (("/" + work->bundle + "/").find("/AppTranslocation/") != std::string::npos) {
            fail(FreeUpdater::Failure::needsMove);
        }
        const std::string parent = parentOf(work->bundle);
        if (!m_env.writable(parent)) fail(FreeUpdater::Failure::needsMove);
        struct stat st {};
        if (lstat(work->bundle.c_str(), &st) != 0) throw std::system_error(errno, std::generic_category(), work->bundle);
        if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) fail(FreeUpdater::Failure::needsMove);
        work->device = st.st_dev;
        work->inode = st.st_ino;
        // Beside the bundle, so that the swap stays on one file system.
        std::string pattern = parent + "/.QUILLBOX.app.update-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), pattern);
        work->dir = pattern;
    } catch (...) {
        work->finish(std::current_exception());
        return;
    }

    // Assigning over a joinable std::thread would end the program.
    if (m_worker.joinable()) m_worker.join();
    m_cancelled->store(false);
    std::weak_ptr<bool> alive = m_alive;
    m_worker = std::thread([this, alive, work, release, installed, url, loop = m_env.loop,
                            transport = m_env.transport, cancelled = m_cancelled] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        std::string newBundle;
        std::exception_ptr error;
        try {
            const auto archive = FreeUpdater::fetch(url, release.bytes.value_or(0), transport, cancelled.get());
            newBundle = FreeUpdater::stage(archive, release, installed, work->key, work->dir, cancelled.get());
            // The new build must be on disk before its name is: a power cut after the swap
            // must not leave a bundle of empty files. Flushed here, off the main thread;
            // nothing writes to the private work directory after this.
            flushTree(newBundle);
        } catch (...) {
            // An exception that left the thread function would end the program, so it travels to
            // the main thread as a value.
            error = std::current_exception();
        }
        loop->after(0, [this, alive, work, newBundle, error] {
            if (alive.expired()) return;
            finishStaging(work, newBundle, error);
        });
    });
}

void UpdateInstaller::finishStaging(const std::shared_ptr<Work>& work, std::string newBundle,
                                    std::exception_ptr error) {
    if (m_worker.joinable()) m_worker.join();
    if (error) {
        work->finish(error);
        return;
    }
    work->newBundle = std::move(newBundle);
    try {
        struct stat st {};
        if (lstat(work->bundle.c_str(), &st) != 0) throw std::system_error(errno, std::generic_category(), work->bundle);
        // Moved away or replaced while the update ran: the copy there now is left alone.
        if (st.st_dev != work->device || st.st_ino != work->inode) fail(FreeUpdater::Failure::badApp);
        m_env.exchange(work->bundle, work->newBundle);
        // The swap changed entries in two directories, and each needs its own flush.
        syncPath(parentOf(work->bundle));
        syncPath(parentOf(work->newBundle));
    } catch (...) {
        work->finish(std::current_exception());
        return;
    }

    if (m_env.stepAside) m_env.stepAside();
    pid_t pid = -1;
    try {
        pid = m_env.spawn(work->bundle + "/Contents/bin/QUILLBOX");
    } catch (...) {
        pid = -1;  // the launch's own error is not passed on
    }
    // waitpid() takes 0 and -1 to mean a group or any child, so such a value must not reach
    // watchLaunch().
    if (pid <= 0 || pid == getpid()) {
        rollBack(work);
        return;
    }
    watchLaunch(work, pid, 0);
}

void UpdateInstaller::watchLaunch(const std::shared_ptr<Work>& work, pid_t pid, double waited) {
    int status = 0;
    pid_t ended = 0;
    do {
        // Gives 0 while the process runs, its pid once it has exited, and -1 on an error; an
        // interrupted call is simply repeated.
        ended = waitpid(pid, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended != 0) {  // it exited, or it is not ours to watch
        rollBack(work);
        return;
    }
    // `waited` adds up the poll steps and not measured time: at 0.1 s a poll, a window of 2.0 s
    // takes about 20 polls, and late timers only lengthen it.
    if (waited >= m_env.livenessWindow) {
        work->finish(nullptr);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    const double step = m_env.livenessPoll;
    m_env.loop->after(step, [this, alive, work, pid, waited, step] {
        if (alive.expired()) return;
        watchLaunch(work, pid, waited + step);
    });
}

void UpdateInstaller::rollBack(const std::shared_ptr<Work>& work) {
    // This instance runs on whichever build the bundle's path holds now.
    if (m_env.stepBack) m_env.stepBack();
    try {
        // A second exchange of the same two paths undoes the first: the old build returns to the
        // bundle's path and the new one to the work directory, where finish() deletes it.
        m_env.exchange(work->bundle, work->newBundle);
    } catch (...) {
        work->finish(std::make_exception_ptr(FreeUpdater::Error(FreeUpdater::Failure::restore)), /*keep=*/true);
        return;
    }
    syncPath(parentOf(work->bundle));
    work->finish(std::make_exception_ptr(FreeUpdater::Error(FreeUpdater::Failure::relaunch)));
}

}  // namespace quillbox
