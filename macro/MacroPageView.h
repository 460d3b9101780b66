// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "macro/MacroKeyCapture.h"
#include "macro/MacroRecorder.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace macro {

/// What the MACRO page's logic needs of its controls (by id, host/MacroPageIds.h), its dialogs and
/// the sources of keys. The toolkit's controls implement it in the program (MacroPageHandler);
/// tests give a plain object.
class MacroPageView {
public:
    using KeyHandler = MacroKeyCapture::KeyHandler;

    virtual ~MacroPageView() = default;

    // The macro list: each item shows a macro's name and how many keys run it, and carries its id.
    virtual void ClearMacros() = 0;
    /// Appends an item; its index.
    virtual int AddMacro(const std::u16string& name, int links, int macroId) = 0;
    virtual void RemoveMacro(int index) = 0;
    virtual void RenameMacro(int index, const std::u16string& name) = 0;
    virtual int GetMacroCount() const = 0;
    /// The macro id of an item, 0 for an index the list does not have.
    virtual int GetMacroId(int index) const = 0;
    virtual std::u16string GetMacroName(int index) const = 0;
    /// The selected item, -1 for none.
    virtual int GetSelectedMacro() const = 0;
    virtual void SelectMacro(int index) = 0;
    /// Shows how many keys run each listed macro, by macro id; macros not named show none.
    virtual void ShowLinkCounts(const std::vector<std::pair<int, int>>& counts) = 0;

    // The step list: it shows the steps the controller's editor holds, change by change.
    virtual void ShowSteps(const std::vector<RecordedStep>& steps) = 0;
    virtual void InsertStep(int index, const RecordedStep& step) = 0;
    virtual void AppendStep(const RecordedStep& step) = 0;
    virtual void RemoveStep(int index) = 0;
    virtual void ReplaceStep(int index, const RecordedStep& step) = 0;
    virtual void SetLastStepDelay(int delay) = 0;
    virtual void SelectStep(int index) = 0;
    /// The step the user picked in the list (a click or a right click selects one, or none), -1
    /// for none.
    virtual int GetSelectedStep() const = 0;

    virtual void SetEnabled(int id, bool enabled) = 0;
    virtual void SetShown(int id, bool shown) = 0;
    /// The Record button's and the hint's texts.
    virtual void SetTitle(int id, const std::u16string& title) = 0;
    /// The delay field and the Key field (which shows the captured key's name).
    virtual std::u16string GetFieldText(int id) const = 0;
    virtual void SetFieldText(int id, const std::u16string& text) = 0;
    /// The command list's selected item: 0 a key, otherwise a mouse button.
    virtual int GetSelectedCommand() const = 0;

    // The menu and the dialogs; each dialog false when cancelled.
    /// Opens the macro list's menu at the pointer; the command chosen comes back to the page later.
    virtual void OpenMacroMenu() = 0;
    virtual bool AskName(const std::u16string& title, std::u16string& name) = 0;
    /// The record edit dialog on a copy of a step.
    virtual bool EditStep(RecordedStep& step) = 0;
    virtual bool ChooseImportFile(const std::u16string& title, std::u16string& file) = 0;
    virtual bool ChooseExportFolder(const std::u16string& title, std::u16string& folder) = 0;

    // Where keys come from.
    /// Every key goes to `onKey` until EndRecordingKeys: the whole keyboard's where it can be
    /// grabbed for our window (then `onGrabLost` hears when another program took it), else the keys
    /// typed while our window is active. Where the keys come from.
    virtual MacroKeyCapture::Scope BeginRecordingKeys(KeyHandler onKey, std::function<void()> onGrabLost) = 0;
    virtual void EndRecordingKeys() = 0;
    /// The keys typed into the program go to `onKey` alone until EndKeyFieldKeys.
    virtual void BeginKeyFieldKeys(KeyHandler onKey) = 0;
    virtual void EndKeyFieldKeys() = 0;
};

} // namespace macro
