// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroRecorder.h"

#include "macro/MacroKeyNames.h"

#include <algorithm>

namespace macro {

namespace {

// Scan codes of the numeric keypad's digit and point keys (set 1), and the keypad digit each one
// is recorded as.
struct KeypadKey {
    int scanCode;
    int code;
};
constexpr KeypadKey kKeypad[] = {{71, 103}, {72, 104}, {73, 105}, {75, 100}, {76, 101}, {77, 102},
                                 {79, 97},  {80, 98},  {81, 99},  {82, 96},  {83, 110}};

constexpr int kScanEnter = 28;
constexpr int kKeypadEnter = 108;

} // namespace

int NormaliseRecordedKey(const RecorderKey& key) {
    const int plain = key.down ? 0 : kKeyFlagUp;
    if (key.flags == plain) {
        for (const KeypadKey& keypad : kKeypad) {
            if (keypad.scanCode == key.scanCode) {
                return keypad.code;
            }
        }
    }
    if (key.flags == (plain | kKeyFlagExtended) && key.scanCode == kScanEnter) {
        return kKeypadEnter;
    }
    return key.vkCode;
}

bool MacroRecorder::Start(int freeSpace) {
    if (freeSpace < kMinFreeSpace) {
        return false;
    }
    m_freeSpace = freeSpace;
    m_steps.clear();
    // A key held at the last stop was released by that stop's steps; nothing carries over.
    m_held.clear();
    m_hasPrevious = false;
    m_previousEventMs = 0;
    m_recording = true;
    return true;
}

KeyOutcome MacroRecorder::OnKey(const RecorderKey& key) {
    if (!m_recording) {
        return KeyOutcome::NotRecording;
    }
    const int normalised = NormaliseRecordedKey(key);
    if (normalised == 0) {
        return KeyOutcome::Consumed;
    }
    const RecordedKeyName named = NameRecordedKey(normalised);
    const int code = named.code;
    auto held = std::find(m_held.begin(), m_held.end(), code);
    if (key.down) {
        if (held != m_held.end()) {
            return KeyOutcome::Consumed; // auto-repeat: one press however long it is held
        }
        // A press needs room for itself and for the release the stop will add.
        if (int(m_steps.size() + m_held.size()) + 2 > m_freeSpace) {
            return KeyOutcome::SpaceUsedUp;
        }
        m_held.push_back(code);
        Append(kStepKeyDown, code, named.name);
    } else {
        if (held != m_held.end()) {
            m_held.erase(held);
        }
        // A release of a key pressed before the recording began is recorded too; it only needs
        // its own room.
        else if (int(m_steps.size() + m_held.size()) + 1 > m_freeSpace) {
            return KeyOutcome::SpaceUsedUp;
        }
        Append(kStepKeyUp, code, named.name);
    }
    return IsFull() ? KeyOutcome::SpaceUsedUp : KeyOutcome::Recorded;
}

std::vector<RecordedStep> MacroRecorder::Stop() {
    if (m_recording) {
        for (int code : m_held) {
            Append(kStepKeyUp, code, NameRecordedKey(code).name);
        }
        m_held.clear();
    }
    m_recording = false;
    m_hasPrevious = false;
    m_previousEventMs = 0;
    return m_steps;
}

void MacroRecorder::Append(int type, int code, const std::u16string& name) {
    const uint64_t now = m_clock.NowMs();
    if (m_hasPrevious && !m_steps.empty()) {
        const uint64_t elapsed = now - std::min(now, m_previousEventMs);
        m_steps.back().delay = int(std::clamp<uint64_t>(elapsed, kMinStepDelayMs, kMaxStepDelayMs));
    }
    m_previousEventMs = now;
    m_hasPrevious = true;
    m_steps.push_back(RecordedStep{name, type, code, 0});
}

} // namespace macro
