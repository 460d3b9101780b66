// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/sim/SimKeyboard.h"

#include "base/Clock.h"
#include "device/KeyPositionTable.h"
#include "model/KeyLayout.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <time.h>

namespace {

using device::HidReport;
using device::sim::SimFirmware;

// Fills marker, command, length and the 16-bit offset split into low and high bytes, then sets the
// checksum last so it covers them; a test that changes a field later must call SetChecksum again
// unless a bad checksum is the point.
HidReport Request(uint8_t command, uint8_t length = 0, uint16_t offset = 0) {
    HidReport report;
    report[HidReport::kMarker] = HidReport::kRequestMarker;
    report[HidReport::kCommand] = command;
    report[HidReport::kLength] = length;
    report[HidReport::kOffsetLow] = static_cast<uint8_t>(offset & 0xFF);
    report[HidReport::kOffsetHigh] = static_cast<uint8_t>(offset >> 8);
    report.SetChecksum();
    return report;
}

// Always passes the full report size; an empty result means the firmware ignored the request.
std::optional<SimFirmware::Reply> Handle(SimFirmware& firmware, const HidReport& report) {
    return firmware.HandleRequest(report.data(), HidReport::kSize);
}

// Every position is walked; a code of 0 marks an empty slot, and each filled slot must lead back
// to its own position, so both lookups share one table.
TEST(KeyPositionTableTest, OneTableInBothDirections) {
    int pairs = 0;
    for (int position = 0; position < device::kKeyPositionCount; ++position) {
        uint32_t code = device::PositionToKeyCode(position);
        if (code == 0) {
            continue;
        }
        ++pairs;
        EXPECT_EQ(device::KeyCodeToPosition(code), position);
    }
    // 109 filled positions of kKeyPositionCount.
    EXPECT_EQ(pairs, 109);
    EXPECT_EQ(device::KeyCodeToPosition(41), 0);   // Esc
    EXPECT_EQ(device::KeyCodeToPosition(255), 77); // Fn: column 12, row 5
    EXPECT_EQ(device::KeyCodeToPosition(212), 123);
    EXPECT_EQ(device::KeyCodeToPosition(50), -1); // non-US # has no position
    EXPECT_EQ(device::KeyCodeToPosition(100000), -1);
    // Empty slots and out-of-range positions such as -1 both give 0 rather than failing.
    EXPECT_EQ(device::PositionToKeyCode(126), 0u);
    EXPECT_EQ(device::PositionToKeyCode(127), 0u);
    EXPECT_EQ(device::PositionToKeyCode(128), 0u);
    EXPECT_EQ(device::PositionToKeyCode(-1), 0u);
    // Every key the layout offers must have a position, so nothing the layout lists is unplaceable
    // in the key table.
    for (const model::KeyEntry& key : model::KeyLayout()) {
        EXPECT_GE(device::KeyCodeToPosition(key.code), 0) << key.code;
    }
}

// Each case starts from a valid factory reset and spoils one thing; the firmware must neither
// reply nor act, which the unchanged reset counter shows.
TEST(SimFirmwareTest, IgnoresMalformedRequests) {
    const std::pair<const char*, std::function<void(HidReport&)>> cases[] = {
        {"bad checksum", [](HidReport& r) { r[HidReport::kChecksum] ^= 1; }},
        {"bad marker", [](HidReport& r) { r[HidReport::kMarker] = 0x54; }},
        {"report id", [](HidReport& r) { r[HidReport::kReportId] = 1; }},
        {"length above 56",
         [](HidReport& r) {
             // The checksum is recomputed so that only the length is wrong.
             r[HidReport::kLength] = 57;
             r.SetChecksum();
         }},
        {"unknown command", [](HidReport& r) { r[HidReport::kCommand] = 0x42; }},
    };
    for (const auto& [name, spoil] : cases) {
        SimFirmware firmware;
        HidReport report = Request(device::CmdFactoryReset);
        spoil(report);
        EXPECT_FALSE(Handle(firmware, report)) << name;
        EXPECT_EQ(firmware.factoryResets, 0) << name;
    }
    SimFirmware firmware;
    // A valid begin request is still ignored when the buffer given is 64 bytes rather than
    // HidReport::kSize.
    EXPECT_FALSE(firmware.HandleRequest(Request(device::CmdBegin).data(), 64));
}

TEST(SimFirmwareTest, RepliesRepeatTheHeaderAndCarryReads) {
    SimFirmware firmware;
    // 40 bytes from offset 728: 728 + 40 = 768, so the read ends exactly at the table's last byte.
    auto reply = Handle(firmware, Request(device::CmdReadKeys, 40, 728));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[0], 0xAA);
    EXPECT_EQ((*reply)[1], device::CmdReadKeys);
    EXPECT_EQ((*reply)[4], 40);
    EXPECT_EQ((*reply)[5], 728 & 0xFF);
    EXPECT_EQ((*reply)[6], 728 >> 8);
    // Reply data starts at byte 8, after the repeated header.
    EXPECT_EQ((*reply)[8], firmware.keys[728]);
    // Byte 63 lies past the 40 bytes asked for, and beyond the table too, yet it reads as 0.
    EXPECT_EQ((*reply)[63], 0); // past the end of the 768-byte table
}

TEST(SimFirmwareTest, DefaultKeyTableEncodesEachKeyAsItself) {
    auto table = SimFirmware::DefaultKeyTable();
    auto entry = [&](uint32_t code, int layer) {
        // Each position takes 6 bytes, 3 per layer: layer 0 first, then layer 1, the layer the
        // test pairs with Fn.
        const uint8_t* p = table.data() + 6 * device::KeyCodeToPosition(code) + 3 * layer;
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(entry(4, 0), (std::array<uint8_t, 3>{0x10, 0x00, 0x04}));   // A
    EXPECT_EQ(entry(230, 0), (std::array<uint8_t, 3>{0x10, 0x00, 0x40})); // right Alt: its modifier bit
    EXPECT_EQ(entry(62, 1), (std::array<uint8_t, 3>{0x30, 0xCD, 0x00}));  // Fn+F5: play/pause
    EXPECT_EQ(entry(62, 0), (std::array<uint8_t, 3>{0x10, 0x00, 62}));
    EXPECT_EQ(table[6 * 126], 0); // no key there
}

TEST(SimFirmwareTest, WritesStayInsideTheirTablesAndResetRestores) {
    SimFirmware firmware;
    // 3570 + 14 = 3584, so only the first 14 of the 56 bytes land in the macro table and the rest
    // are dropped.
    HidReport write = Request(device::CmdWriteMacros, 56, 3570); // 14 bytes fit, 42 would spill over
    // The whole report is filled with 0x5A first, then the header bytes are written over it, so
    // every data byte left is 0x5A.
    write.bytes.fill(0x5A);
    write[HidReport::kReportId] = 0;
    write[HidReport::kMarker] = 0x55;
    write[HidReport::kCommand] = device::CmdWriteMacros;
    write[HidReport::kLength] = 56;
    write[HidReport::kOffsetLow] = 3570 & 0xFF;
    write[HidReport::kOffsetHigh] = 3570 >> 8;
    write[8] = 0;
    write.SetChecksum();
    ASSERT_TRUE(Handle(firmware, write));
    // The last byte the table holds got the written value.
    EXPECT_EQ(firmware.macros[3583], 0x5A);
    // The byte just before the offset is untouched.
    EXPECT_EQ(firmware.macros[3569], 0x00);

    HidReport settings = Request(device::CmdWriteSettings, 32, 0);
    settings[HidReport::kData + 2] = 7;
    settings.SetChecksum();
    ASSERT_TRUE(Handle(firmware, settings));
    EXPECT_EQ(firmware.settings[2], 7);
    // The write covers bytes 0 to 31, so byte 0 takes the request's 0.
    EXPECT_EQ(firmware.settings[0], 0); // the host did not carry the keyboard's byte over

    ASSERT_TRUE(Handle(firmware, Request(device::CmdFactoryReset)));
    EXPECT_EQ(firmware.factoryResets, 1);
    EXPECT_EQ(firmware.macros[3583], 0);
    // The reset gives byte 0 back the value 0xA0 that the settings write had cleared, and empties
    // the macro byte written above.
    EXPECT_EQ(firmware.settings[0], 0xA0);
    // The key table is restored to its defaults as well.
    EXPECT_EQ(firmware.keys, firmware.defaultKeys);
}

TEST(SimKeyboardTest, EnumeratesThreeInterfacesOfItsIds) {
    base::ManualClock clock;
    device::sim::SimKeyboard keyboard(clock, 0x3F51, 0x5A09);
    auto interfaces = keyboard.Enumerate();
    ASSERT_EQ(interfaces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(interfaces[i].interfaceNumber, i);
        EXPECT_NE(interfaces[i].path.find(device::InterfaceTag(0x3F51, 0x5A09, i)), std::string::npos);
    }
    EXPECT_EQ(interfaces[1].usagePage, 0xFF00);
    EXPECT_EQ(interfaces[1].usage, 0);
    // Other ids enumerate nothing.
    EXPECT_TRUE(keyboard.Enumerate(0x1111, 0x2222).empty());
    // A path that was never enumerated cannot be opened.
    EXPECT_FALSE(keyboard.Open("sim:keyboard/other"));
    // After Unplug, enumeration is empty and even a path obtained before cannot be opened.
    keyboard.Unplug();
    EXPECT_TRUE(keyboard.Enumerate().empty());
    EXPECT_FALSE(keyboard.Open(interfaces[2].path));
}

// Seconds on CLOCK_MONOTONIC, the clock the transcript's times are compared with; each logged time
// must lie between a reading taken before and one taken after the writes.
double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Each line: the 65 bytes, then the real monotonic time of arrival; a keyboard that keeps no
// record in memory (the program's) still writes every report to the transcript.
TEST(SimKeyboardTest, WritesEachReceivedReportToTheTranscriptWithItsTime) {
    // The process id in the name keeps parallel runs apart; removing the file first keeps leftover
    // lines out of the count.
    auto file = std::filesystem::temp_directory_path() / ("quillon-transcript-" + std::to_string(getpid()));
    std::filesystem::remove(file);
    // Set before the keyboard is built and cleared only after it has been destroyed.
    setenv("QUILLON_SIM_TRANSCRIPT", file.c_str(), 1);
    const double before = MonotonicSeconds();
    {
        base::ManualClock clock;
        device::sim::SimKeyboard keyboard(clock, 0x3F51, 0x5A09);
        // A limit of 0 keeps no reports in memory, as the check below shows, while the transcript
        // still receives both.
        keyboard.SetRecordLimit(0);
        auto connection = keyboard.Open(keyboard.Enumerate()[2].path);
        HidReport report = Request(device::CmdBegin);
        connection->Write(report.data(), HidReport::kSize);
        report = Request(device::CmdReadSettings, 32);
        connection->Write(report.data(), HidReport::kSize);
        EXPECT_TRUE(keyboard.GetReceivedReports().empty());
    }
    // The keyboard was destroyed at the end of the block above, before this reading and before the
    // file is opened.
    const double after = MonotonicSeconds();
    unsetenv("QUILLON_SIM_TRANSCRIPT");
    std::ifstream in(file);
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    // Exactly two lines, one per report written.
    EXPECT_FALSE(std::getline(in, third));
    // Each byte is written as two hex digits and a space, the report id first.
    EXPECT_EQ(first.substr(0, 15), "00 55 01 00 00 ");
    EXPECT_EQ(second.substr(0, 18), "00 55 05 00 20 20 ");
    for (const std::string& line : {first, second}) {
        // 65 bytes of 3 characters each take 195 characters, so "t=" starts at 195 and the time
        // follows it.
        ASSERT_GT(line.size(), 65u * 3 + 2) << line;
        EXPECT_EQ(line.substr(65 * 3, 2), "t=") << line;
        const double time = std::stod(line.substr(65 * 3 + 2));
        // 1e-6 leaves room for the rounding of the printed time.
        EXPECT_GE(time, before - 1e-6);
        EXPECT_LE(time, after + 1e-6);
    }
    std::filesystem::remove(file);
}

TEST(SimKeyboardTest, RecordLimitKeepsTheLatestReports) {
    base::ManualClock clock;
    device::sim::SimKeyboard keyboard(clock, 0x3F51, 0x5A09);
    auto connection = keyboard.Open(keyboard.Enumerate()[2].path);
    // Set after Open and before the three writes of lengths 1, 2 and 3, so only the two latest are
    // kept.
    keyboard.SetRecordLimit(2);
    for (uint8_t length : {1, 2, 3}) {
        HidReport report = Request(device::CmdReadSettings, length);
        connection->Write(report.data(), HidReport::kSize);
    }
    auto received = keyboard.GetReceivedReports();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0][HidReport::kLength], 2);
    EXPECT_EQ(received[1][HidReport::kLength], 3);
    // Lowering the limit drops the oldest of the reports already kept, leaving only the length-3
    // report.
    keyboard.SetRecordLimit(1);
    received = keyboard.GetReceivedReports();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0][HidReport::kLength], 3);
}

} // namespace
