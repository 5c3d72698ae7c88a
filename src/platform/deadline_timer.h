// A single-shot timer that fires once its interval has passed since it was last started,
// however often it is started meanwhile. Starting a running QTimer again kills its timer
// and registers a new one; started every frame, that is two trips through the event
// loop's timer list and its wake-up a frame. Here a start while the timer runs only moves
// the deadline on, and the timer, when it comes due before that deadline, waits out the
// rest once.
#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>

namespace quillbox::platform {

class DeadlineTimer {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineTimer(std::chrono::milliseconds interval, std::function<void()> fire)
        : interval_(interval), fire_(std::move(fire)) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { due(); });
    }

    // Fires `interval` from now, unless started again or stopped before.
    void start() {
        deadline_ = Clock::now() + interval_;
        armed_ = true;
        if (!timer_.isActive()) timer_.start(interval_);
    }

    // Stopping is rare beside starting: the registered timer goes too, so that it does not
    // wake the loop for nothing.
    void stop() {
        armed_ = false;
        timer_.stop();
    }

    [[nodiscard]] bool isActive() const { return armed_; }

private:
    void due() {
        if (!armed_) return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() > 0) {
            timer_.start(left);
            return;
        }
        armed_ = false;
        fire_();
    }

    std::chrono::milliseconds interval_;
    std::function<void()> fire_;
    QTimer timer_;
    Clock::time_point deadline_{};
    bool armed_ = false;
};

}  // namespace quillbox::platform
