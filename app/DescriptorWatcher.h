// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace app {

/// One thread that waits for file descriptors to become readable and calls their handler on that
/// thread: the single-instance socket, the signal descriptor and the simulated keyboard's control
/// channel. A handler only reads what is there and posts to the UI thread. The descriptors stay
/// owned by whoever added them and must outlive the watcher's thread.
class DescriptorWatcher {
public:
    using Handler = std::function<void()>;

    DescriptorWatcher();
    /// Stops the thread.
    ~DescriptorWatcher();
    DescriptorWatcher(const DescriptorWatcher&) = delete;
    DescriptorWatcher& operator=(const DescriptorWatcher&) = delete;

    /// Watches the descriptor (ignored when negative); only before Start.
    void Add(int fd, Handler handler);
    /// Starts the thread; false when it runs already or cannot be woken.
    bool Start();
    /// Ends the thread and waits for it (a handler in progress runs to its end). Any thread but
    /// the watcher's own.
    void Stop();

private:
    void Run();

    struct Watched {
        int fd;
        Handler handler;
    };
    std::vector<Watched> m_watched;
    int m_wake = -1; // an eventfd that ends the wait
    std::thread m_thread;
};

} // namespace app
