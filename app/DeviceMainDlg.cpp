// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeviceMainDlg.h"

#include "base/Log.h"
#include "base/Text.h"
#include "base/Utf.h"
#include "device/HotplugMonitor.h"
#include "host/MainWindowMessages.h"
#include "macro/MacroPageHandler.h"
#include "macro/RecordEditDlg.h"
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

#include <ctime>
#include <unistd.h>

namespace app {

using namespace tessel;
namespace frame = host::frame;

namespace {

// The area name under which every log line of this window is written.
constexpr std::string_view kLogArea = "window";

// Language texts.
constexpr int kTextNoOnScreenKeyboard = 95;
// Ids for model::GetText; the text of kTextDatabaseSetAside holds a %s that ShowStartNotices fills
// with the set-aside path.
constexpr int kTextDatabaseSetAside = 96;
constexpr int kTextConnectDevice = 2;
constexpr int kTextDeviceCaption = 3;

// The running executable, for the autostart entry.
std::string ExecutablePath() {
    char buffer[4096];
    // readlink does not add a terminator, so the string is built from the returned length; one
    // byte is held back from the buffer.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // An error (-1) or an empty result gives an empty path, which is then what the autostart
    // callback is handed.
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

bool IsKeyMessage(UINT message) {
    // The SYS variants are included so that Alt combinations and F10 are captured as well.
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// Only the first %s is replaced, and a format without one comes back unchanged; for example "Moved
// to %s" with "/d/old" gives "Moved to /d/old".
std::u16string FormatOne(const std::u16string& format, const std::u16string& value) {
    std::u16string text = format;
    if (size_t at = text.find(u"%s"); at != std::u16string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace

// Members are built in their declaration order, not this list's: m_setup comes first, so
// m_setup.audio and the clock are read from the moved-in copy. m_worker is built last, so the
// connection must not call its arrival callback, which queues on m_worker, while it is being
// constructed.
DeviceMainDlg::DeviceMainDlg(Setup setup)
    : m_setup(std::move(setup)), m_visualizer(std::move(m_setup.audio), m_setup.clock),
      m_musicLighting(m_visualizer, m_store, [this] { PostFromAnyThread(host::kMsgMusicColors); }),
      m_connection(m_setup.transport, m_setup.clock,
                   {[this] { m_worker.QueueTask(host::DeviceTask::DeviceArrived); },
                    [this] { PostFromAnyThread(host::kMsgKeyboardLost); },
                    [this](uint8_t id) { PostFromAnyThread(host::kMsgKeyboardEvent, 0, id); }}),
      m_config(model::ConfigIni::Load(model::ConfigIni::DefaultPath())),
      m_ui(std::make_unique<ui::MainUi>(*this)), m_refresher(m_store, *this),
      m_keyEvents(m_store, m_setup.desktop, m_setup.clock),
      m_worker(m_connection, m_store, m_setup.clock, m_refresher, m_musicLighting, m_musicLighting) {
    // The music amplitude maximum is read once, from the config loaded above.
    m_musicLighting.SetAmplitudeMaximum(m_config.GetInt(model::config::kMusicAmplitude));
}

// This repeats the ending for a window that was never ended, so m_stopEventSources may run a
// second time and must accept that. After FinishEnding the worker, hot-plug and analyser are
// already stopped.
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
    // A popup has no system frame; the window is made at the origin with the fixed size and moved
    // by CenterWindow.
    const HWND hwnd = Create(nullptr, kCaption, WS_POPUP | shown | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                             RECT{0, 0, kWidth, kHeight});
    if (!hwnd) {
        return nullptr;
    }
    // Placed before it is first shown, so that restoring a minimised start brings it up centred.
    CenterWindow();
    if (start == WindowStart::Minimized) {
        // Minimised without activation, so a start with the session takes no focus.
        ShowWindow(SW_SHOWMINNOACTIVE);
    }
    return hwnd;
}

BOOL DeviceMainDlg::PostFromAnyThread(UINT message, WPARAM wParam, LPARAM lParam) {
    // The atomic handle is the only window state read off the UI thread; before OnInitDialog it is
    // null, and the post is dropped with 0 returned.
    const HWND target = m_postTarget.load();
    return target ? ::tessel::PostMessageW(target, message, wParam, lParam) : 0;
}

BOOL DeviceMainDlg::OnInitDialog() {
    // Kept after the window goes: a post to a destroyed window is dropped.
    m_postTarget = m_hwnd;
    MDialog::OnInitDialog();
    // The property's value is never used; only its presence marks the window.
    SetPropW(m_hwnd, kInstanceProperty, reinterpret_cast<void*>(1));
    SetIcon(u"Quillon.ico"); // every size of it, for the title bar, task switchers and docks
    // A failed open is only logged, and the window goes on with the store as it is.
    if (!m_store.Open(m_setup.dataFolder, u"kb_data")) {
        base::LogWarning(kLogArea, "the profile database could not be opened");
    }
    if (!m_store.GetSetAsidePath().empty()) {
        // Posted instead of shown now, so the box appears over a window that is already on screen.
        PostMessageW(host::kMsgStartNotices, 0, 0); // once the window is up
    }
    EnableInputMethod(m_hwnd, 0);
    m_connection.SetUp(m_setup.vendorText, m_setup.productText);
    m_ui->LoadKeyLayout();
    // The worker is given the page and its first two tasks before its thread starts; in Manual
    // mode they wait until a test cycles it.
    m_worker.SetCurrentPage(m_currentPage);
    m_worker.QueueTask(host::DeviceTask::MusicStart);
    m_worker.QueueTask(host::DeviceTask::InitialSync);
    // The IsRunning check keeps a repeated initialisation from starting the thread twice.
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
                    // The name is edited in place; only OK counts as accepted.
                    return ui::ShowNameEditDlg(owner, title, name) == IDOK;
                },
                [](HWND owner, macro::RecordedStep& step) {
                    return macro::ShowRecordEditDlg(owner, step);
                }}));
    }
    for (auto& [id, page] : m_ui->GetPages()) {
        // Null pages are skipped, and an id already given through RegisterPage keeps that page
        // instead of MainUi's.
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
        // Walks up the parent chain, so key events of the dialog's child controls count, while
        // those of another top-level window are left alone.
        for (HWND window = msg->hwnd; window && !ours; window = ::tessel::GetParent(window)) {
            ours = window == m_hwnd;
        }
        if (ours) {
            const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
            // A key the capture box takes is consumed here; any other key goes on to the normal
            // handling.
            if (m_ui->GetKeyPage().OnCaptureKey(int(msg->wParam), down)) {
                return 1;
            }
        }
    }
    return MDialog::PreTranslateMessage(msg);
}

void DeviceMainDlg::PostDeviceChange(device::DeviceChange change, const std::string& name) {
    {
        // The lock is held only for the append; one message is posted per change, but the handler
        // drains the whole list, so later messages may find it empty.
        std::lock_guard lock(m_changesMutex);
        m_changes.emplace_back(change, name);
    }
    PostFromAnyThread(host::kMsgHotplug);
}

void DeviceMainDlg::SetHotplugMonitor(std::unique_ptr<device::HotplugMonitor> monitor) {
    // Any monitor set before is destroyed here.
    m_hotplug = std::move(monitor);
}

void DeviceMainDlg::RegisterPage(int id, host::MainPage* page) {
    // Overrides whatever page MainUi reported under the same id.
    m_pages[id] = page;
}

host::MainPage* DeviceMainDlg::PageOf(int id) const {
    auto it = m_pages.find(id);
    return it == m_pages.end() ? nullptr : it->second;
}

LRESULT DeviceMainDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case host::kMsgKeyboardEvent:
        if (!m_ending) {
            // lParam carries the key-event id posted by the connection's callback; events arriving
            // during the ending are dropped.
            m_keyEvents.Run(static_cast<int>(lParam));
        }
        return 1;
    case host::kMsgLanguageChanged:
        // The frame and every page get the new texts, then the message goes on to MDialog.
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
        for (auto& [id, page] : m_pages) {
            // wParam is the kind of refresh and lParam its data; every page receives every refresh
            // and acts only on the kinds it handles.
            page->OnPageRefresh(host::PageRefresh(wParam), uintptr_t(lParam));
        }
        if (host::PageRefresh(wParam) == host::PageRefresh::GameModeBoxes) {
            // The last refresh of a synchronisation.
            base::LogInfo(kLogArea, "pages refreshed from the store");
        }
        return 0;
    case host::kMsgMusicColors: {
        // The colours are not carried in the message but taken from the lighting when the message
        // is handled.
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
            // The first paint is timed after the default painting has finished.
            const LRESULT result = MDialog::OnWindowMessage(message, wParam, lParam);
            NoteFirstPaint();
            return result;
        }
        break;
    case WM_SIZE:
        // During the ending RequestEnd has already told the worker the window is hidden, and a
        // later size message must not undo that.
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
    // Once ending, every control notification is ignored.
    if (m_ending) {
        return 0;
    }
    const ui::Route route = ui::RouteOf(id, code);
    if (route != ui::Route::Frame) {
        // Notifications that RouteOf does not assign to the frame go to MainUi together with the
        // current page.
        return m_ui->Route(route, id, code, wParam, lParam, m_currentPage);
    }
    switch (id) {
    case frame::kCloseButton:
        RequestEnd();
        return 1;
    case frame::kMinimizeButton:
        OnMinimize();
        return 1;
    case frame::kSettingsButton:
        OpenSystemSettings();
        return 1;
    case frame::kPageTabs:
        OnTabClicked();
        return 1;
    default:
        // Any other frame id is taken to be a sub-page button.
        OnSubPageClicked(int(id));
        return 1;
    }
}

void DeviceMainDlg::OnTabClicked() {
    ui::MainFrame& frame = m_ui->GetFrame();
    const int selected = frame.GetSelectedTabPage();
    // Without a keyboard the tab goes back to HOME and a box explains why; the page itself is not
    // switched.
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
    // A zero from DecideSubPageClick means the click hit the sub-page already shown, whose button
    // is checked again so it does not stay unchecked.
    if (const int select = ui::DecideSubPageClick(frame.GetCurrentSelect(), id)) {
        frame.ShowSubPage(select);
    } else if (MControl* button = frame.GetSelectButton(id)) {
        ui::SetButtonCheck(button, true); // a click on the shown one leaves it checked
    }
}

void DeviceMainDlg::OpenSystemSettings() {
    // The path is resolved when the settings open and captured by value for the enable callback.
    const std::string executable = ExecutablePath();
    ui::ShowSystemSettings(*this, m_config,
                           {[] { return platform::IsAutostartEnabled(); },
                            [executable] { return platform::EnableAutostart(executable); },
                            [] { return platform::DisableAutostart(); }});
}

// ---- Pages ----------------------------------------------------------------------------------

void DeviceMainDlg::SwitchPage(int page) {
    // A click on the shown page, or any switch during the ending, changes nothing.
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
}

void DeviceMainDlg::ShowPage(int page) {
    m_currentPage = page;
    // kNoPage selects the HOME tab while m_currentPage keeps kNoPage; PageOf finds a page for it
    // only if one was registered under that id.
    m_ui->GetFrame().SelectTab(page == host::kNoPage ? host::kPageHome : page);
    m_worker.SetCurrentPage(page);
    if (host::MainPage* shown = PageOf(page)) {
        shown->Show(true);
        shown->OnEnter();
    }
}

void DeviceMainDlg::OnKeyboardLost() {
    // Also when HOME is shown: the drawing and tabs go back to their start either way.
    if (m_ending) {
        return;
    }
    base::LogInfo(kLogArea, "keyboard lost: back to HOME");
    // When HOME is already shown it is not left; ShowPage shows and enters it again.
    if (m_currentPage != host::kPageHome) {
        LeaveCurrentPage();
    }
    ShowPage(host::kPageHome);
}

void DeviceMainDlg::NoteFirstPaint() {
    // For the start-up benchmark: the monotonic time of the first paint.
    m_painted = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds are seconds * 1000 plus nanoseconds / 1,000,000; for example 12 s and
    // 345,678,901 ns give 12345 ms.
    base::LogInfo(kLogArea, "first paint at monotonic " +
                                std::to_string(int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000) + " ms");
}

void DeviceMainDlg::PostPageRefresh(host::PageRefresh refresh, uintptr_t data) {
    // This goes through the atomic post target, so it may be called from the worker's thread.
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
    // Without a messageBox function the text is logged and the answer is always 1.
    base::LogWarning(kLogArea, "message: " + base::EscapeForLog(text));
    return 1;
}

void DeviceMainDlg::ChangeLanguage(int languageId) {
    // Choosing the current language writes and posts nothing.
    if (languageId == model::GetCurrentLanguage()) {
        return;
    }
    model::SetCurrentLanguage(languageId);
    if (!m_setup.settingsPath.empty()) {
        platform::WriteLanguage(languageId, m_setup.settingsPath);
    }
    // Posted to the window itself, so the texts are applied only after this call returns.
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

int DeviceMainDlg::GetFirmwareVersion() const {
    // 0 means not connected or no information about the first opened interface.
    if (!m_connection.IsConnected()) {
        return 0;
    }
    const std::optional<device::OpenedDeviceInfo> info =
        const_cast<device::DeviceConnection&>(m_connection).GetDeviceList().GetOpenedInfo(0);
    return info ? info->releaseNumber : 0;
}

void DeviceMainDlg::ShowStartNotices() {
    // Read again at show time; an empty path shows nothing.
    const std::string aside = m_store.GetSetAsidePath();
    if (aside.empty()) {
        return;
    }
    ShowMessageBox(FormatOne(model::GetText(kTextDatabaseSetAside), base::ToUtf16(aside)), kCaption,
                   host::MessageBoxKind::Ok);
}

// ---- Keyboard events and hot-plug ------------------------------------------------------------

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

// ---- The ending ------------------------------------------------------------------------------

void DeviceMainDlg::RequestEnd() {
    // Only the first call does anything; the close control, WM_CLOSE and kMsgEndRequest all come
    // here.
    if (m_ending) {
        return;
    }
    m_ending = true;
    base::LogInfo(kLogArea, "ending");
    // Sources are stopped first, so no new events are posted while the ending runs.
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
        // In Manual mode the queue is cycled on this thread until empty, without a time limit.
        while (!m_worker.GetQueue().IsEmpty()) {
            m_worker.Cycle();
        }
        return;
    }
    // A timeout is only logged; the stop below goes ahead regardless.
    if (m_worker.IsRunning() && !m_worker.WaitUntilIdle(maxWaitMs)) {
        base::LogWarning(kLogArea, "the worker did not finish its tasks in time; stopping it");
    }
}

void DeviceMainDlg::FinishEnding() {
    DrainWorker(kDrainMs);
    // A false return is only logged, and the rest of the ending continues.
    if (!m_worker.Stop()) {
        base::LogWarning(kLogArea, "the worker did not stop within a second");
    }
    // The hot-plug source and the analyser stop after the worker, which uses them.
    m_hotplug.reset();
    m_visualizer.Shutdown();
    // Destroying the window ends the modal loop; the destructor then finds these steps already
    // done.
    DestroyWindow(); // ends the modal loop
}

} // namespace app
