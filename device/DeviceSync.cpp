// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceSync.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "device/DeviceList.h"
#include "device/KeyPositionTable.h"
#include "model/KeyFunctions.h"
#include "store/ProfileStore.h"

#include <algorithm>
#include <string>

namespace device {

namespace {

// Every procedure talks to the one opened interface.
constexpr int kInterface = 0;
// The keyboard needs a moment between the chunks of a read during the synchronisation.
constexpr uint32_t kReadPauseMs = 8;
constexpr uint32_t kFactoryResetWaitMs = 2500;
// Long waits are cut into slices so that a stop request ends them early.
constexpr uint32_t kSleepSliceMs = 50;

constexpr int kCustomLightId = 0; // key colours of the custom light mode

bool IsEntryEqual(const KeyTable& a, const KeyTable& b, size_t offset) {
    return std::equal(a.begin() + offset, a.begin() + offset + 3, b.begin() + offset);
}

} // namespace

DeviceSync::DeviceSync(DeviceList& list, store::ProfileStore& store, base::Clock& clock, PageRefresher& pages)
    : m_list(list), m_store(store), m_clock(clock), m_pages(pages) {}

bool DeviceSync::Send(HidReport report) {
    return !m_stopRequested && m_list.SendReport(report, kInterface);
}

bool DeviceSync::Query(HidReport& report) {
    return !m_stopRequested && m_list.QueryReport(report, kInterface, &m_stopRequested);
}

bool DeviceSync::SendFast(HidReport report) {
    return !m_stopRequested && m_list.SendReportFast(report, kInterface);
}

bool DeviceSync::Begin() {
    return Send(BuildBegin());
}

void DeviceSync::End(bool begun) {
    HidReport end = BuildEnd();
    if (!m_stopRequested && m_list.SendReport(end, kInterface)) {
        return;
    }
    // Stopping: one fast exchange, so the stop is not held up by the retry ladder.
    if (begun && m_stopRequested) {
        end = BuildEnd();
        m_list.SendReportFast(end, kInterface);
    }
}

void DeviceSync::WaitMs(uint32_t milliseconds) {
    while (milliseconds > 0 && !m_stopRequested) {
        const uint32_t slice = std::min(milliseconds, kSleepSliceMs);
        m_clock.SleepMs(slice);
        milliseconds -= slice;
    }
}

bool DeviceSync::SendBlock(uint8_t command, std::span<const uint8_t> block) {
    bool all = true;
    const size_t chunks = BlockChunkCount(block.size());
    for (size_t i = 0; i < chunks; ++i) {
        all = Send(BuildBlockChunk(i, command, block.size(), block)) && all;
    }
    return all;
}

bool DeviceSync::ReadTable(uint8_t command, KeyTable& table, uint32_t pauseMs) {
    bool complete = true;
    const size_t chunks = BlockChunkCount(table.size());
    for (size_t i = 0; i < chunks; ++i) {
        HidReport report = BuildBlockChunk(i, command, table.size());
        // A reply to another chunk (a late one) is no answer to this one.
        if (Query(report) && IsChunkReply(report, command, i)) {
            CopyChunkReply(report, i, table);
        } else {
            complete = false;
        }
        WaitMs(pauseMs);
    }
    return complete;
}

bool DeviceSync::IsSettingOn(const char16_t* key) {
    std::u16string value;
    return m_store.GetConfigValue(key, value) && value == u"1";
}

bool DeviceSync::FullSynchronisation() {
    m_pages.FillProfileList();
    // Taken before the read, although only the worker's own key-table writes change it.
    const int held = m_store.GetDeviceProfile();
    const bool read = ReadKeyTables(held);
    m_pages.RefreshKeyPage();
    m_pages.RefreshMacroList();
    m_pages.RefreshLightModes();
    m_pages.RefreshGameModeBoxes(IsSettingOn(u"disable_win"), IsSettingOn(u"disable_alttab"),
                                 IsSettingOn(u"disable_altf4"));
    return read;
}

bool DeviceSync::ReadKeyTables(int profile) {
    const bool begun = Begin();
    KeyTable current{};
    KeyTable defaults{};
    const bool currentWhole = ReadTable(CmdReadKeys, current, kReadPauseMs);
    const bool defaultsWhole = ReadTable(CmdReadDefaultKeys, defaults, 0);
    // Comparing against a table with holes would take every missing entry for a default one and
    // delete the user's key functions, so an incomplete read changes nothing.
    const bool whole = currentWhole && defaultsWhole;
    if (whole) {
        m_store.SetKeyTable(current);
        // Without a record (a new database, or one just reset) nothing is known of what the
        // keyboard holds, so nothing may be taken from its table.
        if (profile > 0) {
            Reconcile(profile, current, defaults);
        }
    } else {
        base::LogWarning("device", "the key tables could not be read whole; stored key functions kept");
    }
    End(begun);
    return whole;
}

void DeviceSync::Reconcile(int profile, const KeyTable& current, const KeyTable& defaults) {
    const std::vector<int> macroIds = SentMacroIds();
    std::vector<store::KeyAssignment> stored;
    m_store.ListProfileKeyAssignments(profile, stored);
    std::vector<store::KeyAssignment> forgotten;
    for (const store::KeyAssignment& assignment : stored) {
        const int position = KeyCodeToPosition(static_cast<uint32_t>(assignment.key_code));
        if (position < 0 || (assignment.fn_layer != 0 && assignment.fn_layer != 1)) {
            continue;
        }
        // A function the key-table write cannot encode (a macro that did not fit the keyboard's
        // macro area, say) was never given to the keyboard, so its default entry there says
        // nothing about it.
        std::array<uint8_t, 3> entry{};
        if (!model::EncodeKeyEntry({assignment.macro_type, assignment.macro_value, assignment.macro_value2},
                                   entry, macroIds)) {
            continue;
        }
        if (!IsEntryEqual(current, defaults, static_cast<size_t>(6 * position + 3 * assignment.fn_layer))) {
            continue;
        }
        // The keyboard does not hold this function (its entry is the default): forget it.
        forgotten.push_back(assignment);
    }
    if (!forgotten.empty() && !m_store.DeleteKeyAssignments(forgotten)) {
        base::LogWarning("device", "the key functions the keyboard does not hold could not be deleted");
    }
}

std::vector<int> DeviceSync::SentMacroIds() {
    const std::vector<MacroWithSteps> macros = LoadMacros();
    const MacroArea area = BuildMacroArea(macros, model::VirtualKeyToKeyCode);
    std::vector<int> ids;
    for (int i = 0; i < area.sentMacroCount; ++i) {
        ids.push_back(macros[static_cast<size_t>(i)].macroId);
    }
    return ids;
}

bool DeviceSync::WriteKeyTable() {
    // The profile is taken once: a switch during the write queues a write of its own.
    const int profile = m_store.GetCurrentProfileId();
    const bool begun = Begin();
    store::ProfileStore::KeyTable cache = m_store.GetKeyTable();
    if (cache[0] == 0 && cache[1] == 0 && cache[2] == 0) {
        // Never read: every key we do not set is written back as the keyboard holds it, so we
        // need its table first. Without it, writing would wipe the keys we do not set.
        if (!ReadTable(CmdReadKeys, cache, 0)) {
            base::LogWarning("device", "the key table could not be read; nothing written");
            End(begun);
            return false;
        }
        m_store.SetKeyTable(cache);
    }

    // Keys of macros that did not fit the keyboard's macro area must not name a slot it does
    // not hold; the encoder leaves the entries of unknown macros as they were.
    const std::vector<int> macroIds = SentMacroIds();

    KeyTable work = cache;
    // Keys of macros the keyboard does not hold (deleted, or left out of its macro area): the
    // table as last read may still point them at a macro slot, which now plays another macro.
    std::vector<std::pair<int, int>> withoutMacro; // position, layer
    for (int layer = 0; layer <= 1; ++layer) {
        std::vector<store::KeyAssignment> assignments;
        m_store.ListKeyAssignments(profile, layer, assignments);
        for (const store::KeyAssignment& assignment : assignments) {
            const int position = KeyCodeToPosition(static_cast<uint32_t>(assignment.key_code));
            if (assignment.macro_type == 0 || position < 0) {
                continue;
            }
            if (!model::EncodeKeyEntry(
                    {assignment.macro_type, assignment.macro_value, assignment.macro_value2},
                    KeyTableEntry(work, position, layer), macroIds) &&
                assignment.macro_type == model::kFunctionMacro) {
                withoutMacro.emplace_back(position, layer);
            }
        }
    }
    if (!withoutMacro.empty()) {
        // Such keys get the keyboard's default entry.
        KeyTable defaults{};
        if (ReadTable(CmdReadDefaultKeys, defaults, 0)) {
            for (const auto& [position, layer] : withoutMacro) {
                const auto from = KeyTableEntry(defaults, position, layer);
                std::copy(from.begin(), from.end(), KeyTableEntry(work, position, layer).begin());
            }
        } else {
            base::LogWarning("device",
                             "the default key table could not be read; keys of missing macros kept");
        }
    }
    const bool sent = SendBlock(CmdWriteKeys, work);
    End(begun);
    // Only a whole write changes what the keyboard holds as far as the next reconcile goes; after
    // a partial one the profile it held before is still the safer one to compare with.
    if (sent && m_store.GetDeviceProfile() != profile) {
        m_store.SetDeviceProfile(profile);
    }
    return sent;
}

std::vector<MacroWithSteps> DeviceSync::LoadMacros() {
    std::vector<store::Macro> macros;
    m_store.ListMacros(macros);
    std::vector<MacroWithSteps> result(macros.size());
    for (size_t i = 0; i < macros.size(); ++i) {
        result[i].macroId = macros[i].macro_id;
        m_store.ListMacroSteps(macros[i].macro_id, result[i].steps);
    }
    return result;
}

MacroArea DeviceSync::WriteMacros() {
    const bool begun = Begin();
    MacroArea area = BuildMacroArea(LoadMacros(), model::VirtualKeyToKeyCode);
    if (!area.IsComplete()) {
        base::LogWarning("device", "the keyboard's macro area cannot hold every macro; " +
                                       std::to_string(area.sentMacroCount) + " of " +
                                       std::to_string(area.macroCount) + " sent");
    }
    SendBlock(CmdWriteMacros, area.bytes);
    End(begun);
    {
        std::lock_guard lock(m_summaryMutex);
        m_lastMacroWrite = area;
        m_lastMacroWrite.bytes.clear();
    }
    return area;
}

MacroArea DeviceSync::GetLastMacroWrite() const {
    std::lock_guard lock(m_summaryMutex);
    return m_lastMacroWrite;
}

bool DeviceSync::WriteSettingsBlock() {
    const int mode = m_store.GetCurrentLightModeId();
    store::LightSetting light;
    const bool hasLight = m_store.GetLightSetting(mode, light);
    const uint8_t gameBits = GameModeBits(IsSettingOn(u"disable_win"), IsSettingOn(u"disable_alttab"),
                                          IsSettingOn(u"disable_altf4"));

    const bool begun = Begin();
    HidReport reply = BuildSettingsRead();
    bool written = false;
    if (Query(reply) && IsSettingsReply(reply)) {
        SettingsBlockFields fields;
        if (hasLight) {
            fields = SettingsFromLight(mode, light, gameBits);
        } else {
            // No stored setting for the mode: keep the keyboard's light fields (reply data
            // offsets 3 to 10) and change only the mode and the game-mode bits.
            const uint8_t* block = reply.data() + HidReport::kReplyData;
            fields = {static_cast<uint8_t>(mode),
                      block[3],
                      block[4],
                      block[5],
                      block[6],
                      block[7],
                      static_cast<uint32_t>(block[8] | block[9] << 8 | block[10] << 16),
                      gameBits};
        }
        written = Send(BuildSettingsWrite(reply, fields));
    } else {
        base::LogWarning("device", "the settings block could not be read; nothing written");
    }
    End(begun);
    return written;
}

bool DeviceSync::WriteKeyColors() {
    std::vector<store::KeyColor> stored;
    m_store.ListKeyColors(kCustomLightId, stored);
    std::vector<KeyColorValue> colors;
    colors.reserve(stored.size());
    for (const store::KeyColor& color : stored) {
        colors.push_back({static_cast<uint32_t>(color.key_code), static_cast<uint32_t>(color.key_rgb)});
    }
    const KeyColorTable table = BuildKeyColorTable(colors);

    const bool begun = Begin();
    const bool sent = SendBlock(CmdWriteColors, table);
    End(begun);
    return sent;
}

void DeviceSync::FactoryReset() {
    Send(BuildFactoryReset());
    // Whatever the cache held is gone from the keyboard. Should the read below fail, the next
    // key-table write must read the reset table first rather than write the old entries back.
    m_store.SetKeyTable({});
    WaitMs(kFactoryResetWaitMs);
    FullSynchronisation();
}

bool DeviceSync::SendMusicFrame(MusicFrameSource& source) {
    const MusicFrame frame = source.NextFrame();
    if (!frame.anyColorAboveOne) {
        return false;
    }
    const KeyColorTable table = BuildKeyColorTable(frame.colors);
    const bool begun = SendFast(BuildBegin());
    const size_t chunks = BlockChunkCount(table.size());
    for (size_t i = 0; i < chunks; ++i) {
        if (!SendFast(BuildBlockChunk(i, CmdStreamColors, table.size(), table))) {
            // A chunk the keyboard refused ends the frame as it is; a stop still closes it.
            if (begun && m_stopRequested) {
                End(begun);
            }
            return false;
        }
    }
    SendFast(BuildEnd());
    return true;
}

} // namespace device
