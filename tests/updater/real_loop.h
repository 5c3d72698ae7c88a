// A main loop in real time, run by the test's own thread: tasks posted from any thread
// run inside `runUntil`, timed tasks once their time has come.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "updater/main_loop.h"

namespace quillbox::testing {

class RealLoop final : public MainLoop {
public:
    using Clock = std::chrono::steady_clock;

    void after(double seconds, std::function<void()> task) override {
        std::lock_guard lock(m_mutex);
        const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        m_tasks.emplace(std::make_pair(due, m_sequence++), std::move(task));
        m_changed.notify_all();
    }

    // Runs tasks until `done` holds or `limit` has passed; tells whether `done` holds.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                // Wake now and then as well: `done` may watch something other than tasks.
                auto wake = std::min(deadline, Clock::now() + std::chrono::milliseconds(20));
                if (!m_tasks.empty()) wake = std::min(wake, m_tasks.begin()->first.first);
                if (m_tasks.empty() || m_tasks.begin()->first.first > Clock::now()) {
                    m_changed.wait_until(lock, wake);
                }
                if (Clock::now() >= deadline) return done();
                if (m_tasks.empty() || m_tasks.begin()->first.first > Clock::now()) continue;
                task = std::move(m_tasks.begin()->second);
                m_tasks.erase(m_tasks.begin());
            }
            task();
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long m_sequence = 0;
    std::map<std::pair<Clock::time_point, long>, std::function<void()>> m_tasks;
};

}  // namespace quillbox::testing
