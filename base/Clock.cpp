// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"

#include <chrono>
#include <thread>

namespace base {

namespace {

// SystemClock is the Clock behind Clock::System; it reads steady_clock, so NowMs never jumps back
// when the wall clock is changed.
class SystemClock : public Clock {
public:
    uint64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

// A function-local static is built once, thread-safely, on the first call and lives until the
// process exits.
Clock& Clock::System() {
    static SystemClock clock;
    return clock;
}

} // namespace base
