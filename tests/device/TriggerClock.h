// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace synctest {

/// A manual clock that runs an action once, on the first sleep that reaches a given time, so a
/// test can change things in the middle of a procedure (a stop, a profile switch) at an exact
/// point of its exchanges. Only sleeps of the thread that set the action count, so another thread
/// sharing the clock (an event listener) never runs it.
class TriggerClock : public base::ManualClock {
public:
    using base::ManualClock::ManualClock;
    void At(uint64_t ms, std::function<void()> action) {
        std::lock_guard lock(m_mutex);
        m_at = ms;
        m_action = std::move(action);
        m_thread = std::this_thread::get_id();
    }
    void SleepMs(uint32_t milliseconds) override {
        base::ManualClock::SleepMs(milliseconds);
        std::function<void()> action;
        {
            std::lock_guard lock(m_mutex);
            if (m_action && NowMs() >= m_at && std::this_thread::get_id() == m_thread) {
                action = std::exchange(m_action, nullptr);
            }
        }
        if (action) {
            action();
        }
    }

private:
    std::mutex m_mutex;
    uint64_t m_at = 0;
    std::function<void()> m_action;
    std::thread::id m_thread;
};

} // namespace synctest
