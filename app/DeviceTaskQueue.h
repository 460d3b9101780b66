// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/DeviceTask.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace app {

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
    bool Push(host::DeviceTask task);
    /// Removes and returns the first task, or nothing when the queue is empty.
    std::optional<host::DeviceTask> TakeFirst();
    bool IsEmpty() const;
    size_t GetSize() const;
    /// A copy of the waiting tasks, first first.
    std::vector<host::DeviceTask> GetWaiting() const;

private:
    const Coalescing m_coalescing;
    mutable std::mutex m_mutex;
    std::deque<host::DeviceTask> m_tasks;
};

} // namespace app
