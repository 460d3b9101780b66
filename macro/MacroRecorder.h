// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

// The macro recorder: turns the keys pressed and released while a recording runs into macro
// steps, with the time between them as each step's delay. It knows nothing of controls or the
// store; the macro page starts and stops it and saves what it gathered.
namespace macro {

/// All macros together hold at most this many steps.
inline constexpr int kMaxStoredSteps = 1000;
/// A recording needs at least this much free space to start.
inline constexpr int kMinFreeSpace = 10;
/// Delays between two steps are held within these bounds (the last step waits 0).
inline constexpr int kMinStepDelayMs = 1;
inline constexpr int kMaxStepDelayMs = 31000;

/// Step types as stored.
enum StepType : int { kStepKeyDown = 2, kStepKeyUp = 3, kStepMouseDown = 4, kStepMouseUp = 5 };

/// Flags of a key event as a low-level keyboard hook reports them.
enum RecorderKeyFlag : int { kKeyFlagExtended = 0x01, kKeyFlagAltDown = 0x20, kKeyFlagUp = 0x80 };

/// One key event as the recorder takes it: the side-specific virtual key, the set-1 scan code and
/// the hook flags.
struct RecorderKey {
    int vkCode = 0;
    int scanCode = 0;
    int flags = 0;
    bool down = true;
};

/// The code a key event is recorded with: the numeric keypad's keys as keypad digits and keypad
/// point whatever Num Lock says, keypad Enter as 108, every other key as delivered. 0 when the
/// event is not to be recorded.
int NormaliseRecordedKey(const RecorderKey& key);

/// One line of a recording.
struct RecordedStep {
    std::u16string desc;
    int type = kStepKeyDown;
    int value = 0;
    int delay = 0;
};

/// What became of one key event.
enum class KeyOutcome {
    NotRecording, ///< no recording runs; the event is not ours
    Consumed,     ///< swallowed without a step (auto-repeat, unknown key)
    Recorded,     ///< a step was appended
    SpaceUsedUp,  ///< the recording is full: stop it now (the event may or may not be recorded)
};

/// Records one macro. Every call happens on the UI thread.
class MacroRecorder {
public:
    explicit MacroRecorder(base::Clock& clock) : m_clock(clock) {}

    /// Begins a recording that may hold `freeSpace` steps, releases of keys still held at the
    /// stop included. False (and nothing changes) when the space is below kMinFreeSpace.
    bool Start(int freeSpace);
    bool IsRecording() const { return m_recording; }
    /// Takes one key event while recording.
    KeyOutcome OnKey(const RecorderKey& key);
    /// Ends the recording: a release step is appended for every key still held, in the order they
    /// were pressed, so that the macro never leaves a key down. Returns every step.
    std::vector<RecordedStep> Stop();

    const std::vector<RecordedStep>& GetSteps() const { return m_steps; }
    /// Keys pressed and not yet released, in the order they were pressed.
    const std::vector<int>& GetHeldKeys() const { return m_held; }
    int GetFreeSpace() const { return m_freeSpace; }

private:
    /// Appends a step; the previous step's delay becomes the time since it.
    void Append(int type, int code, const std::u16string& name);
    bool IsFull() const { return int(m_steps.size() + m_held.size()) >= m_freeSpace; }

    base::Clock& m_clock;
    bool m_recording = false;
    int m_freeSpace = 0;
    uint64_t m_previousEventMs = 0;
    bool m_hasPrevious = false;
    std::vector<RecordedStep> m_steps;
    std::vector<int> m_held;
};

} // namespace macro
