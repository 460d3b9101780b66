// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroPageController.h"

#include "base/Log.h"
#include "base/Text.h"
#include "base/Utf.h"
#include "device/MacroArea.h"
#include "host/MacroPageIds.h"
#include "macro/MacroSteps.h"
#include "model/LanguageTables.h"
#include "model/VirtualKeys.h"
#include "store/ProfileStore.h"
#include "toolkit/core/MObject.h"

#include <algorithm>
#include <filesystem>

namespace macro {

using namespace host::macro_page;

namespace {

// Language texts.
constexpr int kTextMacroTitle = 32;
// Drives the MACRO page through the MacroPageView interface. Steps are kept in m_editor and the
// view only mirrors them; every step change is saved for the selected macro through m_operations.
// A recording goes through several stages: StartRecording hands the view a key handler, and
// OnRecordedKey feeds m_recorder and copies its new steps into the editor and list. StopRecording
// stops the recorder, catches up on the last steps and saves them, but only if the macro recorded
// into is still selected. While recording, the step controls, the macro list and Add are disabled,
// and the hint under the steps shows either the active-window notice or the capacity notice.
constexpr int kTextRecord = 205;
constexpr int kTextStop = 206;
constexpr int kTextImport = 208;
constexpr int kTextExport = 209;
constexpr int kTextRecordCaption = 231;
constexpr int kTextNoSpace = 232;
constexpr int kTextActiveWindowHint = 290;
constexpr int kTextImportTooLarge = 291;
constexpr int kTextImportFailed = 292;
constexpr int kTextExportFailed = 293;
constexpr int kTextKeyboardHoldsFewer = 294;

// Gives the text for the stop line in the log; the empty string after the switch covers a value
// outside the enum.
const char* ReasonName(StopReason reason) {
    switch (reason) {
    case StopReason::Button:
        return "Stop";
    case StopReason::PageLeft:
        return "the page was left";
    case StopReason::SpaceUsedUp:
        return "the space was used up";
    case StopReason::WindowHidden:
        return "the window was hidden";
    case StopReason::GrabLost:
        return "the keyboard grab ended";
    case StopReason::Synchronisation:
        return "a synchronisation";
    }
    return "";
}

// The controls a macro must be selected for, and that a recording locks.
constexpr int kStepControls[] = {kStepList,   kDeleteStep,  kClearSteps, kInsertStep, kSettingsBackground,
                                 kDelayField, kCommandList, kKeyField,   kMouseList};

} // namespace

// m_operations uses the host as its change sink with the Page origin, and the recorder takes the
// clock for its step delays.
MacroPageController::MacroPageController(MacroPageView& view, host::MainWindowHost& host, base::Clock& clock)
    : m_view(view), m_host(host), m_clock(clock), m_operations(host, host::ChangeOrigin::Page),
      m_recorder(clock) {}

void MacroPageController::Start() {
    ApplyTexts();
    // Nothing to record into until a macro is selected.
    EnableStepControls(false);
}

// Returns 1 for every control of this page even when the code is ignored, for example a step list
// notification other than a double click. It returns 0 only for other ids.
long MacroPageController::OnControlMessage(int id, int code, intptr_t wParam) {
    using namespace tessel;
    switch (id) {
    case kAddMacro:
        AddMacro();
        return 1;
    case kMacroList:
        OnMacroListMessage(code, int(wParam));
        return 1;
    case kRecord:
        ToggleMacroRecording();
        return 1;
    case kDeleteStep:
        DeleteStep();
        return 1;
    case kClearSteps:
        ClearSteps();
        return 1;
    case kInsertStep:
        InsertStep();
        return 1;
    case kStepList:
        if (code == NM_DBLCLICK) {
            EditStep();
        }
        return 1;
    case kCommandList:
        OnCommandType();
        return 1;
    case kKeyField:
        if (code == NM_EDITBEGIN) {
            BeginKeyFieldCapture();
        } else if (code == NM_EDITEND) {
            EndKeyFieldCapture();
        }
        return 1;
    default:
        return 0;
    }
}

void MacroPageController::OnLeave() {
    // A running recording stops and is saved before the Key field stops taking keys.
    StopRecording(StopReason::PageLeft);
    EndKeyFieldCapture();
}

void MacroPageController::ApplyTexts() {
    // The button reads Stop while recording. The hint gets the active-window text only in that
    // case, and ShowCapacityNotice then returns early so it does not overwrite the hint.
    m_view.SetTitle(kRecord, model::GetText(IsRecording() ? kTextStop : kTextRecord));
    if (IsRecording()) {
        m_view.SetTitle(kRecordHint, model::GetText(kTextActiveWindowHint));
    }
    ShowCapacityNotice();
}

void MacroPageController::OnPageRefresh(host::PageRefresh refresh) {
    if (refresh != host::PageRefresh::MacroList) {
        return;
    }
    // The store was read or changed; what is being recorded is stored first and sent after.
    StopRecording(StopReason::Synchronisation);
    RefreshMacroList();
}

void MacroPageController::OnMenuCommand(int command) {
    switch (command) {
    case kMenuRename:
        RenameMacro();
        break;
    case kMenuImport:
        ImportMacro();
        break;
    case kMenuExport:
        ExportMacro();
        break;
    case kMenuDelete:
        DeleteMacro();
        break;
    default:
        break;
    }
}

// ---- The lists ------------------------------------------------------------------------------

int MacroPageController::SelectedMacroId() const {
    // Returns 0 when nothing is selected or the row carries no positive id; callers treat any id
    // of 0 or less as no macro.
    const int selected = m_view.GetSelectedMacro();
    if (selected < 0) {
        return 0;
    }
    const int id = m_view.GetMacroId(selected);
    return id > 0 ? id : 0;
}

void MacroPageController::TakeStepSelection() {
    m_editor.Select(m_view.GetSelectedStep());
}

void MacroPageController::RefreshMacroList() {
    // The editor, the step list and the step controls are cleared first. With an empty store
    // nothing stale stays editable; otherwise row 0 is selected and its steps are shown.
    m_view.ClearMacros();
    m_editor.Clear();
    m_view.ShowSteps({});
    EnableStepControls(false);
    std::vector<store::Macro> macros;
    m_host.GetStore().ListMacros(macros);
    for (const store::Macro& macro : macros) {
        m_view.AddMacro(macro.name, macro.link_count, macro.macro_id);
    }
    if (!macros.empty()) {
        m_view.SelectMacro(0);
        ShowMacroSteps(macros.front().macro_id);
    }
    ShowCapacityNotice();
}

void MacroPageController::ShowMacroSteps(int macroId) {
    m_editor.Load(LoadMacroSteps(m_host.GetStore(), macroId));
    m_view.ShowSteps(m_editor.GetSteps());
    // An id of 0 or less still loads and shows whatever LoadMacroSteps returns, but leaves the
    // step controls off.
    EnableStepControls(macroId > 0);
}

void MacroPageController::EnableStepControls(bool on) {
    m_view.SetEnabled(kRecord, on);
    for (int id : kStepControls) {
        m_view.SetEnabled(id, on);
    }
}

void MacroPageController::CountMacroLinks() {
    store::ProfileStore& store = m_host.GetStore();
    const std::vector<std::pair<int, int>> counts = macro::CountMacroLinks(store, store.GetCurrentProfile());
    // The view shows the fresh counts even when storing them fails; the pairs are (macro id,
    // count).
    if (!store.SetMacroLinkCounts(counts)) {
        base::LogWarning("macro", "the link counts could not be stored");
    }
    m_view.ShowLinkCounts(counts);
}

void MacroPageController::ShowCapacityNotice() {
    // Skipped while recording, because the hint then carries the active-window notice.
    if (IsRecording()) {
        return;
    }
    // The keyboard holds fewer macros and steps than the store; what does not fit stays here.
    store::ProfileStore& store = m_host.GetStore();
    std::vector<store::Macro> macros;
    store.ListMacros(macros);
    std::vector<device::MacroWithSteps> all;
    for (const store::Macro& stored : macros) {
        device::MacroWithSteps entry;
        entry.macroId = stored.macro_id;
        store.ListMacroSteps(stored.macro_id, entry.steps);
        all.push_back(std::move(entry));
    }
    // Builds, from every stored macro and its steps, the area the keyboard would be sent, with
    // keys converted by VirtualKeyToKeyCode. The notice appears only when that area is incomplete.
    const device::MacroArea area = device::BuildMacroArea(all, model::VirtualKeyToKeyCode);
    if (area.IsComplete()) {
        m_view.SetShown(kRecordHint, false);
        return;
    }
    std::u16string text = model::GetText(kTextKeyboardHoldsFewer);
    // Only the first %d is replaced, with the number of macros that fit; with 12 sent, "%d"
    // becomes "12".
    if (const size_t at = text.find(u"%d"); at != std::u16string::npos) {
        text.replace(at, 2, base::ToUtf16(std::to_string(area.sentMacroCount)));
    }
    m_view.SetTitle(kRecordHint, text);
    m_view.SetShown(kRecordHint, true);
}

void MacroPageController::SaveMacroSteps() {
    const int id = SelectedMacroId();
    if (m_operations.SaveSteps(id, m_editor.GetSteps()) == SaveOutcome::Failed) {
        // The store kept the old steps: show them, so that the list never claims otherwise.
        base::LogWarning("macro", "the steps could not be stored; the macro keeps its old ones");
        ShowMacroSteps(id);
    }
    // Runs after a failure too, because the notice is built from the stored steps, not from the
    // editor.
    ShowCapacityNotice();
}

// ---- Recording ------------------------------------------------------------------------------

void MacroPageController::ToggleMacroRecording() {
    if (IsRecording()) {
        StopRecording(StopReason::Button);
    } else {
        StartRecording();
    }
}

void MacroPageController::StartRecording() {
    const int id = SelectedMacroId();
    if (id <= 0) {
        return;
    }
    // FreeSpaceFor gives the recorder the step space left for this macro in the store. If the
    // recorder refuses to start, the no-space box is shown and nothing changes.
    if (!m_recorder.Start(FreeSpaceFor(m_host.GetStore(), id))) {
        m_host.ShowMessageBox(model::GetText(kTextNoSpace), model::GetText(kTextRecordCaption),
                              host::MessageBoxKind::Ok);
        return;
    }
    // Remembered so that StopRecording saves only if this macro is still the selected one.
    m_recordingMacro = id;
    EndKeyFieldCapture();
    // The recording starts from an empty list; its steps replace the macro's old ones when it is
    // saved.
    m_editor.Clear();
    m_view.ShowSteps({});
    // The returned scope says whether keys come from everywhere or only from the active window.
    // Losing the grab stops and saves the recording just as the Stop button does.
    m_scope = m_view.BeginRecordingKeys([this](const RecorderKey& key) { return OnRecordedKey(key); },
                                        [this] { StopRecording(StopReason::GrabLost); });
    SetRecording(true);
    base::LogInfo("macro", m_scope == MacroKeyCapture::Scope::Everywhere
                               ? "recording: the keyboard is grabbed"
                               : "recording: keys typed into the window only");
}

void MacroPageController::StopRecording(StopReason reason) {
    if (!IsRecording()) {
        return;
    }
    m_recorder.Stop();
    m_view.EndRecordingKeys();
    // This must follow m_recorder.Stop so that the steps the stop adds reach the editor and list
    // before saving.
    FollowRecorder(); // the releases of keys still held
    SetRecording(false);
    base::LogInfo("macro", std::string("recording stopped: ") + ReasonName(reason));
    // The list was locked on the macro recorded into; it is still the selected one.
    const int id = m_recordingMacro;
    m_recordingMacro = 0;
    if (id != SelectedMacroId()) {
        return;
    }
    SaveMacroSteps();
}

void MacroPageController::SetRecording(bool on) {
    m_view.SetTitle(kRecord, model::GetText(on ? kTextStop : kTextRecord));
    m_view.SetTitle(kRecordHint, model::GetText(kTextActiveWindowHint));
    // The hint shows only during a recording limited to the active window.
    m_view.SetShown(kRecordHint, on && m_scope == MacroKeyCapture::Scope::ActiveWindow);
    for (int id : kStepControls) {
        m_view.SetEnabled(id, !on);
    }
    m_view.SetEnabled(kAddMacro, !on);
    m_view.SetEnabled(kMacroList, !on);
}

bool MacroPageController::OnRecordedKey(const RecorderKey& key) {
    const KeyOutcome outcome = m_recorder.OnKey(key);
    // False only when the recorder is not recording, so the view does not count the key as taken.
    if (outcome == KeyOutcome::NotRecording) {
        return false;
    }
    FollowRecorder();
    // The key that used up the space is already recorded and listed; the recording then stops and
    // saves like any other stop.
    if (outcome == KeyOutcome::SpaceUsedUp) {
        StopRecording(StopReason::SpaceUsedUp);
    }
    return true; // while recording, every key is the recorder's alone
}

void MacroPageController::FollowRecorder() {
    const MacroEditor::FollowedSteps followed = m_editor.FollowRecorder(m_recorder.GetSteps());
    const std::vector<RecordedStep>& steps = m_editor.GetSteps();
    // firstNew is the index of the first step not yet in the list, and when the delay changed it
    // must be at least 1. For example, with 4 listed and 6 in the editor, step 3's delay may be
    // updated and steps 4 and 5 are appended.
    if (followed.lastDelayChanged) {
        m_view.SetLastStepDelay(steps[followed.firstNew - 1].delay);
    }
    for (size_t i = followed.firstNew; i < steps.size(); ++i) {
        m_view.AppendStep(steps[i]);
    }
}

// ---- The macro list -------------------------------------------------------------------------

void MacroPageController::AddMacro() {
    std::vector<std::u16string> names;
    for (int i = 0; i < m_view.GetMacroCount(); ++i) {
        names.push_back(m_view.GetMacroName(i));
    }
    // NewMacroName receives the names of every row now listed.
    const std::u16string name = NewMacroName(names);
    const int id = m_operations.Add(name);
    if (id <= 0) {
        return;
    }
    // The new row is added and selected without reloading the list, and the new empty macro's
    // steps are shown.
    m_view.SelectMacro(m_view.AddMacro(name, 0, id));
    ShowMacroSteps(id);
    ShowCapacityNotice();
}

void MacroPageController::OnMacroListMessage(int code, int index) {
    using namespace tessel;
    // An index outside the list leaves the selection unchanged.
    const bool inList = index >= 0 && index < m_view.GetMacroCount();
    // A press shows the selected macro's steps. A selection notification also opens the macro menu
    // when a macro is selected.
    if (code == NM_PRESSED) {
        if (inList && m_view.GetSelectedMacro() != index) {
            m_view.SelectMacro(index);
        }
        if (SelectedMacroId() > 0) {
            ShowMacroSteps(SelectedMacroId());
        }
    } else if (code == NM_SELECTED) {
        if (inList && m_view.GetSelectedMacro() != index) {
            m_view.SelectMacro(index);
            ShowMacroSteps(SelectedMacroId());
        }
        if (SelectedMacroId() > 0) {
            // The chosen command comes back as the macro menu message, after the menu closed.
            m_view.OpenMacroMenu();
        }
    }
}

void MacroPageController::RenameMacro() {
    const int id = SelectedMacroId();
    if (id <= 0) {
        return;
    }
    const int index = m_view.GetSelectedMacro();
    std::u16string name = m_view.GetMacroName(index);
    // Cancelling or entering an empty name changes nothing; the row is renamed below only when the
    // store accepted the name.
    if (!m_view.AskName(model::GetText(kTextMacroTitle), name) || name.empty()) {
        return;
    }
    if (m_operations.Rename(id, name)) {
        m_view.RenameMacro(index, name);
    }
}

void MacroPageController::DeleteMacro() {
    const int id = SelectedMacroId();
    // A recording is locked on its macro, so nothing is deleted while one runs.
    if (id <= 0 || IsRecording()) {
        return;
    }
    if (!m_operations.Delete(id)) {
        return;
    }
    const int index = m_view.GetSelectedMacro();
    m_view.RemoveMacro(index);
    // Selects the row above the deleted one, or row 0. For example, deleting row 3 of 5 selects
    // row 2, deleting row 0 selects the new row 0, and an emptied list gets -1.
    const int next = m_view.GetMacroCount() == 0 ? -1 : std::max(0, index - 1);
    m_view.SelectMacro(next);
    // The steps shown are those of the macro now selected: an empty list left in place would be
    // stored over its steps by the next change.
    if (next >= 0) {
        ShowMacroSteps(SelectedMacroId());
    } else {
        m_editor.Clear();
        m_view.ShowSteps({});
        EnableStepControls(false);
    }
    ShowCapacityNotice();
}

void MacroPageController::ImportMacro() {
    std::u16string chosen;
    if (!m_view.ChooseImportFile(model::GetText(kTextImport), chosen) || chosen.empty()) {
        return;
    }
    // The chosen UTF-16 path is converted to UTF-8 for std::filesystem. A path that is not a
    // regular file, or whose check fails, is ignored without a message.
    const std::filesystem::path path(base::ToUtf8(chosen));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return;
    }
    const ImportResult result = m_operations.Import(path);
    switch (result.outcome) {
    case ImportOutcome::Imported:
        // The imported macro is appended with no links; unlike Add, its row is not selected.
        m_view.AddMacro(result.name, 0, result.macroId);
        ShowCapacityNotice();
        return;
    case ImportOutcome::TooManySteps:
        m_host.ShowMessageBox(model::GetText(kTextImportTooLarge), model::GetText(kTextImport),
                              host::MessageBoxKind::Ok);
        return;
    case ImportOutcome::Unreadable:
    case ImportOutcome::StoreFailed:
        m_host.ShowMessageBox(model::GetText(kTextImportFailed), model::GetText(kTextImport),
                              host::MessageBoxKind::Ok);
        return;
    }
}

void MacroPageController::ExportMacro() {
    const int id = SelectedMacroId();
    if (id <= 0) {
        return;
    }
    std::u16string folder;
    if (!m_view.ChooseExportFolder(model::GetText(kTextExport), folder) || folder.empty()) {
        return;
    }
    const std::u16string name = m_view.GetMacroName(m_view.GetSelectedMacro());
    // The current time in milliseconds becomes the file name's tick; an empty path means nothing
    // was written.
    if (m_operations.Export(id, name, std::filesystem::path(base::ToUtf8(folder)), m_clock.NowMs()).empty()) {
        m_host.ShowMessageBox(model::GetText(kTextExportFailed), model::GetText(kTextExport),
                              host::MessageBoxKind::Ok);
    }
}

// ---- The step list and the step settings -----------------------------------------------------

void MacroPageController::DeleteStep() {
    TakeStepSelection();
    // The index is read before the deletion so that the same row can be removed from the view.
    const int selected = m_editor.GetSelection();
    if (!m_editor.DeleteSelected()) {
        return;
    }
    m_view.RemoveStep(selected);
    // Selects whatever step the editor selects after the deletion.
    m_view.SelectStep(m_editor.GetSelection());
    SaveMacroSteps();
}

void MacroPageController::ClearSteps() {
    // Clearing saves an empty step list for the selected macro.
    m_editor.Clear();
    m_view.ShowSteps({});
    SaveMacroSteps();
}

void MacroPageController::InsertStep() {
    if (SelectedMacroId() <= 0) {
        return;
    }
    TakeStepSelection();
    // Reads only the leading number of the delay field's text.
    const int delay = base::ParseLeadingInt(m_view.GetFieldText(kDelayField));
    // The count of every stored step lets the editor check that the press and release both fit in
    // the shared space.
    switch (m_editor.InsertKeyPair(m_captured, delay, m_host.GetStore().CountAllMacroSteps())) {
    case MacroEditor::InsertOutcome::NoKey:
        return;
    case MacroEditor::InsertOutcome::NoSpace:
        // A press and its release: both must fit in the space of all macros together.
        m_host.ShowMessageBox(model::GetText(kTextNoSpace), model::GetText(kTextRecordCaption),
                              host::MessageBoxKind::Ok);
        return;
    case MacroEditor::InsertOutcome::Inserted:
        break;
    }
    const int selected = m_editor.GetSelection();
    const std::vector<RecordedStep>& steps = m_editor.GetSteps();
    // The pair goes after the editor's selected step s, as rows s+1 and s+2. With no selection it
    // is the last two rows; for example, 6 and 7 of 8 steps.
    const size_t at = selected >= 0 ? size_t(selected) + 1 : steps.size() - 2;
    m_view.InsertStep(int(at), steps[at]);
    m_view.InsertStep(int(at) + 1, steps[at + 1]);
    SaveMacroSteps();
}

void MacroPageController::EditStep() {
    TakeStepSelection();
    const int selected = m_editor.GetSelection();
    if (selected < 0) {
        return;
    }
    // The dialog edits a copy. The editor takes it only when the dialog was confirmed and Edit
    // accepts it, and the row then shows the editor's stored version.
    RecordedStep edited = m_editor.GetSteps()[size_t(selected)];
    if (!m_view.EditStep(edited) || !m_editor.Edit(selected, edited)) {
        return;
    }
    m_view.ReplaceStep(selected, m_editor.GetSteps()[size_t(selected)]);
    SaveMacroSteps();
}

void MacroPageController::OnCommandType() {
    // Command 0, or no selection (-1), shows the Key field; any other command shows the mouse
    // list.
    const bool keyboard = m_view.GetSelectedCommand() <= 0;
    m_view.SetShown(kKeyField, keyboard);
    m_view.SetShown(kMouseList, !keyboard);
}

void MacroPageController::BeginKeyFieldCapture() {
    if (IsRecording()) {
        return;
    }
    // A new capture forgets the previous key and empties the field.
    m_captured = {};
    m_view.SetFieldText(kKeyField, u"");
    // The keys typed while the field is open name the key; none reaches the field or anything else.
    m_view.BeginKeyFieldKeys([this](const RecorderKey& key) {
        // Keys are normalised and named like recorded ones, so the generic modifiers become their
        // left-hand keys. A key without a code or a name leaves the field as it is.
        const RecordedKeyName named = NameRecordedKey(NormaliseRecordedKey(key));
        if (named.code != 0 && !named.name.empty()) {
            m_captured = named;
            m_view.SetFieldText(kKeyField, named.name);
        }
        // Every key is consumed, whether it was named or not.
        return true;
    });
}

void MacroPageController::EndKeyFieldCapture() {
    m_view.EndKeyFieldKeys();
}

} // namespace macro
