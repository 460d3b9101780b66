// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"
#include "device/DeviceConnection.h"
#include "device/DeviceList.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

using device::HidInterfaceInfo;

// A transport that enumerates a given list of interfaces and opens all but the refused paths.
class FakeTransport : public device::HidTransport {
public:
    // The connection every successful Open hands out: writes report the whole length as sent,
    // reads return no bytes, and the two strings are fixed so the test can check what the list
    // copies into its opened info.
    class Connection : public device::HidConnection {
    public:
        int Write(const uint8_t*, size_t length) override { return static_cast<int>(length); }
        int Read(uint8_t*, size_t, int) override { return 0; }
        std::u16string GetManufacturerString() override { return u"Maker"; }
        // 600 units, more than the 512 the scan test expects back in info->product, so the list's
        // cut of a long product string is exercised.
        std::u16string GetProductString() override { return std::u16string(600, u'p'); }
    };

    // The requested ids are ignored and every listed interface is returned, so the filtering by
    // ids and interface number is left to the list under test; the mouse case depends on this.
    std::vector<HidInterfaceInfo> Enumerate(uint16_t, uint16_t) override { return interfaces; }
    std::unique_ptr<device::HidConnection> Open(const std::string& path) override {
        // Refused paths are logged too, so the test can check afterwards that every path tried
        // carried the configured tag.
        opened.push_back(path);
        // A null connection stands for a failed open; the "first cannot be opened" case expects
        // the scan to go on to the next match.
        return refused.count(path) ? nullptr : std::make_unique<Connection>();
    }

    std::vector<HidInterfaceInfo> interfaces;
    std::set<std::string> refused;
    std::vector<std::string> opened;
};

// The path is a name prefix, a slash and the tag InterfaceTag builds for these ids and number, so
// two prefixes give two distinct keyboards with equal ids; 0x0105 is the value the scan test reads
// back as releaseNumber.
HidInterfaceInfo Interface(std::string name, uint16_t vid, uint16_t pid, int number) {
    return {name + "/" + device::InterfaceTag(vid, pid, number), vid, pid, 0x0105, number, 0xFF00, 0};
}

struct ScanCase {
    const char* name;
    std::vector<HidInterfaceInfo> interfaces;
    std::set<std::string> refused;
    std::string expectedPath; // empty: nothing opened
};

TEST(ScanTest, OpensTheFirstMatchingConfigurationInterface) {
    const auto kbA0 = Interface("a", 0x3F51, 0x5A09, 0);
    const auto kbA1 = Interface("a", 0x3F51, 0x5A09, 1);
    const auto kbA2 = Interface("a", 0x3F51, 0x5A09, 2);
    const auto kbB2 = Interface("b", 0x3F51, 0x5A09, 2);
    // Same product id and interface 2 as the keyboards, but another vendor id, so only the vendor
    // id can make the list pass it over.
    const auto mouse = Interface("m", 0x1234, 0x5A09, 2);
    const ScanCase cases[] = {
        {"two keyboards: the first one found", {kbA2, kbB2}, {}, kbA2.path},
        {"interface 2 after the others", {mouse, kbA0, kbA1, kbA2}, {}, kbA2.path},
        {"only the typing and vendor interfaces", {kbA0, kbA1}, {}, ""},
        {"the first cannot be opened", {kbA2, kbB2}, {kbA2.path}, kbB2.path},
        {"none", {}, {}, ""},
    };
    // Each case gets a fresh transport, clock and list, so opened paths and list state never carry
    // over between cases.
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTransport transport;
        transport.interfaces = c.interfaces;
        transport.refused = c.refused;
        base::ManualClock clock;
        device::DeviceList list(transport, clock);
        list.AddFilter(0x3F51, 0x5A09, "vid_3f51&pid_5a09&mi_02");
        EXPECT_FALSE(list.IsOpen());
        // Rescan returns true only in the cases where an interface was expected to open.
        EXPECT_EQ(list.Rescan(), !c.expectedPath.empty());
        // The test expects IsOpen to be true after any Rescan, even one that opened nothing, so
        // IsOpen here does not mean a keyboard is attached.
        EXPECT_TRUE(list.IsOpen());
        // At most one interface is opened: with two matching keyboards only the first found is
        // counted.
        EXPECT_EQ(list.GetOpenedCount(), c.expectedPath.empty() ? 0u : 1u);
        // No info is expected for index 0 when nothing was opened, so these checks run only in the
        // cases that open something.
        if (auto info = list.GetOpenedInfo(0)) {
            EXPECT_EQ(info->path, c.expectedPath);
            EXPECT_EQ(info->index, 0);
            EXPECT_EQ(info->manufacturer, u"Maker");
            EXPECT_EQ(info->product.size(), 512u);
            EXPECT_EQ(info->releaseNumber, 0x0105);
        }
        // Nothing but matching configuration interfaces is ever opened.
        for (const std::string& path : transport.opened) {
            EXPECT_NE(path.find("mi_02"), std::string::npos) << path;
        }
        // A ManualClock only moves when something sleeps on it, so a time of 0 shows the scan did
        // not wait on the clock.
        EXPECT_EQ(clock.NowMs(), 0u);
    }
}

TEST(ScanTest, ConfiguredLetterCaseDecidesOnlyTheArrival) {
    // Ids configured in lower case: the scan (lower case) finds the keyboard, but the arrival
    // pattern keeps the configured case and is compared with upper-case names.
    struct {
        const char16_t* vid;
        const char16_t* pid;
        int arrivals;
    } const cases[] = {{u"3f51", u"5a09", 0}, {u"3F51", u"5A09", 1}};
    for (const auto& c : cases) {
        FakeTransport transport;
        transport.interfaces = {Interface("a", 0x3F51, 0x5A09, 2)};
        base::ManualClock clock;
        int arrivals = 0;
        // Only the first of the three callbacks is set; the test counts how many times it runs.
        device::DeviceConnection connection(transport, clock, {[&] { ++arrivals; }, {}, {}});
        // The ids are passed as text; both letter cases still let the scan connect, as IsConnected
        // shows.
        connection.SetUp(c.vid, c.pid);
        EXPECT_TRUE(connection.IsConnected());
        // The same lower-case device name is sent in both cases, so only the case of the
        // configured ids decides whether the arrival is counted.
        connection.OnDeviceChange(device::DeviceChange::Arrival, "/dev/hidraw4#vid_3f51&pid_5a09&mi_02");
        EXPECT_EQ(arrivals, c.arrivals);
    }
}

TEST(DeviceModelTest, ParsesHexadecimalLikeTheSystemReader) {
    struct {
        const char16_t* text;
        uint32_t value;
    } const cases[] = {
        {u"3F51", 0x3F51}, {u"3f51", 0x3F51}, {u"0x3F51", 0x3F51}, {u" 3F51 ", 0x3F51},
        {u"", 0},          {u"zz", 0},        {u"12g4", 0x12},     {u"FFFFFFFFFFFF", 0xFFFFFFFF}};
    // Case is ignored, a 0x prefix and surrounding spaces are skipped, parsing stops at the first
    // non-hex character ("12g4" gives 0x12), text without digits gives 0, and a value wider than
    // 32 bits is held at 0xFFFFFFFF.
    for (const auto& c : cases) {
        EXPECT_EQ(device::ParseHex(c.text), c.value);
    }
}

} // namespace

namespace {

// A connection whose first read blocks until the test releases it, and which logs when it is read
// and when it is closed.
class BlockingTransport : public device::HidTransport {
public:
    // State shared by the test thread, the worker's read and the connection's destructor, all
    // under the one mutex: inRead tells the test the read has begun, released lets it finish, and
    // log keeps the order of "read" and "closed".
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool inRead = false;
        bool released = false;
        std::vector<std::string> log;
    };
    class Connection : public device::HidConnection {
    public:
        // Only a reference is kept, so Shared must outlive every connection; in the test the
        // transport is declared before the list and so is destroyed after it.
        explicit Connection(Shared& shared) : m_shared(shared) {}
        // Destroying the connection is its close; logging it under the mutex puts it in a definite
        // order against the read.
        ~Connection() override {
            std::lock_guard lock(m_shared.mutex);
            m_shared.log.push_back("closed");
        }
        int Write(const uint8_t*, size_t length) override { return static_cast<int>(length); }
        // The read announces itself, then blocks until released; "read" is logged after waking, so
        // it marks the end of the read, not its start.
        int Read(uint8_t* buffer, size_t, int) override {
            std::unique_lock lock(m_shared.mutex);
            m_shared.inRead = true;
            m_shared.changed.notify_all();
            m_shared.changed.wait(lock, [&] { return m_shared.released; });
            m_shared.log.push_back("read");
            buffer[0] = 0xAA;
            return 64;
        }
        std::u16string GetManufacturerString() override { return {}; }
        std::u16string GetProductString() override { return {}; }

    private:
        Shared& m_shared;
    };

    std::vector<HidInterfaceInfo> Enumerate(uint16_t, uint16_t) override {
        return {Interface("a", 0x3F51, 0x5A09, 2)};
    }
    // Each open makes a new connection over the same shared state; a rescan that reopens adds a
    // later "closed" entry, which is why only the first two entries are checked.
    std::unique_ptr<device::HidConnection> Open(const std::string&) override {
        return std::make_unique<Connection>(shared);
    }

    Shared shared;
};

TEST(ScanTest, RescanWaitsForTheExchangeInProgress) {
    BlockingTransport transport;
    base::ManualClock clock;
    device::DeviceList list(transport, clock);
    list.AddFilter(0x3F51, 0x5A09, "vid_3f51&pid_5a09&mi_02");
    // This first rescan opens the interface the worker's exchange then uses.
    ASSERT_TRUE(list.Rescan());

    std::thread worker([&] {
        device::HidReport report;
        EXPECT_TRUE(list.SendReport(report, 0));
    });
    {
        // Waiting for inRead makes sure the rescan below starts while the read is still blocked.
        std::unique_lock lock(transport.shared.mutex);
        transport.shared.changed.wait(lock, [&] { return transport.shared.inRead; });
    }
    // The rescan of a removal, on another thread while the worker's read is under way.
    std::thread ui([&] { list.Rescan(); });
    // Give an unguarded rescan ample time to close the interface under the read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        // Releasing the read lets the worker's exchange finish, after which a waiting rescan may
        // close the interface.
        std::lock_guard lock(transport.shared.mutex);
        transport.shared.released = true;
        transport.shared.changed.notify_all();
    }
    worker.join();
    ui.join();
    std::lock_guard lock(transport.shared.mutex);
    // At least the read and one close; a reopening rescan may add more.
    ASSERT_GE(transport.shared.log.size(), 2u);
    // The read finished before the interface was closed, so the rescan waited for the exchange in
    // progress.
    EXPECT_EQ(transport.shared.log[0], "read");
    EXPECT_EQ(transport.shared.log[1], "closed");
}

} // namespace
