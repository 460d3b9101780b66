// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>

// One copy of the program per user. The first copy holds an flock on "quillon.lock" in a private
// folder and, because it holds the lock, is the only one that binds the Unix socket
// "quillon.sock" beside it (removing a socket file that a crashed copy left behind). A second
// copy finds the lock taken, sends one fixed request on the socket and exits; the first copy
// raises its window when it reads exactly that request from a peer of the same user.
namespace platform {

/// The folder of the lock and the socket: $XDG_RUNTIME_DIR when it is a private folder of ours,
/// else /tmp/quillon-<uid>, made with mode 0700 and used only if it is ours alone. Empty when
/// neither can be had.
std::string SingleInstanceFolder();

/// The one request a second copy sends.
inline constexpr std::string_view kRaiseRequest = "quillon: raise window\n";

class SingleInstance {
public:
    enum class Role {
        First,      ///< this copy holds the lock; the socket listens when it could be bound
        Second,     ///< another copy holds the lock
        Unavailable ///< no private folder or no lock file: run without the check
    };

    /// Tries the lock in the folder. The object holds the lock (and the socket) for the life of
    /// the copy; it exists only for Role::First.
    static std::unique_ptr<SingleInstance> Acquire(const std::string& folder, Role& role);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// The listening socket to poll for readability; -1 when it could not be bound.
    int GetListenDescriptor() const { return m_listen; }

    /// Accepts one waiting connection and reads its request, waiting at most maxWaitMs for it.
    /// True only for the exact raise request from a peer of this user; anything else (junk, a
    /// longer text, another user, nothing in time) is dropped and the connection closed. Never
    /// blocks on a connection that is not there.
    bool AcceptRaiseRequest(int maxWaitMs = 250);

private:
    SingleInstance(int lock, int listen, std::string socketPath);

    int m_lock = -1;
    int m_listen = -1;
    std::string m_socketPath;
};

/// What a second copy does: sends the raise request to the first copy's socket in the folder,
/// trying again for up to timeoutMs while the first copy is still starting. True when sent.
bool SendRaiseRequest(const std::string& folder, int timeoutMs = 1000);

} // namespace platform
