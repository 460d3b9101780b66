// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DeviceTaskQueue.h"
#include "device/CommandPackets.h"
#include "toolkit/platform/Win32Types.h"

#include <functional>
#include <string>
#include <vector>

namespace music {
class Visualizer;
}
namespace store {
class ProfileStore;
}

namespace app {

/// The page ids of the main window.
enum PageId : int {
    kNoPage = 1,
    kPageHome = 40,
    kPageDevice = 41,
    kPageMacro = 42,
    kPageMusic = 43,
    kPageSetting = 44,
};

enum class MessageBoxKind { Ok = 0, YesNo = 4 };

/// Shows a message box over the owner and returns 1 (OK or Yes) or 2 (No, or closed).
using MessageBoxFunction = std::function<int(tessel::HWND owner, const std::u16string& text,
                                             const std::u16string& caption, MessageBoxKind kind)>;

/// What the pages and dialogs may ask of the main window. Everything here runs on the UI thread.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    /// Hands a device task to the worker (after the store was written).
    virtual void QueueDeviceTask(DeviceTask task) = 0;
    /// Shows a message box owned by the main window; returns 1 (OK, Yes) or 2.
    virtual int ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                               MessageBoxKind kind) = 0;
    /// The owner window for dialogs.
    virtual tessel::HWND GetOwnerWindow() const = 0;
    /// The store the pages read and write.
    virtual store::ProfileStore& GetStore() = 0;

    /// The page shown (PageId).
    virtual int GetCurrentPage() const = 0;
    /// Leaves the current page (its leave actions run) and shows the new one.
    virtual void SwitchPage(int page) = 0;
    virtual bool IsConnected() const = 0;
    /// Whether the full synchronisation has read the keyboard; the factory reset clears it.
    virtual bool IsSynchronised() const = 0;
    virtual void SetSynchronised(bool synchronised) = 0;

    /// Makes the language current, stores it, and has every page apply its texts again.
    virtual void ChangeLanguage(int languageId) = 0;
    /// Starts the desktop's on-screen keyboard, or says that none is installed.
    virtual void OpenOnScreenKeyboard() = 0;

    /// Refreshes every page from the store on the UI thread, as the full synchronisation does
    /// (profiles created when none exist); after a factory reset without a keyboard.
    virtual void RefreshPagesFromStore() {}
    /// The release number of the opened keyboard interface, 0 without one.
    virtual int GetFirmwareVersion() const { return 0; }
    /// The music analyser the music page sets its values on; null when there is none.
    virtual music::Visualizer* GetMusicVisualizer() { return nullptr; }
    /// The program's data folder (ends with '/').
    virtual std::u16string GetDataFolder() const { return {}; }
};

/// What a page gives the main window. A page registers itself with its id; the window calls it on
/// the UI thread.
class MainPage {
public:
    virtual ~MainPage() = default;
    /// Shows or hides the page's controls.
    virtual void Show(bool visible) = 0;
    /// The page is being left (another page, the keyboard lost, the program ending): stop what
    /// runs on it (a recording, the music lighting).
    virtual void OnLeave() {}
    /// The page was shown and is now current.
    virtual void OnEnter() {}
    /// The language changed: set every text again.
    virtual void ApplyTexts() {}
    /// A refresh of the full synchronisation arrived (see PageRefresh in MainWindowMessages.h).
    virtual void OnPageRefresh(int /*refresh*/, tessel::LPARAM /*data*/) {}
    /// The latest music colours of the keys, for the music page's keyboard drawing.
    virtual void OnMusicColors(const std::vector<device::KeyColorValue>& /*colors*/) {}
    /// A command chosen in a menu the page opened (message 1692: the item's id).
    virtual void OnMenuCommand(int /*command*/) {}
    /// The main window was minimised or hidden while the page was shown.
    virtual void OnWindowHidden() {}
};

} // namespace app
