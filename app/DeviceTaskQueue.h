// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace app {

/// What the device worker is asked to do; the numbers are the ones the pages queue.
enum class DeviceTask : int {
    MusicStart = 1,    ///< restart the music analysis; runs with or without a keyboard
    InitialSync = 2,   ///< the full synchronisation, once
    DeviceArrived = 3, ///< wait, rescan, then as InitialSync; the wait and rescan always run
    KeyMap = 4,        ///< write the key table
    Macros = 5,        ///< write the macro area
    SettingsBlock = 6, ///< write the settings block
    KeyColors = 7,     ///< write the key colour table
    FactoryReset = 8,  ///< reset the keyboard, then read everything again
};

/// The first-in first-out list of tasks. The UI thread appends, the worker takes; one mutex makes
/// each append and each removal atomic with respect to the other.
///
/// Coalescing: the four write tasks (key map, macros, settings block, key colours) read the store
/// when they run, so a second copy of one that is still waiting would only send the same bytes
/// again. Dragging a slider queues one settings task per step and each takes about 100 ms; the
/// keyboard would trail the user by seconds. Such a task is therefore not queued again while an
/// equal one waits, unless a task that must run between the two waits after it: a task of
/// another kind than the four (an arrival, a reset or a synchronisation changes what the keyboard
/// holds), or the other lighting task (settings block and key colours both decide what the keys
/// show, so their order matters). The order of different tasks is kept.
///
/// An arrival is not queued while another waits anywhere in the queue: the waiting one rescans
/// when it runs and so sees the latest plug. A hot-plug storm leaves one arrival, not one per
/// event with a second's wait each.
class DeviceTaskQueue {
public:
    /// Off keeps every copy (for comparing the two in a benchmark).
    enum class Coalescing { On, Off };
    explicit DeviceTaskQueue(Coalescing coalescing = Coalescing::On) : m_coalescing(coalescing) {}

    /// Appends the task, or leaves it out when an equal waiting task covers it (see above). True
    /// when it was appended.
    bool Push(DeviceTask task);
    /// Removes and returns the first task, or nothing when the queue is empty.
    std::optional<DeviceTask> TakeFirst();
    bool IsEmpty() const;
    size_t GetSize() const;
    /// A copy of the waiting tasks, first first.
    std::vector<DeviceTask> GetWaiting() const;

private:
    const Coalescing m_coalescing;
    mutable std::mutex m_mutex;
    std::deque<DeviceTask> m_tasks;
};

} // namespace app
