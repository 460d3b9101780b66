// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Utf.h"
#include "host/MainWindowHost.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The main window as a page or an operation sees it, over a real store: what is asked of it is
// noted in order, for tests that drive the pages' logic without the window.
namespace hosttest {

class RecordingHost : public host::MainWindowHost {
public:
    /// `onTask` also runs each queued task (a worker over the simulated keyboard, say).
    explicit RecordingHost(store::ProfileStore& store, std::function<void(host::DeviceTask)> onTask = {})
        : m_store(store), m_onTask(std::move(onTask)) {}

    // host::ChangeSink.
    store::ProfileStore& GetStore() override { return m_store; }
    void QueueDeviceTask(host::DeviceTask task) override {
        tasks.push_back(task);
        if (m_onTask) {
            m_onTask(task);
        }
    }
    void PostPageRefresh(host::PageRefresh refresh, uintptr_t data) override {
        refreshes.push_back({refresh, data});
    }

    // host::MainWindowHost.
    int ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                       host::MessageBoxKind) override {
        boxes.push_back(base::ToUtf8(caption) + "|" + base::ToUtf8(text));
        return answer;
    }
    tessel::HWND GetOwnerWindow() const override { return owner; }
    int GetCurrentPage() const override { return currentPage; }
    void SwitchPage(int page) override { currentPage = page; }
    bool IsConnected() const override { return true; }
    bool IsSynchronised() const override { return true; }
    void SetSynchronised(bool) override {}
    void ChangeLanguage(int) override {}
    void OpenOnScreenKeyboard() override { ++onScreenKeyboards; }
    std::u16string GetDataFolder() const override { return dataFolder; }

    std::vector<host::DeviceTask> tasks;
    std::vector<std::pair<host::PageRefresh, uintptr_t>> refreshes;
    /// "caption|text" of every message box.
    std::vector<std::string> boxes;
    int answer = 1; ///< what the message boxes answer
    tessel::HWND owner = nullptr;
    int currentPage = 40;
    int onScreenKeyboards = 0;
    std::u16string dataFolder;

private:
    store::ProfileStore& m_store;
    std::function<void(host::DeviceTask)> m_onTask;
};

} // namespace hosttest
