// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SimControlChannel.h"

#include "base/Clock.h"
#include "device/sim/SimKeyboard.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(SimControlChannelTest, LinesDriveTheKeyboard) {
    base::ManualClock clock;
    device::sim::SimKeyboard keyboard(clock, 0x3F51, 0x5A09);
    std::vector<std::string> changes;
    keyboard.SetDeviceChangeCallback([&](device::DeviceChange change, const std::string&) {
        changes.push_back(change == device::DeviceChange::Arrival ? "arrival" : "removal");
    });
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quillon-control-" + std::to_string(getpid()))).string();
    // The process id keeps parallel runs apart, and removing what a previous run left lets Open
    // start from nothing at that path.
    std::filesystem::remove(path);
    app::SimControlChannel channel(keyboard);
    ASSERT_TRUE(channel.Open(path));

    // A writer that comes and goes, with a command split across two writes and junk between.
    const int writer = open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    // The first write ends mid-command with "ev", so the channel has to keep that partial line
    // until the second write completes it as "event 0x60 9"; the junk line in between must not
    // stop the lines after it.
    const std::string first = "unplug\nbogus 1\nevent 0x50 7\nev";
    ASSERT_EQ(write(writer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    channel.OnReadable();
    EXPECT_EQ(changes, std::vector<std::string>(3, "removal")); // one per interface
    const std::string second = "ent 0x60 9\nplug\nsilent on\n";
    ASSERT_EQ(write(writer, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    close(writer);
    channel.OnReadable();
    // Plugging back in adds three arrivals, one per interface, for six changes in all.
    EXPECT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes.back(), "arrival");

    // Both event lines come out as reports on this interface, in the order they were written: byte
    // 0 is 0x02, then the kind, then the id.
    std::unique_ptr<device::HidConnection> vendor = keyboard.Open(keyboard.Enumerate()[1].path);
    uint8_t report[32] = {};
    for (const auto& [kind, id] : {std::pair{0x50, 7}, std::pair{0x60, 9}}) {
        ASSERT_EQ(vendor->Read(report, sizeof report, 0), 32);
        EXPECT_EQ(report[0], 0x02);
        EXPECT_EQ(report[1], kind);
        EXPECT_EQ(report[2], id);
    }
    EXPECT_EQ(vendor->Read(report, sizeof report, 0), 0);

    // Each malformed line is refused; 300 does not fit the report's id byte.
    for (std::string_view bad : {"event 0x70 1", "event 0x50 300", "silent maybe", "delay -1", "plug now"}) {
        EXPECT_FALSE(channel.Execute(bad)) << bad;
    }
    // Refused lines leave no report behind.
    EXPECT_EQ(vendor->Read(report, sizeof report, 0), 0);
    std::filesystem::remove(path);
}

} // namespace
