// The application's one update checker: a check fetches the release feed and, when a newer
// build exists, hands it to the offer. Checks run from a schedule loop (8 s after start,
// then 24 hours after the last accepted feed, hourly while checks fail) and on demand from
// the settings window, which passes a feedback closure for the statuses.
//
// Everything here runs on the main thread; the feed is fetched elsewhere and its outcome
// comes back through the MainLoop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "updater/bundle.h"
#include "updater/mac_release.h"
#include "updater/main_loop.h"

namespace quillbox {

class UpdateCheck : public std::enable_shared_from_this<UpdateCheck> {
public:
    enum class Status { checking, current, available, failed };
    using Feedback = std::function<void(Status)>;

    // What a fetch of the feed ended with: not accepted (any transfer or feed error), or
    // accepted with a newer release or with nothing newer.
    struct FeedResult {
        bool accepted = false;
        std::optional<MacRelease> release;
    };

    struct Services {
        std::shared_ptr<MainLoop> loop;
        std::function<double()> now;  // wall-clock seconds since 1970
        // The setting "lastFreeUpdateCheck": seconds since 1970, 0 when missing.
        std::function<double()> loadLastCheck;
        std::function<void(double)> storeLastCheck;
        // The running bundle's version text and build number, read afresh at each check.
        std::function<RunningVersion()> running;
        // Fetches the feed for `installed` off the main thread; `done` runs on the main thread.
        std::function<void(std::int64_t installed, std::function<void(FeedResult)> done)> latest;
        // Offers a newer release (installed, running version text); `done` tells whether it
        // was offered (false: the release could not be offered and nothing was shown).
        std::function<void(const MacRelease&, std::int64_t, const std::string&, std::function<void(bool)> done)>
            offer;
    };

    static std::shared_ptr<UpdateCheck> make(Services services);

    // Starts the schedule loop the first time; later calls do nothing.
    void schedule();

    // Seconds to wait before the next automatic check: 0 when no check has succeeded yet
    // (`since` <= 0 or not finite), when the clock was set back, or when one is overdue;
    // else the whole seconds left of the day since `since`.
    static double delay(double since, double now);

    // One check. A given closure replaces the stored one (which hears nothing more) and
    // hears `checking` at once; if a check is running it joins it and will hear its final
    // status. `done` runs when this call is finished with: at once when it joined a running
    // check, else after the final status.
    void run(Feedback feedback = {}, std::function<void()> done = {});

    [[nodiscard]] bool isChecking() const { return m_checking; }

    // The schedule's sleeps are cut into pieces of at most an hour: the main loop's timers
    // stop while the machine is suspended, and the wall clock decides anyway.
    static constexpr double longestSleep = 3600;
    static constexpr double startDelay = 8;
    static constexpr double retryDelay = 3600;

private:
    explicit UpdateCheck(Services services) : m_services(std::move(services)) {}
    static void scheduleStep(const std::weak_ptr<UpdateCheck>& weak, const std::weak_ptr<MainLoop>& loop);
    void finish(Status status, const std::function<void()>& done);

    Services m_services;
    bool m_checking = false;
    Feedback m_feedback;
    bool m_scheduled = false;
};

// The production fetch: MacRelease::latest on a thread of its own, the outcome posted back
// through `loop`. Releasing the returned function (with the checker that holds it) stops a
// running transfer and joins its thread.
std::function<void(std::int64_t, std::function<void(UpdateCheck::FeedResult)>)> standardLatest(
    std::shared_ptr<MainLoop> loop, TransportOptions options = {});

// The running bundle's version facts, read from its Info.json; an unreadable or missing
// bundle gives an empty version and build 0 (every check then fails).
RunningVersion readRunningVersion(const std::optional<std::string>& bundle);

}  // namespace quillbox
