#include "updater/update_check.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

namespace quillbox {

std::shared_ptr<UpdateCheck> UpdateCheck::make(Services services) {
    return std::shared_ptr<UpdateCheck>(new UpdateCheck(std::move(services)));
}

double UpdateCheck::delay(double since, double now) {
    // A corrupt setting (NaN, infinity) counts as "never checked" rather than as a sleep of
    // undefined length.
    if (!std::isfinite(since) || !std::isfinite(now) || since <= 0 || since > now) return 0;
    const double wait = std::ceil(since - now + 86400);
    return wait > 0 ? wait : 0;
}

void UpdateCheck::schedule() {
    if (m_scheduled) return;
    m_scheduled = true;
    // The pending turn is held by the loop itself, so it holds the loop (and the checker)
    // only weakly: either may go away and the schedule simply ends.
    std::weak_ptr<UpdateCheck> weak = weak_from_this();
    std::weak_ptr<MainLoop> loop = m_services.loop;
    m_services.loop->after(startDelay, [weak, loop] { scheduleStep(weak, loop); });
}

// One turn of the schedule loop.
void UpdateCheck::scheduleStep(const std::weak_ptr<UpdateCheck>& weak, const std::weak_ptr<MainLoop>& loop) {
    auto self = weak.lock();
    if (!self) return;
    const double wait = delay(self->m_services.loadLastCheck(), self->m_services.now());
    auto next = [weak, loop](double seconds) {
        if (auto live = loop.lock()) live->after(seconds, [weak, loop] { scheduleStep(weak, loop); });
    };
    if (wait == 0) {
        self->run({}, [next] { next(retryDelay); });
    } else {
        next(std::min(wait, longestSleep));
    }
}

void UpdateCheck::run(Feedback feedback, std::function<void()> done) {
    if (feedback) {
        m_feedback = std::move(feedback);
        Feedback told = m_feedback;
        told(Status::checking);
    }
    if (m_checking) {
        if (done) done();
        return;
    }
    m_checking = true;
    const RunningVersion running = m_services.running();
    std::weak_ptr<UpdateCheck> weak = weak_from_this();
    m_services.latest(running.installed, [weak, running, done](FeedResult result) {
        auto self = weak.lock();
        if (!self) return;
        if (!result.accepted) {
            self->finish(Status::failed, done);
            return;
        }
        // Stored before any offer: even a release that cannot be offered moves the next
        // automatic check a day away.
        self->m_services.storeLastCheck(self->m_services.now());
        if (!result.release) {
            self->finish(Status::current, done);
            return;
        }
        self->m_services.offer(*result.release, running.installed, running.version, [weak, done](bool offered) {
            if (auto self = weak.lock()) self->finish(offered ? Status::available : Status::failed, done);
        });
    });
}

void UpdateCheck::finish(Status status, const std::function<void()>& done) {
    // The check is over before the closure hears it, so that a closure which starts a new
    // check from its handler starts one instead of joining this one.
    Feedback told = std::move(m_feedback);
    m_feedback = nullptr;
    m_checking = false;
    if (told) told(status);
    if (done) done();
}

namespace {

// The thread of the one feed fetch at a time. It is never detached: whoever releases the
// fetcher (the checker, when the application quits) stops the transfer and waits for the
// thread, so that no transfer outlives the program's own shutdown.
class FeedFetcher {
public:
    FeedFetcher(std::shared_ptr<MainLoop> loop, TransportOptions options)
        : m_loop(std::move(loop)), m_options(std::move(options)) {}
    ~FeedFetcher() {
        m_cancelled->store(true);
        if (m_thread.joinable()) m_thread.join();
    }
    FeedFetcher(const FeedFetcher&) = delete;
    FeedFetcher& operator=(const FeedFetcher&) = delete;

    void fetch(std::int64_t installed, std::function<void(UpdateCheck::FeedResult)> done) {
        // The previous fetch posted its outcome as its last act; its thread is ending.
        if (m_thread.joinable()) m_thread.join();
        // The thread owns copies of everything it touches; the transfer is bounded by the
        // feed's time limit and stops early once cancelled.
        m_thread = std::thread([loop = m_loop, options = m_options, cancelled = m_cancelled, installed,
                                done = std::move(done)] {
            UpdateCheck::FeedResult result;
            try {
                result.release = MacRelease::latest(installed, MacRelease::feed(), options, cancelled.get());
                result.accepted = true;
            } catch (const std::exception&) {
                result.accepted = false;
            }
            if (!cancelled->load()) loop->after(0, [done, result] { done(result); });
        });
    }

private:
    std::shared_ptr<MainLoop> m_loop;
    TransportOptions m_options;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};

}  // namespace

std::function<void(std::int64_t, std::function<void(UpdateCheck::FeedResult)>)> standardLatest(
    std::shared_ptr<MainLoop> loop, TransportOptions options) {
    auto fetcher = std::make_shared<FeedFetcher>(std::move(loop), std::move(options));
    return [fetcher](std::int64_t installed, std::function<void(UpdateCheck::FeedResult)> done) {
        fetcher->fetch(installed, std::move(done));
    };
}

RunningVersion readRunningVersion(const std::optional<std::string>& bundle) {
    if (!bundle) return {};
    try {
        return runningVersion(readBundleInfo(*bundle));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace quillbox
