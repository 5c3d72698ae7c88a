// The offer of a newer build and its installation: ask the user, download and stage the
// new bundle on a worker thread, swap it with the installed bundle in one atomic step,
// start the new build and, once it has stayed up, let the running one terminate. A new
// build that does not stay up is swapped back out.
//
// Everything but the download and the staging runs on the main thread.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "updater/free_updater.h"
#include "updater/mac_release.h"
#include "updater/main_loop.h"
#include "updater/update_ui.h"

namespace quillbox {

class UpdateInstaller {
public:
    struct Environment {
        std::shared_ptr<MainLoop> loop;
        std::shared_ptr<UpdateUi> ui;
        // The installed bundle; nothing for a build that does not run from one.
        std::optional<std::string> bundle = runningBundleOrNothing();
        TransportOptions transport;
        std::function<void(const std::string&, const std::string&)> exchange = FreeUpdater::exchange;
        // Whether the user may create entries in the bundle's directory.
        std::function<bool(const std::string& directory)> writable = isWritableDirectory;
        // Starts the program as a new process and returns its pid; throws when it cannot.
        std::function<pid_t(const std::string& program)> spawn = spawnProgram;
        // The new build must still run this long after it was started. A process has no
        // "finished launching" event here, and a build that dies at once must be rolled back.
        double livenessWindow = 2.0;
        double livenessPoll = 0.1;
        // The new build must start as an instance of its own, not find this one and hand
        // its files over: `stepAside` runs just before it is started (the running instance
        // stops answering second launches), `stepBack` after a new build that did not stay
        // up was swapped back out (it answers them again).
        std::function<void()> stepAside;
        std::function<void()> stepBack;
    };

    explicit UpdateInstaller(Environment environment);
    // Stops a running installation: the worker is cancelled and joined, and its work
    // directory removed.
    ~UpdateInstaller();
    UpdateInstaller(const UpdateInstaller&) = delete;
    UpdateInstaller& operator=(const UpdateInstaller&) = delete;

    // Offers a newer release. `done(false)` when it cannot be offered (nothing shown);
    // otherwise `done(true)` once the user declined, the failure alert was answered, or the
    // update succeeded and termination was asked for.
    void offer(const MacRelease& release, std::int64_t installed, const std::string& version,
               std::function<void(bool offered)> done);

    // Installs the release from `url` (as downloadURL returned it). `done` gets nothing
    // after the new build was started, else the error: a FreeUpdater::Error, a
    // TransferError, or a system or parse error.
    void install(const MacRelease& release, std::int64_t installed, const std::string& url,
                 std::function<void(std::exception_ptr)> done);

    // What the failure alert says for an error, and whether it offers the download.
    static UpdateAlert failureAlert(std::exception_ptr error);
    static UpdateAlert offerAlert(const MacRelease& release, const std::string& version);
    static UpdateAlert progressAlert();

    static std::optional<std::string> runningBundleOrNothing();
    static bool isWritableDirectory(const std::string& directory);
    static pid_t spawnProgram(const std::string& program);

private:
    struct Work;
    void finishStaging(const std::shared_ptr<Work>& work, std::string newBundle, std::exception_ptr error);
    void watchLaunch(const std::shared_ptr<Work>& work, pid_t pid, double waited);
    void rollBack(const std::shared_ptr<Work>& work);

    Environment m_env;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::thread m_worker;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Removes a directory and everything in it without following links, making read-only
// directories writable first; errors are ignored.
void removeTree(const std::string& path);

// Flushes every file and directory below `path` (and `path` itself) to disk; links and
// special files are skipped, never opened.
void flushTree(const std::string& path);

}  // namespace quillbox
