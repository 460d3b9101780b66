// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DeviceMainDlg.h"
#include "base/Clock.h"
#include "host/MainWindowMessages.h"
#include "platform/DesktopServices.h"
#include "tests/device/SyncTestSupport.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/Window.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mainwindowtest {

using namespace synctest;

// Records what the desktop was asked to do.
class RecordingDesktop : public platform::DesktopServices {
public:
    bool StartProgram(std::u16string_view path) override { return Record("start " + base::ToUtf8(path)); }
    bool OpenAddress(std::u16string_view uri) override { return Record("open " + base::ToUtf8(uri)); }
    bool SetClipboardText(std::u16string_view text) override {
        return Record("clipboard " + base::ToUtf8(text));
    }
    bool ClearClipboard() override { return Record("clear"); }
    bool SendKey(int key, platform::KeyAction) override { return Record("key " + std::to_string(key)); }
    std::vector<std::string> GetCalls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    bool Record(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        return true;
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// A page that notes what the window asked of it, and on which thread.
class RecordingPage : public host::MainPage {
public:
    void Show(bool visible) override { Note(visible ? "show" : "hide"); }
    void OnLeave() override { Note("leave"); }
    void OnEnter() override { Note("enter"); }
    void ApplyTexts() override { Note("texts"); }
    void OnPageRefresh(host::PageRefresh refresh, uintptr_t data) override {
        Note("refresh " + std::to_string(int(refresh)) + (data ? " " + std::to_string(data) : ""));
    }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;

private:
    void Note(std::string call) {
        calls.push_back(std::move(call));
        threads.push_back(std::this_thread::get_id());
    }
};

// Handles the UI thread's messages that are waiting. Returns whether any was handled.
inline bool PumpMessages() {
    bool any = false;
    tessel::MSG msg;
    while (tessel::PeekMessageW(&msg, nullptr, 0, 0, tessel::PM_REMOVE)) {
        tessel::TranslateMessage(&msg);
        tessel::DispatchMessageW(&msg);
        any = true;
    }
    return any;
}

// Pumps until the condition holds: for what other threads post (the listener's event reports, the
// worker's refreshes). The bound only turns a hang into a failure; no test waits for it.
template <class Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (!PumpMessages()) {
            std::this_thread::yield();
        }
    }
    return true;
}

// The window as the program builds it, on the headless backend, over the simulated keyboard.
class MainWindowFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(tessel::InitPlatform(tessel::BackendKind::Headless)); }

    explicit MainWindowFixture(app::DeviceMainDlg::WorkerMode mode = app::DeviceMainDlg::WorkerMode::Manual,
                               base::Clock* deviceClock = nullptr)
        : m_deviceClock(deviceClock ? *deviceClock : clock), keyboard(m_deviceClock, kVid, kPid) {
        workerMode = mode;
    }
    ~MainWindowFixture() override { window.reset(); }

    void Build() {
        window = std::make_unique<app::DeviceMainDlg>(app::DeviceMainDlg::Setup{
            keyboard, m_deviceClock, desktop, folder.Folder(), u"3F51", u"5A09", nullptr,
            [this](tessel::HWND, const std::u16string& text, const std::u16string&, host::MessageBoxKind) {
                messages.push_back(base::ToUtf8(text));
                return messageAnswer;
            },
            settingsPath, workerMode});
        keyboard.SetDeviceChangeCallback([this](device::DeviceChange change, const std::string& name) {
            window->PostDeviceChange(change, name);
        });
        ASSERT_TRUE(window->CreateMainWindow(windowStart));
        // As the program's modal run shows it.
        tessel::ShowWindow(window->GetSafeHwnd(), windowStart == app::DeviceMainDlg::WindowStart::Minimized
                                                      ? tessel::SW_SHOWMINNOACTIVE
                                                      : tessel::SW_SHOW);
    }
    /// Runs worker cycles until nothing is queued (manual worker).
    void RunQueued() {
        while (!window->GetWorker().GetQueue().IsEmpty()) {
            window->GetWorker().Cycle();
        }
    }

    TempDataFolder folder;
    base::ManualClock clock;

private:
    base::Clock& m_deviceClock;

protected:
    device::sim::SimKeyboard keyboard;
    RecordingDesktop desktop;
    std::vector<std::string> messages;
    int messageAnswer = 1; ///< what the message boxes answer
    std::string settingsPath;
    app::DeviceMainDlg::WorkerMode workerMode;
    app::DeviceMainDlg::WindowStart windowStart = app::DeviceMainDlg::WindowStart::Shown;
    std::unique_ptr<app::DeviceMainDlg> window;
};

} // namespace mainwindowtest
