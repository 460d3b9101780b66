// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "host/MainWindowHost.h"
#include "macro/MacroKeyCapture.h"
#include "macro/MacroKeyNames.h"
#include "macro/MacroPageControls.h"
#include "macro/MacroRecorder.h"

#include <functional>
#include <string>
#include <vector>

namespace tessel {
class CRecordList;
class MacroListBox;
class MComboBox;
class MControlFont;
class MEdit;
} // namespace tessel

// The MACRO page's behaviour: the macro list (add, rename, delete, import, export), the step
// list (record, delete, clear, insert, edit one step) and the step settings (delay, command
// type, Key field). Every change of the steps is stored at once and announced to the keyboard.
namespace macro {

/// Commands of the macro list's menu, as message 1692 carries them.
enum MacroMenuCommand : int { kMenuRename = 605, kMenuImport = 606, kMenuExport = 607, kMenuDelete = 608 };

/// Why a recording stopped (for the log; every way saves the same).
enum class StopReason { Button, PageLeft, SpaceUsedUp, WindowHidden, GrabLost, Synchronisation };

/// Asks for a new name (the name dialog): true with `name` set on Save.
using NameAsker = std::function<bool(tessel::HWND owner, const std::u16string& title, std::u16string& name)>;
/// Runs the record edit dialog on a copy of a step: true on Save, with the step as the dialog
/// left it (the key captured there as desc, value and type 2; the delay typed).
using StepEditor = std::function<bool(tessel::HWND owner, RecordedStep& step)>;

class MacroPageHandler : public MacroPageBehaviour {
public:
    struct Services {
        base::Clock& clock;
        NameAsker askName;
        StepEditor editStep;
    };

    MacroPageHandler(host::MainWindowHost& host, const MacroPageControls& controls, Services services);
    /// A recording still running is dropped unsaved (the program is ending).
    ~MacroPageHandler() override;

    tessel::LRESULT OnControlMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                                     tessel::LPARAM lParam) override;
    /// Stops a recording (saving it) and ends the Key field's capture.
    void OnLeave() override;
    /// Recounts the keys that run each macro.
    void OnEnter() override;
    void ApplyTexts() override;
    /// The full synchronisation's macro list refresh: a recording stops first.
    void OnPageRefresh(host::PageRefresh refresh, uintptr_t data) override;
    void OnMenuCommand(int command) override;
    void OnWindowHidden() override;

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
    bool IsCapturingKeyField() const { return m_fieldCapture.IsActive(); }

private:
    int SelectedMacroId() const;
    std::vector<RecordedStep> ListedSteps() const;
    /// Stores the step list as the selected macro's steps and announces them.
    void SaveMacroSteps();
    /// Shows under the step list when the keyboard cannot hold every stored macro.
    void ShowCapacityNotice();
    /// Enables or disables the step list and the step controls (Record only with a macro).
    void EnableStepControls(bool on);
    void SetRecording(bool on);
    /// Brings the step list in line with the recorder's steps.
    void FollowRecorder();
    bool OnRecordedKey(const RecorderKey& key);
    void StartRecording();

    void AddMacro();
    void OnMacroListMessage(tessel::UINT code, tessel::WPARAM wParam);
    void OpenMacroMenu();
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
    void SetKeyFieldText(const std::u16string& text);

    host::MainWindowHost& m_host;
    MacroPageControls m_controls;
    tessel::MacroListBox* m_macros = nullptr;
    tessel::CRecordList* m_steps = nullptr;
    tessel::MControlFont* m_record = nullptr;
    tessel::MControlFont* m_hint = nullptr;
    tessel::MEdit* m_delay = nullptr;
    tessel::MComboBox* m_command = nullptr;
    tessel::MEdit* m_key = nullptr;
    Services m_services;

    MacroRecorder m_recorder;
    MacroKeyCapture m_capture;
    MacroKeyCapture::Scope m_scope = MacroKeyCapture::Scope::Everywhere;
    int m_recordingMacro = 0;

    MacroKeyCapture m_fieldCapture;
    RecordedKeyName m_captured;
};

} // namespace macro
