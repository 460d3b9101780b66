// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeviceTaskQueue.h"

#include <algorithm>

namespace app {

using host::DeviceTask;

namespace {

bool IsCoalescable(DeviceTask task) {
    return task == DeviceTask::KeyMap || task == DeviceTask::Macros || task == DeviceTask::SettingsBlock ||
           task == DeviceTask::KeyColors;
}

// Whether a task waiting after an equal earlier one keeps the new one from merging into it.
bool MustRunBetween(DeviceTask waiting, DeviceTask task) {
    if (!IsCoalescable(waiting)) {
        return true;
    }
    const auto lighting = [](DeviceTask t) {
        return t == DeviceTask::SettingsBlock || t == DeviceTask::KeyColors;
    };
    return waiting != task && lighting(waiting) && lighting(task);
}

} // namespace

bool DeviceTaskQueue::Push(DeviceTask task) {
    std::lock_guard lock(m_mutex);
    // An arrival that has not started yet rescans when it runs, so it covers every later one;
    // without this a burst of plug events would leave the worker a second's wait per event and
    // the keyboard shown as missing until all of them had run.
    if (m_coalescing == Coalescing::On && task == DeviceTask::DeviceArrived &&
        std::find(m_tasks.begin(), m_tasks.end(), task) != m_tasks.end()) {
        return false;
    }
    if (m_coalescing == Coalescing::On && IsCoalescable(task)) {
        // Walk back from the end to an equal waiting task; stop at one that must stay between.
        for (auto it = m_tasks.rbegin(); it != m_tasks.rend(); ++it) {
            if (*it == task) {
                return false;
            }
            if (MustRunBetween(*it, task)) {
                break;
            }
        }
    }
    m_tasks.push_back(task);
    return true;
}

std::optional<DeviceTask> DeviceTaskQueue::TakeFirst() {
    std::lock_guard lock(m_mutex);
    if (m_tasks.empty()) {
        return std::nullopt;
    }
    DeviceTask task = m_tasks.front();
    m_tasks.pop_front();
    return task;
}

bool DeviceTaskQueue::IsEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.empty();
}

size_t DeviceTaskQueue::GetSize() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

std::vector<DeviceTask> DeviceTaskQueue::GetWaiting() const {
    std::lock_guard lock(m_mutex);
    return {m_tasks.begin(), m_tasks.end()};
}

} // namespace app
