#include "updater/update_check.h"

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

std::function<void(std::int64_t, std::function<void(UpdateCheck::FeedResult)>)> standardLatest(
    std::shared_ptr<MainLoop> loop, TransportOptions options) {
    return [loop = std::move(loop), options = std::move(options)](
               std::int64_t installed, std::function<void(UpdateCheck::FeedResult)> done) {
        // The thread owns copies of everything it touches; the feed transfer is bounded by
        // its own time limit.
        std::thread([loop, options, installed, done = std::move(done)] {
            UpdateCheck::FeedResult result;
            try {
                result.release = MacRelease::latest(installed, MacRelease::feed(), options);
                result.accepted = true;
            } catch (const std::exception&) {
                result.accepted = false;
            }
            loop->after(0, [done, result] { done(result); });
        }).detach();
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
