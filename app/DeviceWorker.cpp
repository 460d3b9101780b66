// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeviceWorker.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "device/DeviceConnection.h"
#include "store/ProfileStore.h"

#include <chrono>
#include <string>

namespace app {

using host::DeviceTask;

DeviceWorker::DeviceWorker(device::DeviceConnection& connection, store::ProfileStore& store,
                           base::Clock& clock, device::PageRefresher& pages, host::MusicStarter& music,
                           device::MusicFrameSource& frames)
    : CThreadBasic(clock), m_connection(connection), m_store(store), m_clock(clock), m_music(music),
      m_frames(frames), m_sync(connection.GetDeviceList(), store, clock, pages) {}

DeviceWorker::~DeviceWorker() {
    // The cycle uses the members that die with this object, so a thread that did not end within
    // the second must still be waited for here. That wait is short as well: every wait of a cycle
    // ends at the stop request, which leaves at most one exchange, one store operation and a
    // fast end command to finish.
    if (!Stop()) {
        base::LogWarning("worker", "the worker did not stop within a second; waiting for it");
        Join();
    }
}

bool DeviceWorker::Start() {
    if (IsRunning()) {
        return false;
    }
    // A thread that outlived a Stop must end first, while the stop request still cuts its
    // procedure short; cleared before, the request would let that procedure run on at full
    // length and this call wait for all of it.
    Join();
    m_sync.SetStopRequested(false);
    return CThreadBasic::Start(kIntervalMs, Loop::Yes);
}

bool DeviceWorker::Stop() {
    m_sync.SetStopRequested(true);
    return CThreadBasic::Stop(kMaxStopWaitMs);
}

void DeviceWorker::QueueTask(DeviceTask task) {
    m_queue.Push(task);
    Wake();
}

void DeviceWorker::SetCurrentPage(int page) {
    m_currentPage = page;
    Wake();
}

void DeviceWorker::SetWindowVisible(bool visible) {
    m_windowVisible = visible;
    Wake();
}

int DeviceWorker::UpdateDeviceIndex() {
    const int index = m_connection.GetDeviceIndex();
    m_store.SetDeviceIndex(index);
    return index;
}

bool DeviceWorker::IsStreaming() const {
    return m_connection.GetDeviceIndex() != -1 && m_windowVisible && m_currentPage == host::kPageMusic;
}

bool DeviceWorker::HasWork() {
    return !m_queue.IsEmpty() || IsStreaming();
}

void DeviceWorker::RunSynchronisation() {
    if (!m_synchronised) {
        // Only a synchronisation that read the keyboard counts: after one that found no keyboard
        // or lost chunks, the next arrival tries again.
        // The outcome is logged for the fault drills, which watch the program from outside.
        const uint64_t started = m_clock.NowMs();
        if (!m_sync.FullSynchronisation()) {
            base::LogInfo("worker", "full synchronisation incomplete after " +
                                        std::to_string(m_clock.NowMs() - started) +
                                        " ms; the next arrival tries again");
            return;
        }
        base::LogInfo("worker", "full synchronisation complete in " +
                                    std::to_string(m_clock.NowMs() - started) + " ms");
        m_synchronised = true;
    }
    // A profile chosen while the keyboard was away (its key-map task was dropped) or during the
    // read has not reached the keyboard yet. (Without a record of what the keyboard holds, as
    // after a reset, nothing is written before the user changes something.)
    const int held = m_store.GetDeviceProfile();
    if (m_connection.GetDeviceIndex() != -1 && held > 0 && held != m_store.GetCurrentProfileId()) {
        QueueTask(DeviceTask::KeyMap);
    }
}

void DeviceWorker::Cycle() {
    {
        std::lock_guard lock(m_idleMutex);
        m_inCycle = true;
    }
    RunCycle();
    {
        std::lock_guard lock(m_idleMutex);
        m_inCycle = false;
    }
    m_idleCondition.notify_all();
}

bool DeviceWorker::WaitUntilIdle(uint32_t maxWaitMs) {
    std::unique_lock lock(m_idleMutex);
    return m_idleCondition.wait_for(lock, std::chrono::milliseconds(maxWaitMs),
                                    [this] { return !m_inCycle && m_queue.IsEmpty(); });
}

void DeviceWorker::RunCycle() {
    const int index = UpdateDeviceIndex();
    const std::optional<DeviceTask> task = m_queue.TakeFirst();
    if (!task) {
        if (IsStreaming()) {
            m_sync.SendMusicFrame(m_frames);
        }
        return;
    }
    // These two run with or without a keyboard.
    if (*task == DeviceTask::DeviceArrived) {
        // The keyboard's interfaces appear one after another; give them time to settle.
        m_sync.WaitMs(kArrivalWaitMs);
        m_connection.Rescan();
        UpdateDeviceIndex();
        RunSynchronisation();
        return;
    }
    if (*task == DeviceTask::MusicStart) {
        m_music.RestartMusic();
        return;
    }
    if (index == -1) {
        base::LogInfo("worker", "no keyboard: task " + std::to_string(static_cast<int>(*task)) + " dropped");
        return;
    }
    switch (*task) {
    case DeviceTask::InitialSync:
        RunSynchronisation();
        break;
    case DeviceTask::KeyMap:
        m_sync.WriteKeyTable();
        break;
    case DeviceTask::Macros:
        m_sync.WriteMacros();
        break;
    case DeviceTask::SettingsBlock:
        m_sync.WriteSettingsBlock();
        break;
    case DeviceTask::KeyColors:
        m_sync.WriteKeyColors();
        break;
    case DeviceTask::FactoryReset:
        m_sync.FactoryReset();
        break;
    case DeviceTask::MusicStart:
    case DeviceTask::DeviceArrived:
        break; // handled above
    }
}

} // namespace app
