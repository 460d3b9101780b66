// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DeviceWorker.h"
#include "app/KeyEventActions.h"
#include "app/SyncPageRefresher.h"
#include "device/DeviceChange.h"
#include "device/DeviceConnection.h"
#include "host/MainPage.h"
#include "host/MainWindowHost.h"
#include "host/MainWindowMessages.h"
#include "model/ConfigIni.h"
#include "music/MusicLighting.h"
#include "music/Visualizer.h"
#include "store/ProfileStore.h"
#include "toolkit/core/MDialog.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace device {
class HotplugMonitor;
}
namespace platform {
class DesktopServices;
}
namespace ui {
class MainUi;
}

namespace app {

/// The program's main window. It owns the store, the connection to the keyboard (device list and
/// event listener), the music analyser, the hot-plug source and the device worker; it builds the
/// frame, routes notifications and messages to the pages, and runs the window's lifecycle. The
/// pages reach it through MainWindowHost; every change, from a page or from outside the window,
/// reaches the pages as a posted refresh (PostPageRefresh), which the window hands to every page.
///
/// Threads: the window and everything it calls run on the UI thread. The worker, the event
/// listener, the hot-plug source and the shell's descriptor watcher reach it only by posted
/// messages (and the small lists those messages announce); none of them ever waits for the UI
/// thread.
///
/// Ending: the close control, the window manager's close and kMsgEndRequest (a signal) all end the
/// same way: the window hides, the current page is left (a recording stops, the music lighting
/// goes off), the worker finishes what is queued for at most a second and is stopped (at most a
/// second more), the hot-plug source and the analyser stop, and the window is destroyed, which
/// ends the modal loop. The listener and the device list go with the object, after the worker.
class DeviceMainDlg : public tessel::MDialog, public host::MainWindowHost {
public:
    /// The caption and the window property by which the window is known.
    static constexpr char16_t kCaption[] = u"Quenby Driver";
    static constexpr char16_t kInstanceProperty[] = u"Quenby Z9 Driver";
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 800;
    /// How long the ending lets the worker finish what is queued.
    static constexpr uint32_t kDrainMs = 1000;

    enum class WorkerMode { Thread, Manual };

    /// What the window is built on. The references must outlive the window.
    struct Setup {
        device::HidTransport& transport;
        /// Every device wait, the worker's interval, the paste hold of a text key.
        base::Clock& clock;
        platform::DesktopServices& desktop;
        /// The data folder (ends with '/'); the database lies in its db/ folder.
        std::u16string dataFolder;
        /// The configured keyboard ids ("VID " and "PID " of config.ini).
        std::u16string vendorText;
        std::u16string productText;
        /// The sound the analyser captures; null captures nothing.
        std::unique_ptr<music::AudioSource> audio;
        /// Shows the message boxes; without one a message is only logged (and answers 1).
        host::MessageBoxFunction messageBox;
        /// Where a language change is stored; empty keeps it for this run only.
        std::string settingsPath;
        /// Manual: the worker's thread is never started; a test calls GetWorker().Cycle().
        WorkerMode workerMode = WorkerMode::Thread;
    };

    explicit DeviceMainDlg(Setup setup);
    ~DeviceMainDlg() override;

    /// How the window first appears: shown, or minimised (a start with the session).
    enum class WindowStart { Shown, Minimized };

    /// Creates the window (caption, 1200 x 800 popup), centres it and shows it as asked; null on
    /// failure. A minimised window is never shown at full size first; the keyboard's event keys
    /// work all the same.
    tessel::HWND CreateMainWindow(WindowStart start = WindowStart::Shown);

    /// A hot-plug event of one interface, from any thread (the hot-plug monitor's, the simulated
    /// keyboard's): queued for the UI thread.
    void PostDeviceChange(device::DeviceChange change, const std::string& name);
    /// The udev monitor, owned from now on and stopped in the ending.
    void SetHotplugMonitor(std::unique_ptr<device::HotplugMonitor> monitor);
    /// Run first in the ending, to stop what delivers events from outside (the shell's descriptor
    /// watcher, the simulated keyboard's callbacks).
    void SetEventSourceStopper(std::function<void()> stopper) { m_stopEventSources = std::move(stopper); }

    /// Posts a message to the window from any thread; false once the window is gone. (The
    /// window handle of MWindow itself belongs to the UI thread.)
    tessel::BOOL PostFromAnyThread(tessel::UINT message, tessel::WPARAM wParam = 0,
                                   tessel::LPARAM lParam = 0);

    /// Registers a page under its id (host::PageId); observed, it must outlive the window.
    void RegisterPage(int id, host::MainPage* page);

    /// Begins the orderly ending; UI thread. Further calls do nothing.
    void RequestEnd();
    bool IsEnding() const { return m_ending; }

    DeviceWorker& GetWorker() { return m_worker; }
    device::DeviceConnection& GetConnection() { return m_connection; }
    music::Visualizer& GetVisualizer() { return m_visualizer; }

    // host::ChangeSink.
    store::ProfileStore& GetStore() override { return m_store; }
    void QueueDeviceTask(host::DeviceTask task) override;
    void PostPageRefresh(host::PageRefresh refresh, uintptr_t data = 0) override;

    // host::MainWindowHost.
    int ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                       host::MessageBoxKind kind) override;
    tessel::HWND GetOwnerWindow() const override { return m_hwnd; }
    int GetCurrentPage() const override { return m_currentPage; }
    void SwitchPage(int page) override;
    bool IsConnected() const override { return m_connection.IsConnected(); }
    bool IsSynchronised() const override { return m_worker.IsSynchronised(); }
    void SetSynchronised(bool synchronised) override { m_worker.SetSynchronised(synchronised); }
    void ChangeLanguage(int languageId) override;
    void OpenOnScreenKeyboard() override;
    void RefreshPagesFromStore() override { m_refresher.RefreshAll(); }
    int GetFirmwareVersion() const override;
    std::u16string GetDataFolder() const override { return m_setup.dataFolder; }
    music::Visualizer* GetMusicVisualizer() override { return &m_visualizer; }

    /// The frame and the pages; null before the window exists.
    ui::MainUi* GetUi() { return m_ui.get(); }

    // tessel::MDialog.
    tessel::LRESULT OnWindowMessage(tessel::UINT message, tessel::WPARAM wParam,
                                    tessel::LPARAM lParam) override;
    tessel::BOOL OnInitDialog() override;
    /// Builds the frame and the pages.
    void InitUI(const tessel::CRect& client) override;
    /// Places the frame and the pages.
    void UISize(const tessel::CRect& client) override;
    /// While a capture box of the key page has the focus, every key event of the program's
    /// windows goes to it, so Tab, Alt, Escape and the Super key move and close nothing.
    tessel::BOOL PreTranslateMessage(const tessel::MSG* msg) override;
    tessel::LRESULT OnMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                              tessel::LPARAM lParam) override;
    void OnTimer(tessel::UINT) override {}
    const char16_t* GetWindowClassName() const override { return u"DeviceMainDlg"; }

private:
    void OnTabClicked();
    void OnSubPageClicked(int id);
    void OpenSystemSettings();
    void HandleDeviceChanges();
    void OnKeyboardLost();
    void LeaveCurrentPage();
    void ShowPage(int page);
    void ShowStartNotices();
    void NoteFirstPaint();
    void FinishEnding();
    void DrainWorker(uint32_t maxWaitMs);
    host::MainPage* PageOf(int id) const;

    Setup m_setup;
    std::atomic<tessel::HWND> m_postTarget{nullptr}; // the window, for posts from other threads
    store::ProfileStore m_store;
    music::Visualizer m_visualizer;
    music::MusicLighting m_musicLighting; // the music-start task and the music frames
    device::DeviceConnection m_connection;
    std::unique_ptr<device::HotplugMonitor> m_hotplug;
    std::function<void()> m_stopEventSources;
    model::ConfigIni m_config;
    std::unique_ptr<ui::MainUi> m_ui;
    std::map<int, host::MainPage*> m_pages;
    SyncPageRefresher m_refresher;
    KeyEventActions m_keyEvents;
    int m_currentPage = host::kPageHome;
    bool m_ending = false;
    bool m_painted = false;

    std::mutex m_changesMutex; // guards m_changes, filled by hot-plug threads
    std::deque<std::pair<device::DeviceChange, std::string>> m_changes;

    // Last, so it is destroyed first: its thread uses everything above.
    DeviceWorker m_worker;
};

} // namespace app
