// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::SingleInstance;
using Role = SingleInstance::Role;

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder is set to owner-only access, the kind of folder that SingleInstanceFolder
        // accepts in the last test of this file.
        folder = (fs::temp_directory_path() / ("quillon-instance-" + std::to_string(getpid()))).string();
        fs::remove_all(folder);
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Connects to the socket and sends the bytes, as any program of the user could.
    void SendRaw(const std::string& bytes) {
        const int peer = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = folder + "/quillon.sock";
        // sun_path is not NUL-terminated by the copy. It relies on the zero-filled address, and
        // the path must be shorter than sun_path.
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // MSG_DONTWAIT keeps the 1 MiB case from blocking once the socket buffer is full, so only
        // part of it may go out. MSG_NOSIGNAL turns a closed peer into an error instead of
        // SIGPIPE. The result of send is ignored on purpose.
        send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        close(peer);
    }

    std::string folder;
};

TEST_F(SingleInstanceTest, SecondCopyFindsTheLockAndRaisesTheFirst) {
    Role role;
    std::unique_ptr<SingleInstance> first = SingleInstance::Acquire(folder, role);
    ASSERT_TRUE(first);
    EXPECT_EQ(role, Role::First);
    ASSERT_GE(first->GetListenDescriptor(), 0);

    // A second Acquire on the same folder gives no object and reports the Second role. That copy
    // can then reach the first through SendRaiseRequest, with a 200 ms limit.
    EXPECT_FALSE(SingleInstance::Acquire(folder, role));
    EXPECT_EQ(role, Role::Second);
    EXPECT_TRUE(platform::SendRaiseRequest(folder, 200));
    EXPECT_TRUE(first->AcceptRaiseRequest());
    EXPECT_FALSE(first->AcceptRaiseRequest(0)); // nothing waiting: returns at once

    first.reset(); // the copy ends: lock and socket go with it
    EXPECT_FALSE(fs::exists(folder + "/quillon.sock"));
    // Once the first object is destroyed, a new Acquire takes the First role again, which shows
    // that the lock really was released.
    EXPECT_TRUE(SingleInstance::Acquire(folder, role));
    EXPECT_EQ(role, Role::First);
}

TEST_F(SingleInstanceTest, AnythingButTheRequestIsDropped) {
    Role role;
    std::unique_ptr<SingleInstance> first = SingleInstance::Acquire(folder, role);
    ASSERT_TRUE(first);
    const std::string request(platform::kRaiseRequest);
    // Each case must be rejected within a 50 ms wait: unrelated text, the request cut short by one
    // byte, the request sent twice, 1 MiB of filler, and a connection that sends nothing.
    // Afterwards a proper request is still accepted.
    for (const std::string& junk : {std::string("junk\n"), request.substr(0, request.size() - 1),
                                    request + request, std::string(1 << 20, 'x'), std::string()}) {
        SendRaw(junk);
        EXPECT_FALSE(first->AcceptRaiseRequest(50)) << junk.size() << " bytes";
    }
    SendRaw(request);
    EXPECT_TRUE(first->AcceptRaiseRequest());
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedCopyIsReplaced) {
    // A crashed copy leaves its socket file behind but not its lock.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/quillon.sock";
    std::copy(path.begin(), path.end(), address.sun_path);
    // Binding and then closing leaves the socket file on disk with nothing listening on it.
    // Acquire must replace that file rather than fail on it.
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);

    Role role;
    std::unique_ptr<SingleInstance> first = SingleInstance::Acquire(folder, role);
    ASSERT_TRUE(first);
    ASSERT_GE(first->GetListenDescriptor(), 0);
    EXPECT_TRUE(platform::SendRaiseRequest(folder, 200));
    EXPECT_TRUE(first->AcceptRaiseRequest());
}

TEST_F(SingleInstanceTest, FolderOthersCanReachIsNotUsed) {
    // With the folder open to everyone, SingleInstanceFolder must choose somewhere other than
    // XDG_RUNTIME_DIR. Once the folder is owner-only again, it returns that folder.
    fs::permissions(folder, fs::perms::all);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    EXPECT_NE(platform::SingleInstanceFolder(), folder);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(platform::SingleInstanceFolder(), folder);
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
