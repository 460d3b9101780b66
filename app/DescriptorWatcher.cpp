// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DescriptorWatcher.h"

#include "base/Log.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace app {

// Close-on-exec and non-blocking; if eventfd fails, m_wake stays negative, Start returns false and
// the destructor closes nothing.
DescriptorWatcher::DescriptorWatcher() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

DescriptorWatcher::~DescriptorWatcher() {
    Stop();
    if (m_wake >= 0) {
        close(m_wake);
    }
}

void DescriptorWatcher::Add(int fd, Handler handler) {
    // Run copies the descriptors into its poll array once, when the thread begins, so a descriptor
    // added after Start would never be polled; Add ignores it then.
    if (fd >= 0 && !m_thread.joinable()) {
        m_watched.push_back({fd, std::move(handler)});
    }
}

bool DescriptorWatcher::Start() {
    if (m_wake < 0 || m_thread.joinable()) {
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void DescriptorWatcher::Stop() {
    if (!m_thread.joinable()) {
        return;
    }
    const uint64_t one = 1;
    // Writing 1 makes the eventfd readable, which ends the unbounded poll in Run; the counter is
    // never read back, since the thread returns at once.
    if (write(m_wake, &one, sizeof one) < 0) {
        base::LogWarning("app", "cannot wake the descriptor watcher");
    }
    m_thread.join();
}

void DescriptorWatcher::Run() {
    std::vector<pollfd> polled;
    // Slot 0 is always the wake descriptor, so slot i (from 1) belongs to m_watched[i - 1].
    polled.push_back({m_wake, POLLIN, 0});
    for (const Watched& watched : m_watched) {
        polled.push_back({watched.fd, POLLIN, 0});
    }
    for (;;) {
        // A timeout of -1 waits without limit; a signal interrupting the wait (EINTR) just starts
        // it again.
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            base::LogWarning("app", "the descriptor watcher stops: poll failed");
            return;
        }
        // A wake ends the thread before any handler of the same pass runs, so a ready descriptor's
        // handler is skipped then.
        if (polled[0].revents != 0) {
            return;
        }
        for (size_t i = 1; i < polled.size(); ++i) {
            if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                try { // a handler's failure must not end the thread that ends the program
                    m_watched[i - 1].handler();
                } catch (const std::exception& error) {
                    base::LogWarning("app", std::string("descriptor handler failed: ") + error.what());
                }
            }
            if (polled[i].revents & POLLNVAL) {
                // poll ignores an entry with a negative fd, so the slot stays in place and the
                // index mapping to m_watched still holds.
                polled[i].fd = -1; // closed under us: stop watching it
            }
        }
    }
}

} // namespace app
