// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include "base/Log.h"
#include "platform/XdgDirs.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kLogArea = "instance";

// Owns one file descriptor and closes it when it goes out of scope, so every early return below
// closes what it opened. Release hands the descriptor to a longer-lived owner and leaves -1
// behind, so the destructor then does nothing.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Fills a Unix socket address for the path. It is false when the path and its terminating NUL
// would not fit into sun_path; on Linux that field holds 108 bytes, so a 107-character path fits
// and a 108-character one does not.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    // The + 1 copies the terminating NUL as well; the memset above has already zeroed the rest of
    // the field.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Uses the steady clock, so the deadlines built from it do not jump when the wall clock is set.
uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

std::string SingleInstanceFolder() {
    // Only an absolute value is considered; an unset, empty or relative value falls through to the
    // folder in /tmp.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        if (IsPrivateFolder(runtime)) {
            return runtime;
        }
        base::LogWarning(kLogArea, "XDG_RUNTIME_DIR is not a private folder; using one in /tmp");
    }
    std::string fallback = "/tmp/quillon-" + std::to_string(getuid());
    mkdir(fallback.c_str(), 0700); // an existing one is checked below like a new one
    if (IsPrivateFolder(fallback)) {
        return fallback;
    }
    // The empty result makes Acquire report Role::Unavailable and SendRaiseRequest return false.
    base::LogWarning(kLogArea, fallback + " is not a private folder of ours; not checking for another copy");
    return {};
}

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string& folder, Role& role) {
    role = Role::Unavailable;
    if (folder.empty()) {
        return nullptr;
    }
    const std::string lockPath = folder + "/quillon.lock";
    // O_NOFOLLOW makes open fail when the lock path is a symbolic link. The file's content is
    // never used, only the lock on it.
    Descriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.Get() < 0) {
        base::LogWarning(kLogArea, "cannot open " + lockPath + ": " + std::strerror(errno));
        return nullptr;
    }
    // LOCK_NB returns at once. EWOULDBLOCK means another process holds the lock; any other error
    // leaves the check off. The lock lasts as long as the descriptor stays open, and it also ends
    // when the process exits or crashes.
    if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        role = errno == EWOULDBLOCK ? Role::Second : Role::Unavailable;
        return nullptr;
    }
    role = Role::First;
    // Holding the lock makes any socket file there a leftover of a copy that has ended.
    const std::string socketPath = folder + "/quillon.sock";
    // Without this unlink, bind would fail with EADDRINUSE on the leftover file.
    unlink(socketPath.c_str());
    Descriptor listen(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address;
    // With umask 077, bind creates the socket file with no access for group or others. The old
    // mask comes back right after.
    const mode_t oldMask = umask(077);
    const bool bound = listen.Get() >= 0 && MakeAddress(socketPath, address) &&
                       bind(listen.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::listen(listen.Get(), 4) == 0;
    umask(oldMask);
    if (!bound) {
        base::LogWarning(kLogArea, "cannot listen on " + socketPath + ": " + std::strerror(errno));
        // This copy still counts as the first and keeps the lock, so later copies see
        // Role::Second. With m_listen at -1, AcceptRaiseRequest returns false at once.
        return std::unique_ptr<SingleInstance>(new SingleInstance(lock.Release(), -1, {}));
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(lock.Release(), listen.Release(), socketPath));
}

SingleInstance::SingleInstance(int lock, int listen, std::string socketPath)
    : m_lock(lock), m_listen(listen), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    // The socket file goes first, while the lock still says it is ours to remove.
    if (m_listen >= 0) {
        unlink(m_socketPath.c_str());
        close(m_listen);
    }
    if (m_lock >= 0) {
        // Closing releases the flock; another copy may then take it and bind the socket anew.
        close(m_lock);
    }
}

bool SingleInstance::AcceptRaiseRequest(int maxWaitMs) {
    if (m_listen < 0) {
        return false;
    }
    // The listening socket is non-blocking, so accept4 fails instead of waiting when no connection
    // is queued. The accepted socket is non-blocking too, so the reads below stay bounded by the
    // deadline.
    Descriptor peer(accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.Get() < 0) {
        return false;
    }
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A failed credentials query is treated like a peer of another user.
    if (getsockopt(peer.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        credentials.uid != getuid()) {
        base::LogWarning(kLogArea, "request from another user ignored");
        return false;
    }
    // Read one byte more than the request, so a longer text is told apart from it.
    char buffer[kRaiseRequest.size() + 1];
    size_t received = 0;
    const uint64_t deadline = NowMs() + static_cast<uint64_t>(maxWaitMs);
    // Example: the request is 22 bytes, so the buffer holds 23. A sender that writes 22 bytes and
    // closes ends with received 22 and a recv of 0. A sender that writes more ends the loop with
    // received 23, which never equals the request.
    while (received < sizeof buffer) {
        const ssize_t got = recv(peer.Get(), buffer + received, sizeof buffer - received, 0);
        if (got > 0) {
            received += static_cast<size_t>(got);
            continue;
        }
        if (got == 0) {
            break; // the peer closed: the request is complete
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            return false;
        }
        const uint64_t now = NowMs();
        if (now >= deadline) {
            return false;
        }
        pollfd wait{peer.Get(), POLLIN, 0};
        // The result of poll is not checked: the next recv shows whether data came, the peer
        // closed or time ran out.
        poll(&wait, 1, static_cast<int>(deadline - now));
    }
    if (std::string_view(buffer, received) == kRaiseRequest) {
        return true;
    }
    base::LogWarning(kLogArea, "unknown request on the instance socket ignored");
    return false;
}

bool SendRaiseRequest(const std::string& folder, int timeoutMs) {
    sockaddr_un address;
    if (folder.empty() || !MakeAddress(folder + "/quillon.sock", address)) {
        return false;
    }
    const uint64_t deadline = NowMs() + static_cast<uint64_t>(timeoutMs);
    for (;;) {
        // Each attempt uses a new socket rather than reusing one whose connect has failed.
        Descriptor peer(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (peer.Get() < 0) {
            return false;
        }
        timeval sendTimeout{0, 500 * 1000};
        // Bounds how long a blocking send can wait, at half a second.
        setsockopt(peer.Get(), SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
        if (connect(peer.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // MSG_NOSIGNAL turns a peer that closed early into an error instead of SIGPIPE. A
            // short send counts as failure.
            const ssize_t sent = send(peer.Get(), kRaiseRequest.data(), kRaiseRequest.size(), MSG_NOSIGNAL);
            return sent == static_cast<ssize_t>(kRaiseRequest.size());
        }
        // The first copy may hold the lock and not listen yet.
        if (NowMs() + 50 > deadline) {
            return false;
        }
        // A retry happens only while a whole 50 ms pause still fits before the deadline; the
        // default 1000 ms allows roughly 20 attempts.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace platform
