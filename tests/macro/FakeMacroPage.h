// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "macro/MacroPageView.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The MACRO page's controls, dialogs and key sources as plain values, for driving its controller
// without a window. The step list keeps its selection as the toolkit's record list does; the key
// sources hand their handlers to the test, which sends the keys.
namespace macropagetest {

// Public fields let tests set the view's state and inspect what the controller did. A macro
// selection or step selection of -1 means nothing is selected.
class FakeMacroPage : public macro::MacroPageView {
public:
    struct Macro {
        std::u16string name;
        int links = 0;
        int id = 0;
    };

    // Clearing the list also clears the macro selection.
    void ClearMacros() override {
        macros.clear();
        selectedMacro = -1;
    }
    // Returns the index of the appended row, which is the last index.
    int AddMacro(const std::u16string& name, int links, int macroId) override {
        macros.push_back({name, links, macroId});
        return int(macros.size()) - 1;
    }
    // Removing a valid row clears the selection even if another row was selected. An out-of-range
    // index is ignored.
    void RemoveMacro(int index) override {
        if (HasMacro(index)) {
            macros.erase(macros.begin() + index);
            selectedMacro = -1;
        }
    }
    void RenameMacro(int index, const std::u16string& name) override {
        if (HasMacro(index)) {
            macros[size_t(index)].name = name;
        }
    }
    int GetMacroCount() const override { return int(macros.size()); }
    // Out-of-range reads return id 0 or an empty name instead of failing.
    int GetMacroId(int index) const override { return HasMacro(index) ? macros[size_t(index)].id : 0; }
    std::u16string GetMacroName(int index) const override {
        return HasMacro(index) ? macros[size_t(index)].name : std::u16string();
    }
    int GetSelectedMacro() const override { return selectedMacro; }
    // -1 clears the selection. Any other out-of-range index leaves the current selection
    // unchanged.
    void SelectMacro(int index) override {
        if (index == -1 || HasMacro(index)) {
            selectedMacro = index;
        }
    }
    // Each macro is reset to 0 and then takes the count of every pair with its id. If an id
    // appears twice, the later pair wins; macros with no pair keep 0.
    void ShowLinkCounts(const std::vector<std::pair<int, int>>& counts) override {
        for (Macro& macro : macros) {
            macro.links = 0;
            for (const auto& [id, count] : counts) {
                if (id == macro.id) {
                    macro.links = count;
                }
            }
        }
    }

    // Replacing the whole list clears the step selection.
    void ShowSteps(const std::vector<macro::RecordedStep>& listed) override {
        steps = listed;
        selectedStep = -1;
    }
    // An insert at or before the selected step moves the selection down by one. For example, with
    // step 2 selected, inserting at 1 selects 3.
    void InsertStep(int index, const macro::RecordedStep& step) override {
        const int last = int(steps.size());
        steps.insert(steps.begin() + index, step);
        if (selectedStep >= index && index < last) {
            ++selectedStep; // the selection stays on its step
        }
    }
    void AppendStep(const macro::RecordedStep& step) override { steps.push_back(step); }
    // Removing the selected step clears the selection. Removing an earlier step shifts it up, so
    // with step 3 selected, removing step 1 selects 2.
    void RemoveStep(int index) override {
        steps.erase(steps.begin() + index);
        if (selectedStep == index) {
            selectedStep = -1;
        } else if (selectedStep > index) {
            --selectedStep;
        }
    }
    void ReplaceStep(int index, const macro::RecordedStep& step) override { steps[size_t(index)] = step; }
    void SetLastStepDelay(int delay) override { steps.back().delay = delay; }
    // Unlike `SelectMacro`, any index is stored without checking it.
    void SelectStep(int index) override { selectedStep = index; }
    int GetSelectedStep() const override { return selectedStep; }

    void SetEnabled(int id, bool on) override { enabled[id] = on; }
    void SetShown(int id, bool on) override { shown[id] = on; }
    void SetTitle(int id, const std::u16string& title) override { titles[id] = title; }
    // A field that was never set reads as empty text.
    std::u16string GetFieldText(int id) const override {
        const auto it = fields.find(id);
        return it == fields.end() ? std::u16string() : it->second;
    }
    void SetFieldText(int id, const std::u16string& text) override { fields[id] = text; }
    int GetSelectedCommand() const override { return command; }

    void OpenMacroMenu() override { ++menus; }
    bool AskName(const std::u16string&, std::u16string& name) override { return Answer(nameAnswer, name); }
    // An empty `editStep` acts as a cancelled dialog. Otherwise the callback changes the step in
    // place and the edit counts as accepted.
    bool EditStep(macro::RecordedStep& step) override {
        if (!editStep) {
            return false;
        }
        editStep(step);
        return true;
    }
    bool ChooseImportFile(const std::u16string&, std::u16string& file) override {
        return Answer(fileAnswer, file);
    }
    bool ChooseExportFolder(const std::u16string&, std::u16string& folder) override {
        return Answer(folderAnswer, folder);
    }

    // The handlers are kept so that the test can send keys or a lost grab itself. The scope
    // returned is whatever the test configured.
    macro::MacroKeyCapture::Scope BeginRecordingKeys(KeyHandler onKey,
                                                     std::function<void()> onGrabLost) override {
        recordingKeys = std::move(onKey);
        grabLost = std::move(onGrabLost);
        return scope;
    }
    // Both handlers are emptied, so tests check that a recording ended by testing `recordingKeys`.
    void EndRecordingKeys() override {
        recordingKeys = nullptr;
        grabLost = nullptr;
    }
    void BeginKeyFieldKeys(KeyHandler onKey) override { keyFieldKeys = std::move(onKey); }
    void EndKeyFieldKeys() override { keyFieldKeys = nullptr; }

    // Ids that were never set count as disabled and hidden.
    bool IsEnabled(int id) const { return enabled.count(id) && enabled.at(id); }
    bool IsShown(int id) const { return shown.count(id) && shown.at(id); }

    std::vector<Macro> macros;
    int selectedMacro = -1;
    std::vector<macro::RecordedStep> steps;
    int selectedStep = -1;
    std::map<int, bool> enabled;
    std::map<int, bool> shown;
    std::map<int, std::u16string> titles;
    std::map<int, std::u16string> fields;
    // The value `GetSelectedCommand` returns. `menus` counts the calls to `OpenMacroMenu`.
    int command = 0;
    int menus = 0;
    /// What the dialogs answer: nothing cancels them.
    std::optional<std::u16string> nameAnswer;
    std::optional<std::u16string> fileAnswer;
    std::optional<std::u16string> folderAnswer;
    std::function<void(macro::RecordedStep&)> editStep;
    /// Where a recording takes keys from, and the handlers the keys go to while one runs.
    macro::MacroKeyCapture::Scope scope = macro::MacroKeyCapture::Scope::Everywhere;
    KeyHandler recordingKeys;
    std::function<void()> grabLost;
    KeyHandler keyFieldKeys;

private:
    bool HasMacro(int index) const { return index >= 0 && index < int(macros.size()); }
    // An empty answer means the dialog was cancelled: it returns false and leaves `out` untouched.
    static bool Answer(const std::optional<std::u16string>& answer, std::u16string& out) {
        if (!answer) {
            return false;
        }
        out = *answer;
        return true;
    }
};

} // namespace macropagetest
