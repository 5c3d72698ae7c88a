// A main loop with a virtual clock: tasks run when the test advances time, in the order
// they fall due.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "updater/main_loop.h"

namespace quillbox::testing {

class FakeLoop final : public MainLoop {
public:
    void after(double seconds, std::function<void()> task) override {
        std::lock_guard lock(m_mutex);
        m_delays.push_back(seconds);
        m_tasks.emplace(std::make_pair(m_now + seconds, m_sequence++), std::move(task));
    }

    // Runs every task due up to now + seconds, then leaves the clock there.
    void advance(double seconds) {
        const double target = now() + seconds;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                if (m_tasks.empty() || m_tasks.begin()->first.first > target) break;
                auto first = m_tasks.begin();
                m_now = first->first.first;
                task = std::move(first->second);
                m_tasks.erase(first);
            }
            task();
        }
        std::lock_guard lock(m_mutex);
        m_now = target;
    }

    [[nodiscard]] double now() const {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    // Every delay asked for so far, in order.
    [[nodiscard]] std::vector<double> delays() const {
        std::lock_guard lock(m_mutex);
        return m_delays;
    }

private:
    mutable std::mutex m_mutex;
    double m_now = 0;
    long m_sequence = 0;
    std::map<std::pair<double, long>, std::function<void()>> m_tasks;
    std::vector<double> m_delays;
};

}  // namespace quillbox::testing
