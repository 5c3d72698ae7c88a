/*
 * Wires the checker and the installer together and returns both in one value. A check reads the
 * running version, fetches the feed and passes a newer release to the installer through the offer
 * closure; both sides share one main loop and the same transport options. It calls neither
 * schedule() nor run(), which is left to the caller.
 */
#include "updater/updates.h"

#include <chrono>

namespace quillbox {

Updates makeUpdates(std::shared_ptr<MainLoop> loop, std::shared_ptr<UpdateUi> ui,
                    std::function<double()> loadLastCheck, std::function<void(double)> storeLastCheck,
                    const TransportOptions& transport, std::function<void()> stepAside,
                    std::function<void()> stepBack) {
    initTransport();
    // An update host that does not form an address stops the program here, at start-up,
    // rather than in the first check's thread.
    static_cast<void>(MacRelease::feed());
    Updates updates;
    UpdateInstaller::Environment environment;
    environment.loop = loop;
    environment.ui = std::move(ui);
    environment.transport = transport;
    environment.stepAside = std::move(stepAside);
    environment.stepBack = std::move(stepBack);
    updates.installer = std::make_shared<UpdateInstaller>(std::move(environment));

    UpdateCheck::Services services;
    services.loop = loop;
    services.now = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    services.loadLastCheck = std::move(loadLastCheck);
    services.storeLastCheck = std::move(storeLastCheck);
    services.running = [] { return readRunningVersion(runningBundle()); };
    services.latest = standardLatest(loop, transport);
    // Weak, so that the checker does not keep the installer alive after its owners have released
    // it.
    std::weak_ptr<UpdateInstaller> installer = updates.installer;
    services.offer = [installer](const MacRelease& release, std::int64_t installed, const std::string& version,
                                 std::function<void(bool)> done) {
        if (auto live = installer.lock()) {
            live->offer(release, installed, version, std::move(done));
        } else {
            // With the installer gone, `true` ends the check as if the offer had been made, since
            // `false` would mean that the release could not be offered.
            done(true);
        }
    };
    updates.check = UpdateCheck::make(std::move(services));
    return updates;
}

}  // namespace quillbox
