// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "host/MainWindowHost.h"
#include "macro/MacroEditor.h"
#include "macro/MacroKeyNames.h"
#include "macro/MacroOperations.h"
#include "macro/MacroPageView.h"
#include "macro/MacroRecorder.h"

#include <cstdint>
#include <string>

// The MACRO page's logic: the macro list (add, rename, delete, import, export), the step list
// (record, delete, clear, insert, edit one step) and the step settings (delay, command type, Key
// field). Every change of the steps is stored at once and announced to the keyboard.
namespace macro {

/// Why a recording stopped (for the log; every way saves the same).
enum class StopReason { Button, PageLeft, SpaceUsedUp, WindowHidden, GrabLost, Synchronisation };

/// The MACRO page's controller over MacroPageView: the steps live in its MacroEditor, the list
/// only shows them; changes go through the macro operations. UI thread.
class MacroPageController {
public:
    /// The view, the host and the clock (the recording's delays, the export's file name) must
    /// outlive the controller; the view's controls need not exist yet.
    MacroPageController(MacroPageView& view, host::MainWindowHost& host, base::Clock& clock);

    /// The controls exist now: their texts, and no step control enabled until a macro is chosen.
    void Start();

    /// A notification of one of the page's controls; 0 when it does nothing with it.
    long OnControlMessage(int id, int code, intptr_t wParam);
    /// Stops a recording (saving it) and ends the Key field's capture.
    void OnLeave();
    /// Recounts the keys that run each macro.
    void OnEnter() { CountMacroLinks(); }
    void ApplyTexts();
    /// The macro list refresh (a synchronisation, a change from outside): a recording stops first.
    void OnPageRefresh(host::PageRefresh refresh);
    /// A command of the macro list's menu (host::macro_page::MacroMenuCommand).
    void OnMenuCommand(int command);
    void OnWindowHidden() { StopRecording(StopReason::WindowHidden); }

    /// Refills the macro list from the store and shows the first macro's steps.
    void RefreshMacroList();
    void ShowMacroSteps(int macroId);
    void CountMacroLinks();
    /// Record / Stop.
    void ToggleMacroRecording();
    void StopRecording(StopReason reason);

    bool IsRecording() const { return m_recorder.IsRecording(); }
    /// Where the running recording takes keys from (the hint under Record says when it is the
    /// active window only).
    MacroKeyCapture::Scope GetRecordingScope() const { return m_scope; }
    /// The key the Key field captured last (empty name: none).
    const RecordedKeyName& GetCapturedKey() const { return m_captured; }
    const MacroEditor& GetEditor() const { return m_editor; }

private:
    int SelectedMacroId() const;
    /// Takes the step the user picked in the list into the editor.
    void TakeStepSelection();
    /// Stores the editor's steps as the selected macro's and announces them.
    void SaveMacroSteps();
    /// Shows under the step list when the keyboard cannot hold every stored macro.
    void ShowCapacityNotice();
    /// Enables or disables the step list and the step controls (Record only with a macro).
    void EnableStepControls(bool on);
    void SetRecording(bool on);
    /// Brings the editor and the list in line with the recorder's steps.
    void FollowRecorder();
    bool OnRecordedKey(const RecorderKey& key);
    void StartRecording();

    void AddMacro();
    void OnMacroListMessage(int code, int index);
    void RenameMacro();
    void DeleteMacro();
    void ImportMacro();
    void ExportMacro();

    void DeleteStep();
    void ClearSteps();
    void InsertStep();
    void EditStep();
    void OnCommandType();
    void BeginKeyFieldCapture();
    void EndKeyFieldCapture();

    MacroPageView& m_view;
    host::MainWindowHost& m_host;
    base::Clock& m_clock;
    MacroOperations m_operations;
    MacroEditor m_editor;

    MacroRecorder m_recorder;
    MacroKeyCapture::Scope m_scope = MacroKeyCapture::Scope::Everywhere;
    int m_recordingMacro = 0;

    RecordedKeyName m_captured;
};

} // namespace macro
