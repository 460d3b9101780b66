// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeviceMainDlg.h"

#include "base/Log.h"
#include "base/Text.h"
#include "base/Utf.h"
#include "device/HotplugMonitor.h"
#include "host/MainWindowMessages.h"
#include "lighting/LightCatalogue.h"
#include "macro/MacroPageHandler.h"
#include "macro/RecordEditDlg.h"
#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "platform/Autostart.h"
#include "platform/DesktopServices.h"
#include "platform/LanguageSetting.h"
#include "platform/OnScreenKeyboard.h"
#include "toolkit/platform/Window.h"
#include "ui/DeviceSysSetDlg.h"
#include "ui/MainUi.h"
#include "ui/NameEditDlg.h"
#include "ui/PageRules.h"

#include <chrono>
#include <ctime>
#include <unistd.h>

namespace app {

using namespace tessel;

namespace {

constexpr std::string_view kLogArea = "window";

// Controls of the frame that the window handles itself.
constexpr UINT kCloseButton = 34;
constexpr UINT kMinimizeButton = 35;
constexpr UINT kSettingsButton = 36;

// Language texts.
constexpr int kTextProfile = 110;
constexpr int kTextNoOnScreenKeyboard = 95;
constexpr int kTextDatabaseSetAside = 96;
constexpr int kTextConnectDevice = 2;
constexpr int kTextDeviceCaption = 3;

// The running executable, for the autostart entry.
std::string ExecutablePath() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

std::u16string FormatOne(const std::u16string& format, const std::u16string& value) {
    std::u16string text = format;
    if (size_t at = text.find(u"%s"); at != std::u16string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace

DeviceMainDlg::DeviceMainDlg(Setup setup)
    : m_setup(std::move(setup)), m_visualizer(std::move(m_setup.audio), m_setup.clock),
      m_musicLighting(m_visualizer, m_store, [this] { PostFromAnyThread(host::kMsgMusicColors); }),
      m_connection(m_setup.transport, m_setup.clock,
                   {[this] { m_worker.QueueTask(host::DeviceTask::DeviceArrived); },
                    [this] { PostFromAnyThread(host::kMsgKeyboardLost); },
                    [this](uint8_t id) { PostFromAnyThread(host::kMsgKeyboardEvent, 0, id); }}),
      m_config(model::ConfigIni::Load(model::ConfigIni::DefaultPath())),
      m_ui(std::make_unique<ui::MainUi>(*this)),
      m_worker(m_connection, m_store, m_setup.clock, *this, *this, m_musicLighting) {
    m_musicLighting.SetAmplitudeMaximum(m_config.GetInt(model::config::kMusicAmplitude));
}

DeviceMainDlg::~DeviceMainDlg() {
    // Threads first, in the order of the ending, in case the window went without it.
    if (m_stopEventSources) {
        m_stopEventSources();
    }
    m_worker.Stop();
    m_hotplug.reset();
    m_visualizer.Shutdown();
}

HWND DeviceMainDlg::CreateMainWindow(WindowStart start) {
    const DWORD shown = start == WindowStart::Shown ? WS_VISIBLE : 0;
    const HWND hwnd = Create(nullptr, kCaption, WS_POPUP | shown | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                             RECT{0, 0, kWidth, kHeight});
    if (!hwnd) {
        return nullptr;
    }
    // Placed before it is first shown, so that restoring a minimised start brings it up centred.
    CenterWindow();
    if (start == WindowStart::Minimized) {
        ShowWindow(SW_SHOWMINNOACTIVE);
    }
    return hwnd;
}

BOOL DeviceMainDlg::PostFromAnyThread(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND target = m_postTarget.load();
    return target ? ::tessel::PostMessageW(target, message, wParam, lParam) : 0;
}

BOOL DeviceMainDlg::OnInitDialog() {
    // Kept after the window goes: a post to a destroyed window is dropped.
    m_postTarget = m_hwnd;
    MDialog::OnInitDialog();
    SetPropW(m_hwnd, kInstanceProperty, reinterpret_cast<void*>(1));
    SetIcon(u"Quillon.ico"); // the icon comes from the desktop file here; this keeps the order
    if (!m_store.Open(m_setup.dataFolder, u"kb_data")) {
        base::LogWarning(kLogArea, "the profile database could not be opened");
    }
    if (!m_store.GetSetAsidePath().empty()) {
        PostMessageW(host::kMsgStartNotices, 0, 0); // once the window is up
    }
    EnableInputMethod(m_hwnd, 0);
    m_connection.SetUp(m_setup.vendorText, m_setup.productText);
    m_ui->LoadKeyLayout();
    m_worker.SetCurrentPage(m_currentPage);
    m_worker.QueueTask(host::DeviceTask::MusicStart);
    m_worker.QueueTask(host::DeviceTask::InitialSync);
    if (m_setup.workerMode == WorkerMode::Thread && !m_worker.IsRunning()) {
        m_worker.Start();
    }
    return 1;
}

void DeviceMainDlg::InitUI(const CRect& client) {
    m_ui->Create(*this, m_config);
    if (ui::MacroPage* macros = m_ui->GetMacroPage()) {
        macros->SetBehaviour(std::make_unique<macro::MacroPageHandler>(
            *this, macros->GetControls(),
            macro::MacroPageHandler::Services{
                m_setup.clock,
                [](HWND owner, const std::u16string& title, std::u16string& name) {
                    return ui::ShowNameEditDlg(owner, title, name) == IDOK;
                },
                [](HWND owner, macro::RecordedStep& step) {
                    return macro::ShowRecordEditDlg(owner, step);
                }}));
    }
    for (auto& [id, page] : m_ui->GetPages()) {
        if (page && !m_pages.count(id)) {
            m_pages[id] = page;
        }
    }
    UISize(client);
}

void DeviceMainDlg::UISize(const CRect& client) {
    m_ui->Place(client);
}

BOOL DeviceMainDlg::PreTranslateMessage(const MSG* msg) {
    if (msg && IsKeyMessage(msg->message) && m_ui->GetKeyPage().IsCapturing()) {
        bool ours = false;
        for (HWND window = msg->hwnd; window && !ours; window = ::tessel::GetParent(window)) {
            ours = window == m_hwnd;
        }
        if (ours) {
            const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
            if (m_ui->GetKeyPage().OnCaptureKey(int(msg->wParam), down)) {
                return 1;
            }
        }
    }
    return MDialog::PreTranslateMessage(msg);
}

void DeviceMainDlg::PostDeviceChange(device::DeviceChange change, const std::string& name) {
    {
        std::lock_guard lock(m_changesMutex);
        m_changes.emplace_back(change, name);
    }
    PostFromAnyThread(host::kMsgHotplug);
}

void DeviceMainDlg::SetHotplugMonitor(std::unique_ptr<device::HotplugMonitor> monitor) {
    m_hotplug = std::move(monitor);
}

void DeviceMainDlg::RegisterPage(int id, host::MainPage* page) {
    m_pages[id] = page;
}

host::MainPage* DeviceMainDlg::PageOf(int id) const {
    auto it = m_pages.find(id);
    return it == m_pages.end() ? nullptr : it->second;
}

LRESULT DeviceMainDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case host::kMsgKeyboardEvent:
        RunKeyboardEvent(static_cast<int>(lParam));
        return 1;
    case host::kMsgLanguageChanged:
        m_ui->ApplyTexts();
        for (auto& [id, page] : m_pages) {
            page->ApplyTexts();
        }
        break; // and on to the dialog's handling
    case host::kMsgHotplug:
        HandleDeviceChanges();
        return 0;
    case host::kMsgKeyboardLost:
        OnKeyboardLost();
        return 0;
    case host::kMsgPageRefresh:
        m_ui->OnPageRefresh(static_cast<int>(wParam));
        for (auto& [id, page] : m_pages) {
            page->OnPageRefresh(host::PageRefresh(wParam), uintptr_t(lParam));
        }
        if (wParam == static_cast<WPARAM>(host::PageRefresh::GameModeBoxes)) {
            base::LogInfo(kLogArea,
                          "pages refreshed from the store"); // the last refresh of a synchronisation
        }
        return 0;
    case host::kMsgMusicColors: {
        const std::vector<device::KeyColorValue> colors = m_musicLighting.TakeLatestColors();
        if (host::MainPage* music = PageOf(host::kPageMusic)) {
            music->OnMusicColors(colors);
        }
        return 0;
    }
    case host::kMsgRaise:
        if (!m_ending) {
            BringToTop();
        }
        return 0;
    case host::kMsgEndRequest:
        RequestEnd();
        return 0;
    case host::kMsgContinueEnding:
        FinishEnding();
        return 0;
    case host::kMsgStartNotices:
        ShowStartNotices();
        return 0;
    case WM_CLOSE:
        RequestEnd(); // the window manager's close ends the program like the close control
        return 0;
    case WM_PAINT:
        if (!m_painted) {
            // For the start-up benchmark: the monotonic time of the first paint.
            const LRESULT result = MDialog::OnWindowMessage(message, wParam, lParam);
            m_painted = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            base::LogInfo(kLogArea, "first paint at monotonic " +
                                        std::to_string(int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000) +
                                        " ms");
            return result;
        }
        break;
    case WM_SIZE:
        if (!m_ending) {
            m_worker.SetWindowVisible(wParam != SIZE_MINIMIZED);
        }
        if (wParam == SIZE_MINIMIZED) {
            if (host::MainPage* shown = PageOf(m_currentPage)) {
                shown->OnWindowHidden(); // a recording stops
            }
        }
        break;
    case host::kMsgMacroMenu:
        if (host::MainPage* macros = PageOf(host::kPageMacro)) {
            macros->OnMenuCommand(static_cast<int>(lParam));
        }
        return 0;
    default:
        break;
    }
    return MDialog::OnWindowMessage(message, wParam, lParam);
}

LRESULT DeviceMainDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    if (m_ending) {
        return 0;
    }
    const ui::Route route = ui::RouteOf(id, code);
    if (route != ui::Route::Frame) {
        return m_ui->Route(route, id, code, wParam, lParam, m_currentPage);
    }
    switch (id) {
    case kCloseButton:
        RequestEnd();
        return 1;
    case kMinimizeButton:
        OnMinimize();
        return 1;
    case kSettingsButton:
        OpenSystemSettings();
        return 1;
    case ui::kPageTabs:
        OnTabClicked();
        return 1;
    default:
        OnSubPageClicked(int(id));
        return 1;
    }
}

void DeviceMainDlg::OnTabClicked() {
    ui::MainFrame& frame = m_ui->GetFrame();
    const int selected = frame.GetSelectedTabPage();
    switch (ui::DecideTabClick(IsConnected(), m_currentPage, selected)) {
    case ui::TabAction::NoKeyboard:
        frame.SelectTab(host::kPageHome);
        ShowMessageBox(model::GetText(kTextConnectDevice), model::GetText(kTextDeviceCaption),
                       host::MessageBoxKind::Ok);
        return;
    case ui::TabAction::Nothing:
        return;
    case ui::TabAction::Switch:
        SwitchPage(selected);
        return;
    }
}

void DeviceMainDlg::OnSubPageClicked(int id) {
    ui::MainFrame& frame = m_ui->GetFrame();
    if (const int select = ui::DecideSubPageClick(frame.GetCurrentSelect(), id)) {
        frame.ShowSubPage(select);
    } else if (MControl* button = frame.GetSelectButton(id)) {
        ui::SetButtonCheck(button, true); // a click on the shown one leaves it checked
    }
}

void DeviceMainDlg::OpenSystemSettings() {
    const std::string executable = ExecutablePath();
    ui::ShowSystemSettings(*this, m_config,
                           {[] { return platform::IsAutostartEnabled(); },
                            [executable] { return platform::EnableAutostart(executable); },
                            [] { return platform::DisableAutostart(); }});
}

// ---- Pages ----------------------------------------------------------------------------------

void DeviceMainDlg::SwitchPage(int page) {
    if (page == m_currentPage || m_ending) {
        return;
    }
    LeaveCurrentPage();
    ShowPage(page);
}

void DeviceMainDlg::LeaveCurrentPage() {
    host::MainPage* current = PageOf(m_currentPage);
    if (current) {
        current->OnLeave(); // a recording stops here, before anything else changes
        current->Show(false);
    }
    if (m_currentPage == host::kPageMusic) {
        m_visualizer.SetEnabled(false);
        // The keyboard goes back to its light mode.
        QueueDeviceTask(host::DeviceTask::SettingsBlock);
    }
}

void DeviceMainDlg::ShowPage(int page) {
    m_currentPage = page;
    m_ui->GetFrame().SelectTab(page == host::kNoPage ? host::kPageHome : page);
    m_worker.SetCurrentPage(page);
    if (host::MainPage* shown = PageOf(page)) {
        shown->Show(true);
        shown->OnEnter();
    }
    if (page == host::kPageMusic) {
        m_visualizer.SetEnabled(true);
    }
}

void DeviceMainDlg::OnKeyboardLost() {
    // Also when HOME is shown: the drawing and tabs go back to their start either way.
    if (m_ending) {
        return;
    }
    base::LogInfo(kLogArea, "keyboard lost: back to HOME");
    if (m_currentPage != host::kPageHome) {
        LeaveCurrentPage();
    }
    ShowPage(host::kPageHome);
}

void DeviceMainDlg::PostPageRefresh(host::PageRefresh refresh, uintptr_t data) {
    PostFromAnyThread(host::kMsgPageRefresh, static_cast<WPARAM>(refresh), LPARAM(data));
}

// ---- host::MainWindowHost -------------------------------------------------------------------------

void DeviceMainDlg::QueueDeviceTask(host::DeviceTask task) {
    m_worker.QueueTask(task);
}

int DeviceMainDlg::ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                                  host::MessageBoxKind kind) {
    // Over the window the user is in: a dialog shown over the main window owns its boxes.
    HWND owner = GetActiveWindow();
    if (!owner) {
        owner = m_hwnd;
    }
    if (m_setup.messageBox) {
        return m_setup.messageBox(owner, text, caption, kind);
    }
    base::LogWarning(kLogArea, "message: " + base::EscapeForLog(text));
    return 1;
}

void DeviceMainDlg::ChangeLanguage(int languageId) {
    if (languageId == model::GetCurrentLanguage()) {
        return;
    }
    model::SetCurrentLanguage(languageId);
    if (!m_setup.settingsPath.empty()) {
        platform::WriteLanguage(languageId, m_setup.settingsPath);
    }
    PostMessageW(host::kMsgLanguageChanged, 0, 0);
}

void DeviceMainDlg::OpenOnScreenKeyboard() {
    switch (platform::OpenOnScreenKeyboard(m_setup.desktop)) {
    case platform::OnScreenKeyboardResult::Started:
        break;
    case platform::OnScreenKeyboardResult::NotInstalled:
        ShowMessageBox(model::GetText(kTextNoOnScreenKeyboard), kCaption, host::MessageBoxKind::Ok);
        break;
    case platform::OnScreenKeyboardResult::Failed:
        base::LogWarning(kLogArea, "the on-screen keyboard could not be started");
        break;
    }
}

void DeviceMainDlg::RefreshPagesFromStore() {
    FillProfileList();
    RefreshKeyPage();
    RefreshMacroList();
    RefreshLightModes();
    std::u16string value;
    auto on = [this, &value](const char16_t* key) {
        return m_store.GetConfigValue(key, value) && value == u"1";
    };
    RefreshGameModeBoxes(on(u"disable_win"), on(u"disable_alttab"), on(u"disable_altf4"));
}

int DeviceMainDlg::GetFirmwareVersion() const {
    if (!m_connection.IsConnected()) {
        return 0;
    }
    const std::optional<device::OpenedDeviceInfo> info =
        const_cast<device::DeviceConnection&>(m_connection).GetDeviceList().GetOpenedInfo(0);
    return info ? info->releaseNumber : 0;
}

void DeviceMainDlg::ShowStartNotices() {
    const std::string aside = m_store.GetSetAsidePath();
    if (aside.empty()) {
        return;
    }
    ShowMessageBox(FormatOne(model::GetText(kTextDatabaseSetAside), base::ToUtf16(aside)), kCaption,
                   host::MessageBoxKind::Ok);
}

// ---- Keyboard events and hot-plug ------------------------------------------------------------

void DeviceMainDlg::RunKeyboardEvent(int actionId) {
    if (m_ending) {
        return;
    }
    model::RunOtherData(actionId, *this, m_setup.desktop, m_setup.clock);
}

void DeviceMainDlg::HandleDeviceChanges() {
    for (;;) {
        std::pair<device::DeviceChange, std::string> change;
        {
            std::lock_guard lock(m_changesMutex);
            if (m_changes.empty()) {
                return;
            }
            change = std::move(m_changes.front());
            m_changes.pop_front();
        }
        if (!m_ending) {
            m_connection.OnDeviceChange(change.first, change.second);
            // A rescan here may have changed what the resting worker has to do (music frames).
            m_worker.Wake();
        }
    }
}

std::optional<model::OtherData> DeviceMainDlg::GetOtherData(int id) {
    model::OtherData row;
    row.id = id;
    m_store.GetOtherData(id, row.macro_desc, row.param, row.type);
    if (row.type == 0) {
        return std::nullopt; // no row: the outputs were left as they were
    }
    return row;
}

std::vector<int> DeviceMainDlg::AssignedOtherDataIds() {
    std::vector<store::KeyAssignment> keys;
    m_store.ListProfileKeyAssignments(m_store.GetCurrentProfileId(), keys);
    std::vector<int> ids;
    for (const store::KeyAssignment& key : keys) {
        if (key.macro_type == model::kFunctionProgram || key.macro_type == model::kFunctionWebsite ||
            key.macro_type == model::kFunctionText) {
            ids.push_back(key.macro_value);
        }
    }
    return ids;
}

// ---- PageRefresher (worker thread) ----------------------------------------------------------

void DeviceMainDlg::FillProfileList() {
    std::vector<store::ProfileEntry> profiles;
    if (m_store.ListProfiles(profiles) == 0) {
        const std::u16string name = model::GetText(kTextProfile);
        m_store.AddProfile(name + u" 1");
        m_store.InsertConfigDefaults();
        m_store.AddProfile(name + u" 2");
        m_store.AddProfile(name + u" 3");
        m_store.SetCurrentProfile(1);
    }
    // Decided here, on the worker, so the reconcile that follows reads this profile's keys.
    m_store.SetCurrentProfileId(m_store.GetCurrentProfile());
    m_store.SetCurrentLayer(0);
    PostPageRefresh(host::PageRefresh::ProfileList);
}

void DeviceMainDlg::RefreshKeyPage() {
    PostPageRefresh(host::PageRefresh::KeyPage);
}

void DeviceMainDlg::RefreshMacroList() {
    PostPageRefresh(host::PageRefresh::MacroList);
}

void DeviceMainDlg::RefreshLightModes() {
    // Seeded here, on the worker, so that a settings task queued before the page shows the list
    // already sends the stored current mode.
    lighting::SeedLightModes(m_store);
    PostPageRefresh(host::PageRefresh::LightModes);
}

void DeviceMainDlg::RefreshGameModeBoxes(bool windowsKeysDisabled, bool altTabDisabled, bool altF4Disabled) {
    PostPageRefresh(host::PageRefresh::GameModeBoxes,
                    (windowsKeysDisabled ? 1 : 0) | (altTabDisabled ? 2 : 0) | (altF4Disabled ? 4 : 0));
}

// ---- Music start and the ending --------------------------------------------------------------

void DeviceMainDlg::RestartMusic() {
    {
        std::lock_guard lock(m_drainMutex);
        if (m_draining) {
            m_drained = true;
            m_drainedCondition.notify_all();
            return;
        }
    }
    m_musicLighting.RestartMusic();
}

void DeviceMainDlg::RequestEnd() {
    if (m_ending) {
        return;
    }
    m_ending = true;
    base::LogInfo(kLogArea, "ending");
    if (m_stopEventSources) {
        m_stopEventSources();
    }
    LeaveCurrentPage(); // a recording stops; leaving the music page sends the light mode again
    m_worker.SetWindowVisible(false);
    ShowWindow(SW_HIDE);
    // The rest waits on the worker; first let the loop take the window off the screen.
    PostMessageW(host::kMsgContinueEnding, 0, 0);
}

void DeviceMainDlg::DrainWorker(uint32_t maxWaitMs) {
    if (m_setup.workerMode == WorkerMode::Manual) {
        while (!m_worker.GetQueue().IsEmpty()) {
            m_worker.Cycle();
        }
        return;
    }
    if (!m_worker.IsRunning()) {
        return;
    }
    // The worker runs tasks in the order queued, so a music-start task queued now runs only after
    // everything queued before it has finished whole.
    {
        std::lock_guard lock(m_drainMutex);
        m_draining = true;
        m_drained = false;
    }
    m_worker.QueueTask(host::DeviceTask::MusicStart);
    std::unique_lock lock(m_drainMutex);
    if (!m_drainedCondition.wait_for(lock, std::chrono::milliseconds(maxWaitMs),
                                     [this] { return m_drained; })) {
        base::LogWarning(kLogArea, "the worker did not finish its tasks in time; stopping it");
    }
}

void DeviceMainDlg::FinishEnding() {
    DrainWorker(kDrainMs);
    if (!m_worker.Stop()) {
        base::LogWarning(kLogArea, "the worker did not stop within a second");
    }
    m_hotplug.reset();
    m_visualizer.Shutdown();
    DestroyWindow(); // ends the modal loop
}

} // namespace app
