// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "host/MainWindowHost.h"
#include "macro/MacroKeyCapture.h"
#include "macro/MacroPageController.h"
#include "macro/MacroPageControls.h"
#include "macro/MacroPageView.h"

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

namespace macro {

/// Asks for a new name (the name dialog): true with `name` set on Save.
using NameAsker = std::function<bool(tessel::HWND owner, const std::u16string& title, std::u16string& name)>;
/// Runs the record edit dialog on a copy of a step: true on Save, with the step as the dialog
/// left it (the key captured there as desc, value and type 2; the delay typed).
using StepEditor = std::function<bool(tessel::HWND owner, RecordedStep& step)>;

/// The MACRO page's behaviour over its controls: finishes their set-up, shows what the page's
/// controller decides, opens its menu and dialogs and takes keys through the toolkit's key hook.
/// The controls belong to the toolkit; this object only observes them. UI thread.
class MacroPageHandler : public MacroPageBehaviour, private MacroPageView {
public:
    struct Services {
        base::Clock& clock;
        NameAsker askName;
        StepEditor editStep;
    };

    MacroPageHandler(host::MainWindowHost& host, const MacroPageControls& controls, Services services);
    /// A recording still running is dropped unsaved (the program is ending).
    ~MacroPageHandler() override;

    // MacroPageBehaviour, handed to the controller.
    tessel::LRESULT OnControlMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                                     tessel::LPARAM) override {
        return m_controller.OnControlMessage(int(id), int(code), intptr_t(wParam));
    }
    void OnLeave() override { m_controller.OnLeave(); }
    void OnEnter() override { m_controller.OnEnter(); }
    void ApplyTexts() override { m_controller.ApplyTexts(); }
    void OnPageRefresh(host::PageRefresh refresh, uintptr_t) override { m_controller.OnPageRefresh(refresh); }
    void OnMenuCommand(int command) override { m_controller.OnMenuCommand(command); }
    void OnWindowHidden() override { m_controller.OnWindowHidden(); }

    MacroPageController& GetController() { return m_controller; }
    bool IsRecording() const { return m_controller.IsRecording(); }

private:
    // MacroPageView, over the controls.
    void ClearMacros() override;
    int AddMacro(const std::u16string& name, int links, int macroId) override;
    void RemoveMacro(int index) override;
    void RenameMacro(int index, const std::u16string& name) override;
    int GetMacroCount() const override;
    int GetMacroId(int index) const override;
    std::u16string GetMacroName(int index) const override;
    int GetSelectedMacro() const override;
    void SelectMacro(int index) override;
    void ShowLinkCounts(const std::vector<std::pair<int, int>>& counts) override;
    void ShowSteps(const std::vector<RecordedStep>& steps) override;
    void InsertStep(int index, const RecordedStep& step) override;
    void AppendStep(const RecordedStep& step) override;
    void RemoveStep(int index) override;
    void ReplaceStep(int index, const RecordedStep& step) override;
    void SetLastStepDelay(int delay) override;
    void SelectStep(int index) override;
    int GetSelectedStep() const override;
    void SetEnabled(int id, bool enabled) override;
    void SetShown(int id, bool shown) override;
    void SetTitle(int id, const std::u16string& title) override;
    std::u16string GetFieldText(int id) const override;
    void SetFieldText(int id, const std::u16string& text) override;
    int GetSelectedCommand() const override;
    void OpenMacroMenu() override;
    bool AskName(const std::u16string& title, std::u16string& name) override;
    bool EditStep(RecordedStep& step) override;
    bool ChooseImportFile(const std::u16string& title, std::u16string& file) override;
    bool ChooseExportFolder(const std::u16string& title, std::u16string& folder) override;
    MacroKeyCapture::Scope BeginRecordingKeys(KeyHandler onKey, std::function<void()> onGrabLost) override;
    void EndRecordingKeys() override { m_capture.End(); }
    void BeginKeyFieldKeys(KeyHandler onKey) override { m_fieldCapture.Begin(nullptr, std::move(onKey)); }
    void EndKeyFieldKeys() override { m_fieldCapture.End(); }

    tessel::MControl* Control(int id) const;
    tessel::MEdit* Field(int id) const;

    host::MainWindowHost& m_host;
    MacroPageControls m_controls;
    tessel::MacroListBox* m_macros = nullptr;
    tessel::CRecordList* m_steps = nullptr;
    tessel::MEdit* m_delay = nullptr;
    tessel::MComboBox* m_command = nullptr;
    tessel::MEdit* m_key = nullptr;
    Services m_services;
    MacroKeyCapture m_capture;
    MacroKeyCapture m_fieldCapture;
    MacroPageController m_controller;
};

} // namespace macro
