// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/ChangeSink.h"
#include "toolkit/platform/Win32Types.h"

#include <functional>
#include <string>

namespace music {
class Visualizer;
}

namespace host {

enum class MessageBoxKind { Ok = 0, YesNo = 4 };

/// Shows a message box over the owner and returns 1 (OK or Yes) or 2 (No, or closed).
using MessageBoxFunction = std::function<int(tessel::HWND owner, const std::u16string& text,
                                             const std::u16string& caption, MessageBoxKind kind)>;

/// What the pages and dialogs may ask of the main window: the ChangeSink every change goes
/// through, and the window's own services. Everything here runs on the UI thread.
class MainWindowHost : public ChangeSink {
public:
    /// Shows a message box owned by the main window; returns 1 (OK, Yes) or 2.
    virtual int ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                               MessageBoxKind kind) = 0;
    /// The owner window for dialogs.
    virtual tessel::HWND GetOwnerWindow() const = 0;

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

} // namespace host
