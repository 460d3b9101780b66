// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"
#include "device/DeviceList.h"
#include "device/sim/SimKeyboard.h"
#include "tests/device/TriggerClock.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace {

using device::HidReport;
using device::sim::SimKeyboard;

constexpr uint16_t kVid = 0x3F51;
constexpr uint16_t kPid = 0x5A09;

// Splits the offset into a low and a high byte, so 0x0038 gives 0x38 and 0x00; the checksum is
// left at zero here.
HidReport Request(uint8_t command, uint8_t length = 0, uint16_t offset = 0) {
    HidReport report;
    report[HidReport::kMarker] = HidReport::kRequestMarker;
    report[HidReport::kCommand] = command;
    report[HidReport::kLength] = length;
    report[HidReport::kOffsetLow] = static_cast<uint8_t>(offset & 0xFF);
    report[HidReport::kOffsetHigh] = static_cast<uint8_t>(offset >> 8);
    return report;
}

// A simulated keyboard on a manual clock, connected through the device list.
class ExchangeTest : public testing::Test {
protected:
    // Registers the filter and opens the keyboard, then starts each test with an empty record of
    // received reports.
    ExchangeTest() {
        list.AddFilter(kVid, kPid, "vid_3f51&pid_5a09&mi_02");
        EXPECT_TRUE(list.Rescan());
        keyboard.ClearReceived();
    }
    uint64_t Elapsed() const { return clock.NowMs() - start; }

    // Fields are built in declaration order, so start reads the clock only after it exists, and
    // the keyboard and list, which both take the clock, come after it.
    synctest::TriggerClock clock{1000};
    uint64_t start = clock.NowMs();
    SimKeyboard keyboard{clock, kVid, kPid};
    device::DeviceList list{keyboard, clock};
};

TEST(HidReportTest, ChecksumCoversLengthOffsetAndData) {
    HidReport report = Request(device::CmdReadKeys, 0x38, 0x0038);
    report[HidReport::kReportId] = 0x12; // positions 0 to 3 are not covered
    // Length 0x38 plus the offset's low byte 0x38 gives 0x70; the high offset byte is zero and the
    // report id is not added.
    EXPECT_EQ(report.ComputeChecksum(), 0x70);
    report[64] = 0x95;
    EXPECT_EQ(report.ComputeChecksum(), 0x05); // 0x70 + 0x95 modulo 256
}

// One retry scenario: the expected return, writes and reads the keyboard saw, milliseconds spent,
// and the first buffer byte afterwards.
struct LadderCase {
    const char* name;
    std::function<void(SimKeyboard&)> arrange;
    bool result;
    int writes;
    int reads;
    uint64_t elapsedMs;
    uint8_t firstByte; // of the buffer afterwards
};

TEST_F(ExchangeTest, SendReportFollowsTheLadder) {
    const LadderCase cases[] = {
        // Acknowledged at once: 10 ms before the write, 2 ms before the read.
        {"immediate", [](SimKeyboard&) {}, true, 1, 1, 12, 0xAA},
        // The first read times out (12 + 100), the second takes the reply due at 10 + 150.
        {"after 150 ms", [](SimKeyboard& k) { k.SetReplyDelay(150); }, true, 1, 2, 160, 0xAA},
        // Three writes and four reads: 10 + 2 + 100 + 2 + 100 + 2 x (5 + 5 + 100).
        {"silent", [](SimKeyboard& k) { k.SetSilent(true); }, false, 3, 4, 434, 0x00},
        // Every reply refuses; the buffer holds the last one.
        {"refusing", [](SimKeyboard& k) { k.SetRefusing(true); }, false, 3, 4, 12 + 2 + 100 + 2 * 10, 0x00},
        // The first reply is lost; the first rewrite is answered.
        {"first reply dropped", [](SimKeyboard& k) { k.DropReply(1); }, true, 2, 3,
         10 + 2 + 100 + 2 + 100 + 10, 0xAA},
    };
    // All cases share one fixture, so each resets the keyboard's delay, silence and refusal and
    // restarts the elapsed time before arranging its own state.
    for (const LadderCase& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.SetReplyDelay(0);
        keyboard.SetSilent(false);
        keyboard.SetRefusing(false);
        c.arrange(keyboard);
        keyboard.ClearReceived();
        start = clock.NowMs();

        HidReport report = Request(device::CmdBegin);
        EXPECT_EQ(list.SendReport(report, 0), c.result);
        EXPECT_EQ(keyboard.GetWriteCount(), c.writes);
        EXPECT_EQ(keyboard.GetReadCount(), c.reads);
        EXPECT_EQ(Elapsed(), c.elapsedMs);
        // 0xAA means a reply was copied into the buffer; 0x00 means it was not.
        EXPECT_EQ(report[0], c.firstByte);
        auto received = keyboard.GetReceivedReports();
        ASSERT_FALSE(received.empty());
        // A begin request has zero length, offset and data, so its sum is zero.
        EXPECT_EQ(received.front()[HidReport::kChecksum], 0); // a begin request sums to 0
        EXPECT_EQ(received.front()[HidReport::kCommand], device::CmdBegin);
    }
}

// After a failed send, the buffer holds the request with its checksum filled in, so SendReport
// sets the checksum in place.
TEST_F(ExchangeTest, UnansweredRequestStaysInTheBuffer) {
    keyboard.SetSilent(true);
    HidReport report = Request(device::CmdWriteKeys, 56, 112);
    report[HidReport::kData] = 0x10;
    HidReport sent = report;
    sent.SetChecksum();
    EXPECT_FALSE(list.SendReport(report, 0));
    EXPECT_EQ(report.bytes, sent.bytes);
}

TEST_F(ExchangeTest, ReplyReplacesPositionsZeroTo63Only) {
    keyboard.SetSilent(true);
    keyboard.QueueReply({0xAA, 0x01, 0x02}); // short: the rest of the buffer must not keep the request
    HidReport report = Request(device::CmdBegin);
    report[30] = 0x77;
    report[64] = 0x99;
    // A queued reply is still read while the keyboard is silent.
    EXPECT_TRUE(list.SendReport(report, 0));
    EXPECT_EQ(report[1], 0x01);
    EXPECT_EQ(report[2], 0x02);
    EXPECT_EQ(report[30], 0x00);
    EXPECT_EQ(report[64], 0x99);
}

// Index 1 names no open interface and -1 is out of range, so both fail; after CloseAll even index
// 0 fails. None of them writes, waits or changes the buffer.
TEST_F(ExchangeTest, NoInterfaceFailsAtOnceLeavingTheBuffer) {
    HidReport report = Request(device::CmdBegin);
    const HidReport before = report;
    EXPECT_FALSE(list.SendReport(report, 1));
    EXPECT_FALSE(list.QueryReport(report, -1));
    list.CloseAll();
    EXPECT_FALSE(list.SendReportFast(report, 0));
    EXPECT_EQ(report.bytes, before.bytes);
    EXPECT_EQ(Elapsed(), 0u);
    EXPECT_EQ(keyboard.GetWriteCount(), 0);
}

TEST_F(ExchangeTest, PulledOutKeyboardFailsAfterOneRetry) {
    keyboard.Unplug();
    HidReport report = Request(device::CmdBegin);
    EXPECT_FALSE(list.SendReport(report, 0));
    EXPECT_EQ(Elapsed(), 20u);
}

// A fast send reads only once, after 4 ms, so a 30 ms reply misses it and stays queued.
TEST_F(ExchangeTest, QueryDrainsAStaleReply) {
    // A late answer of an earlier fast send is still queued when the query starts.
    keyboard.SetReplyDelay(30);
    HidReport frame = Request(device::CmdStreamColors, 56, 0);
    EXPECT_FALSE(list.SendReportFast(frame, 0));
    keyboard.SetReplyDelay(0);

    HidReport query = Request(device::CmdReadSettings, 32, 0);
    EXPECT_TRUE(list.QueryReport(query, 0));
    // The echoed command is the query's own, so the stale stream-colours reply was drained and not
    // taken as the answer.
    EXPECT_EQ(query[1], device::CmdReadSettings);
    auto settings = keyboard.GetFirmware().settings;
    for (size_t i = 0; i < settings.size(); ++i) {
        EXPECT_EQ(query[HidReport::kReplyData + i], settings[i]) << i;
    }
}

// The drain has a bound, so the query gives up rather than reading the thousand queued replies.
TEST_F(ExchangeTest, QueryEndsAgainstAKeyboardThatNeverStopsSending) {
    for (int i = 0; i < 1000; ++i) {
        keyboard.QueueReply({0x00, 0x01});
    }
    HidReport query = Request(device::CmdReadSettings, 32, 0);
    EXPECT_FALSE(list.QueryReport(query, 0));
}

TEST_F(ExchangeTest, StopRequestEndsTheDrainWithoutWriting) {
    // A report every 40 ms would hold the drain for 64 reads, almost four seconds.
    for (int i = 1; i <= 200; ++i) {
        keyboard.QueueReply({0x11}, 40u * static_cast<uint32_t>(i));
    }
    std::atomic<bool> stop{false};
    clock.At(start + 200, [&] { stop = true; });
    HidReport query = Request(device::CmdReadSettings, 32, 0);
    EXPECT_FALSE(list.QueryReport(query, 0, &stop));
    // Nothing is written, so the request is only sent once the drain has finished.
    EXPECT_EQ(keyboard.GetWriteCount(), 0);
    EXPECT_LE(Elapsed(), 200u + 50 + 10); // the read under way and its pause
}

TEST_F(ExchangeTest, FastSendWritesOnceAndReadsOnce) {
    HidReport frame = Request(device::CmdStreamColors, 56, 0);
    EXPECT_TRUE(list.SendReportFast(frame, 0));
    EXPECT_EQ(keyboard.GetWriteCount(), 1);
    EXPECT_EQ(keyboard.GetReadCount(), 1);
    // One write and one read take 4 ms; a silent keyboard adds 14 ms and fails without retrying.
    EXPECT_EQ(Elapsed(), 4u);

    keyboard.SetSilent(true);
    frame = Request(device::CmdStreamColors, 56, 0);
    EXPECT_FALSE(list.SendReportFast(frame, 0));
    EXPECT_EQ(Elapsed(), 4u + 14u);
}

TEST_F(ExchangeTest, KeyTableRoundTripsInFourteenChunks) {
    std::array<uint8_t, 784> table{};
    for (int chunk = 0; chunk < 14; ++chunk) {
        // 13 chunks of 56 plus a last one of 40 give the 784-byte table.
        uint8_t length = chunk == 13 ? 40 : 56;
        HidReport query = Request(device::CmdReadDefaultKeys, length, static_cast<uint16_t>(56 * chunk));
        ASSERT_TRUE(list.QueryReport(query, 0));
        // The last chunk also copies 56 bytes, ending exactly at 728 + 56 = 784.
        std::copy_n(query.data() + HidReport::kReplyData, 56, table.begin() + 56 * chunk);
    }
    auto defaults = keyboard.GetFirmware().defaultKeys;
    EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), table.begin()));

    // Entries are six bytes apiece, so position 9 starts at byte 54 and the three written bytes
    // land at 54 to 56.
    HidReport write = Request(device::CmdWriteKeys, 3, 6 * 9); // position 9 is the key A
    write[HidReport::kData] = 0x10;
    write[HidReport::kData + 1] = 0x01;
    write[HidReport::kData + 2] = 0x04;
    ASSERT_TRUE(list.SendReport(write, 0));
    auto keys = keyboard.GetFirmware().keys;
    EXPECT_EQ(keys[54], 0x10);
    EXPECT_EQ(keys[55], 0x01);
    EXPECT_EQ(keys[56], 0x04);
}

} // namespace
