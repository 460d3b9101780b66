// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroPageHandler.h"

#include "base/Log.h"
#include "base/Text.h"
#include "base/Utf.h"
#include "device/MacroArea.h"
#include "host/MainWindowMessages.h"
#include "macro/MacroFiles.h"
#include "macro/MacroSteps.h"
#include "model/LanguageTables.h"
#include "model/VirtualKeys.h"
#include "store/ProfileStore.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MenuWnd.h"
#include "toolkit/core/ImageCache.h"
#include "toolkit/core/MImageList.h"
#include "toolkit/keyboard/CRecordList.h"
#include "toolkit/keyboard/MacroListBox.h"
#include "toolkit/platform/Window.h"

#include <algorithm>
#include <filesystem>

namespace macro {

using namespace tessel;

namespace {

// Language texts.
constexpr int kTextDelete = 16;
constexpr int kTextMacroTitle = 32;
constexpr int kTextRecord = 205;
constexpr int kTextStop = 206;
constexpr int kTextRename = 207;
constexpr int kTextImport = 208;
constexpr int kTextExport = 209;
constexpr int kTextRecordCaption = 231;
constexpr int kTextNoSpace = 232;
constexpr int kTextActiveWindowHint = 290;
constexpr int kTextImportTooLarge = 291;
constexpr int kTextImportFailed = 292;
constexpr int kTextExportFailed = 293;
constexpr int kTextKeyboardHoldsFewer = 294;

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

void SetFieldText(MEdit* field, const std::u16string& text) {
    if (!field) {
        return;
    }
    field->SetEditText(text);
    field->SetTitle(text);
}

// The step icons by step type (key down, key up, mouse down, mouse up), two frames each: normal and
// on a highlighted line. Loaded once; they live as long as the process, so no list that shows them
// can outlive them.
MImageList* StepIcons() {
    static MImageList icons;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        for (const char16_t* name : {u"icon/icon_record_key_down.png", u"icon/icon_record_key_up.png",
                                     u"icon/icon_record_mouse_down.png", u"icon/icon_record_mouse_up.png"}) {
            if (auto path = ImageCache::ResolveImagePath(ImageCache::ImagesFolder(), name)) {
                icons.AddImage(*path, 0, 2);
            }
        }
    }
    return &icons;
}

std::u16string FieldText(const MEdit* field) {
    return field ? field->GetEditText() : std::u16string();
}

} // namespace

MacroPageHandler::MacroPageHandler(host::MainWindowHost& host, const MacroPageControls& controls,
                                   Services services)
    : m_host(host), m_controls(controls), m_macros(dynamic_cast<MacroListBox*>(controls.macros)),
      m_steps(dynamic_cast<CRecordList*>(controls.steps)),
      m_record(dynamic_cast<MControlFont*>(controls.record)),
      m_hint(dynamic_cast<MControlFont*>(controls.recordHint)), m_delay(dynamic_cast<MEdit*>(controls.delay)),
      m_command(dynamic_cast<MComboBox*>(controls.command)), m_key(dynamic_cast<MEdit*>(controls.key)),
      m_services(std::move(services)), m_recorder(m_services.clock) {
    // Inserted steps wait 0 to 999 ms; the Key field shows captured keys, never typed text.
    if (m_delay) {
        m_delay->SetNumberOnly(1);
        m_delay->SetLimitText(3);
    }
    if (m_key) {
        m_key->EnableCharMessage(0);
    }
    if (m_steps) {
        m_steps->SetImageList(StepIcons());
    }
    ApplyTexts();
    // Nothing to record into until a macro is selected.
    EnableStepControls(false);
}

MacroPageHandler::~MacroPageHandler() {
    m_capture.End();
    m_fieldCapture.End();
}

LRESULT MacroPageHandler::OnControlMessage(UINT id, UINT code, WPARAM wParam, LPARAM) {
    switch (id) {
    case 129:
        AddMacro();
        return 1;
    case 130:
        OnMacroListMessage(code, wParam);
        return 1;
    case 132:
        ToggleMacroRecording();
        return 1;
    case 133:
        DeleteStep();
        return 1;
    case 134:
        ClearSteps();
        return 1;
    case 135:
        InsertStep();
        return 1;
    case 137:
        if (code == NM_DBLCLICK) {
            EditStep();
        }
        return 1;
    case 149:
        OnCommandType();
        return 1;
    case 151:
        if (code == NM_EDITBEGIN) {
            BeginKeyFieldCapture();
        } else if (code == NM_EDITEND) {
            m_fieldCapture.End();
        }
        return 1;
    default:
        return 0;
    }
}

void MacroPageHandler::OnLeave() {
    StopRecording(StopReason::PageLeft);
    m_fieldCapture.End();
}

void MacroPageHandler::OnEnter() {
    CountMacroLinks();
}

void MacroPageHandler::ApplyTexts() {
    if (m_record) {
        m_record->SetTitle(model::GetText(IsRecording() ? kTextStop : kTextRecord));
    }
    if (m_hint && IsRecording()) {
        m_hint->SetTitle(model::GetText(kTextActiveWindowHint));
    }
    ShowCapacityNotice();
}

void MacroPageHandler::OnPageRefresh(host::PageRefresh refresh, uintptr_t) {
    if (refresh != host::PageRefresh::MacroList) {
        return;
    }
    // The synchronisation read the store; what is being recorded is stored first and sent after.
    StopRecording(StopReason::Synchronisation);
    RefreshMacroList();
}

void MacroPageHandler::OnMenuCommand(int command) {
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

void MacroPageHandler::OnWindowHidden() {
    StopRecording(StopReason::WindowHidden);
}

// ---- The lists ------------------------------------------------------------------------------

int MacroPageHandler::SelectedMacroId() const {
    if (!m_macros) {
        return 0;
    }
    const int selected = m_macros->GetCurSel();
    if (selected < 0) {
        return 0;
    }
    const long data = m_macros->GetItemData(selected);
    return data > 0 ? int(data) : 0;
}

std::vector<RecordedStep> MacroPageHandler::ListedSteps() const {
    std::vector<RecordedStep> lines;
    if (!m_steps) {
        return lines;
    }
    for (const RecordItem* item : m_steps->GetRecordItems()) {
        lines.push_back(RecordedStep{item->text, item->type, item->code, item->delay});
    }
    return lines;
}

void MacroPageHandler::RefreshMacroList() {
    if (!m_macros || !m_steps) {
        return;
    }
    m_macros->DeleteAllItems();
    m_steps->DeleteAllItems();
    EnableStepControls(false);
    std::vector<store::Macro> macros;
    m_host.GetStore().ListMacros(macros);
    for (const store::Macro& macro : macros) {
        m_macros->AddString(macro.name, macro.link_count, macro.macro_id);
    }
    if (!macros.empty()) {
        m_macros->SetCurSel(0);
        ShowMacroSteps(macros.front().macro_id);
    }
    ShowCapacityNotice();
}

void MacroPageHandler::ShowMacroSteps(int macroId) {
    if (!m_steps) {
        return;
    }
    m_steps->DeleteAllItems();
    for (const RecordedStep& line : LoadMacroSteps(m_host.GetStore(), macroId)) {
        m_steps->AddString(line.desc, line.type, line.value, line.delay);
    }
    EnableStepControls(macroId > 0);
}

void MacroPageHandler::EnableStepControls(bool on) {
    for (MControl* control : {m_controls.record, m_controls.steps, m_controls.deleteStep,
                              m_controls.clearSteps, m_controls.insertStep, m_controls.settingsBackground,
                              m_controls.delay, m_controls.command, m_controls.key, m_controls.mouse}) {
        if (control) {
            control->SetEnabled(on ? 1 : 0);
        }
    }
}

void MacroPageHandler::CountMacroLinks() {
    store::ProfileStore& store = m_host.GetStore();
    const std::vector<std::pair<int, int>> counts = macro::CountMacroLinks(store, store.GetCurrentProfile());
    if (!store.SetMacroLinkCounts(counts)) {
        base::LogWarning("macro", "the link counts could not be stored");
    }
    if (!m_macros) {
        return;
    }
    m_macros->ResetLinkCount();
    for (const auto& [id, count] : counts) {
        m_macros->SetLinkCount(id, count);
    }
    m_macros->UpdateControl(1);
}

void MacroPageHandler::ShowCapacityNotice() {
    if (!m_hint || IsRecording()) {
        return;
    }
    // The keyboard holds fewer macros and steps than the store; what does not fit stays here.
    std::vector<store::Macro> macros;
    m_host.GetStore().ListMacros(macros);
    std::vector<device::MacroWithSteps> all;
    for (const store::Macro& stored : macros) {
        device::MacroWithSteps entry;
        entry.macroId = stored.macro_id;
        m_host.GetStore().ListMacroSteps(stored.macro_id, entry.steps);
        all.push_back(std::move(entry));
    }
    const device::MacroArea area = device::BuildMacroArea(all, model::VirtualKeyToKeyCode);
    if (area.IsComplete()) {
        m_hint->SetVisible(0);
        return;
    }
    std::u16string text = model::GetText(kTextKeyboardHoldsFewer);
    if (const size_t at = text.find(u"%d"); at != std::u16string::npos) {
        text.replace(at, 2, base::ToUtf16(std::to_string(area.sentMacroCount)));
    }
    m_hint->SetTitle(text);
    m_hint->SetVisible(1);
}

void MacroPageHandler::SaveMacroSteps() {
    const int id = SelectedMacroId();
    switch (macro::SaveMacroSteps(m_host.GetStore(), id, ListedSteps())) {
    case SaveOutcome::Saved:
        m_host.QueueDeviceTask(host::DeviceTask::Macros);
        break;
    case SaveOutcome::Failed:
        // The store kept the old steps: show them, so that the list never claims otherwise.
        base::LogWarning("macro", "the steps could not be stored; the macro keeps its old ones");
        ShowMacroSteps(id);
        break;
    case SaveOutcome::Emptied:
    case SaveOutcome::NoMacro:
        break;
    }
    ShowCapacityNotice();
}

// ---- Recording ------------------------------------------------------------------------------

void MacroPageHandler::ToggleMacroRecording() {
    if (IsRecording()) {
        StopRecording(StopReason::Button);
    } else {
        StartRecording();
    }
}

void MacroPageHandler::StartRecording() {
    const int id = SelectedMacroId();
    if (id <= 0 || !m_steps) {
        return;
    }
    if (!m_recorder.Start(FreeSpaceFor(m_host.GetStore(), id))) {
        m_host.ShowMessageBox(model::GetText(kTextNoSpace), model::GetText(kTextRecordCaption),
                              host::MessageBoxKind::Ok);
        return;
    }
    m_recordingMacro = id;
    m_fieldCapture.End();
    m_steps->DeleteAllItems();
    m_scope = m_capture.Begin(
        m_host.GetOwnerWindow(), [this](const RecorderKey& key) { return OnRecordedKey(key); },
        [this] { StopRecording(StopReason::GrabLost); });
    SetRecording(true);
    base::LogInfo("macro", m_scope == MacroKeyCapture::Scope::Everywhere
                               ? "recording: the keyboard is grabbed"
                               : "recording: keys typed into the window only");
}

void MacroPageHandler::StopRecording(StopReason reason) {
    if (!IsRecording()) {
        return;
    }
    m_recorder.Stop();
    m_capture.End();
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

void MacroPageHandler::SetRecording(bool on) {
    if (m_record) {
        m_record->SetTitle(model::GetText(on ? kTextStop : kTextRecord));
    }
    if (m_hint) {
        m_hint->SetTitle(model::GetText(kTextActiveWindowHint));
        m_hint->SetVisible(on && m_scope == MacroKeyCapture::Scope::ActiveWindow ? 1 : 0);
    }
    for (MControl* control :
         {m_controls.steps, m_controls.deleteStep, m_controls.clearSteps, m_controls.insertStep,
          m_controls.settingsBackground, m_controls.delay, m_controls.command, m_controls.key,
          m_controls.mouse, m_controls.add, m_controls.macros}) {
        if (control) {
            control->SetEnabled(on ? 0 : 1);
        }
    }
}

bool MacroPageHandler::OnRecordedKey(const RecorderKey& key) {
    const KeyOutcome outcome = m_recorder.OnKey(key);
    if (outcome == KeyOutcome::NotRecording) {
        return false;
    }
    FollowRecorder();
    if (outcome == KeyOutcome::SpaceUsedUp) {
        StopRecording(StopReason::SpaceUsedUp);
    }
    return true; // while recording, every key is the recorder's alone
}

void MacroPageHandler::FollowRecorder() {
    if (!m_steps) {
        return;
    }
    const std::vector<RecordedStep>& recorded = m_recorder.GetSteps();
    const size_t shown = size_t(m_steps->GetItemCount());
    if (shown > recorded.size()) {
        return;
    }
    if (shown > 0) {
        m_steps->UpdateDelayTime(recorded[shown - 1].delay);
    }
    for (size_t i = shown; i < recorded.size(); ++i) {
        m_steps->AddString(recorded[i].desc, recorded[i].type, recorded[i].value, recorded[i].delay);
    }
}

// ---- The macro list -------------------------------------------------------------------------

void MacroPageHandler::AddMacro() {
    if (!m_macros) {
        return;
    }
    std::vector<std::u16string> names;
    for (int i = 0; i < m_macros->GetItemCount(); ++i) {
        names.push_back(m_macros->GetItemText(i));
    }
    const std::u16string name = NewMacroName(names);
    const int id = m_host.GetStore().AddEmptyMacro(name);
    if (id <= 0) {
        return;
    }
    const int index = m_macros->AddString(name, 0, id);
    m_macros->SetCurSel(index);
    ShowMacroSteps(id);
    ShowCapacityNotice();
}

void MacroPageHandler::OnMacroListMessage(UINT code, WPARAM wParam) {
    if (!m_macros) {
        return;
    }
    if (code == NM_PRESSED) {
        const int index = int(wParam);
        if (index >= 0 && index < m_macros->GetItemCount() && m_macros->GetCurSel() != index) {
            m_macros->SetCurSel(index);
        }
        if (SelectedMacroId() > 0) {
            ShowMacroSteps(SelectedMacroId());
        }
    } else if (code == NM_SELECTED) {
        const int index = int(wParam);
        if (index >= 0 && index < m_macros->GetItemCount() && m_macros->GetCurSel() != index) {
            m_macros->SetCurSel(index);
            ShowMacroSteps(SelectedMacroId());
        }
        if (SelectedMacroId() > 0) {
            OpenMacroMenu();
        }
    }
}

void MacroPageHandler::OpenMacroMenu() {
    POINT cursor{};
    GetCursorPos(&cursor);
    MenuWnd menu;
    if (!menu.Create(m_host.GetOwnerWindow(), cursor, host::kMsgMacroMenu, u"img_menubkg.png", 30, 150,
                     BACK_MODE_FRAME)) {
        return;
    }
    menu.AddMenu(model::GetText(kTextRename), kMenuRename);
    menu.AddMenu(model::GetText(kTextImport), kMenuImport);
    menu.AddMenu(model::GetText(kTextExport), kMenuExport);
    menu.AddMenu(model::GetText(kTextDelete), kMenuDelete);
    // The chosen command comes back as message 1692 to the main window, after the menu closed.
    menu.ShowModal();
}

void MacroPageHandler::RenameMacro() {
    const int id = SelectedMacroId();
    if (id <= 0 || !m_services.askName) {
        return;
    }
    const int index = m_macros->GetCurSel();
    std::u16string name = m_macros->GetItemText(index);
    if (!m_services.askName(m_host.GetOwnerWindow(), model::GetText(kTextMacroTitle), name) || name.empty()) {
        return;
    }
    if (m_host.GetStore().RenameMacro(id, name)) {
        m_macros->ModifyItemString(index, name);
    }
}

void MacroPageHandler::DeleteMacro() {
    const int id = SelectedMacroId();
    if (id <= 0 || IsRecording()) {
        return;
    }
    if (!m_host.GetStore().DeleteMacro(id)) {
        return;
    }
    const int index = m_macros->GetCurSel();
    m_macros->DeleteItem(index);
    const int next = m_macros->GetItemCount() == 0 ? -1 : std::max(0, index - 1);
    m_macros->SetCurSel(next);
    // The steps shown are those of the macro now selected: an empty list left in place would be
    // stored over its steps by the next change.
    if (next >= 0) {
        ShowMacroSteps(SelectedMacroId());
    } else {
        m_steps->DeleteAllItems();
        EnableStepControls(false);
    }
    // Keys name macros by their position among the stored ones, which moved: the macros go first,
    // then the key table that points into them.
    m_host.QueueDeviceTask(host::DeviceTask::Macros);
    m_host.QueueDeviceTask(host::DeviceTask::KeyMap);
    ShowCapacityNotice();
}

void MacroPageHandler::ImportMacro() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.owner = m_host.GetOwnerWindow();
    request.title = model::GetText(kTextImport);
    request.filters = {FileFilter{u"Macros (*.xml)", {u"*.xml"}}};
    std::u16string chosen;
    if (!ShowFileDialog(request, chosen) || chosen.empty()) {
        return;
    }
    const std::filesystem::path path(base::ToUtf8(chosen));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return;
    }
    const ImportResult result = ImportMacroFile(m_host.GetStore(), path);
    switch (result.outcome) {
    case ImportOutcome::Imported:
        m_macros->AddString(result.name, 0, result.macroId);
        // Keys can be given the new macro at once; the keyboard must hold it first.
        m_host.QueueDeviceTask(host::DeviceTask::Macros);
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

void MacroPageHandler::ExportMacro() {
    const int id = SelectedMacroId();
    if (id <= 0) {
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::ChooseFolder;
    request.owner = m_host.GetOwnerWindow();
    request.title = model::GetText(kTextExport);
    std::u16string folder;
    if (!ShowFileDialog(request, folder) || folder.empty()) {
        return;
    }
    const std::u16string name = m_macros->GetItemText(m_macros->GetCurSel());
    if (ExportMacroFile(m_host.GetStore(), id, name, std::filesystem::path(base::ToUtf8(folder)),
                        m_services.clock.NowMs())
            .empty()) {
        m_host.ShowMessageBox(model::GetText(kTextExportFailed), model::GetText(kTextExport),
                              host::MessageBoxKind::Ok);
    }
}

// ---- The step list and the step settings -----------------------------------------------------

void MacroPageHandler::DeleteStep() {
    const int selected = m_steps ? m_steps->GetCurSel() : -1;
    if (selected < 0) {
        return;
    }
    m_steps->DeleteItem(selected);
    m_steps->SetCurSel(selected - 1);
    SaveMacroSteps();
}

void MacroPageHandler::ClearSteps() {
    if (!m_steps) {
        return;
    }
    m_steps->DeleteAllItems();
    SaveMacroSteps();
}

void MacroPageHandler::InsertStep() {
    if (!m_steps || m_captured.name.empty() || m_captured.code == 0 || SelectedMacroId() <= 0) {
        return;
    }
    // A press and its release: both must fit in the space of all macros together.
    if (m_host.GetStore().CountAllMacroSteps() + 2 > kMaxStoredSteps) {
        m_host.ShowMessageBox(model::GetText(kTextNoSpace), model::GetText(kTextRecordCaption),
                              host::MessageBoxKind::Ok);
        return;
    }
    const int delay = base::ParseLeadingInt(FieldText(m_delay));
    const int selected = m_steps->GetCurSel();
    if (selected >= 0) {
        m_steps->InsertString(selected + 1, m_captured.name, kStepKeyDown, m_captured.code, delay);
        m_steps->InsertString(selected + 2, m_captured.name, kStepKeyUp, m_captured.code, delay);
    } else {
        m_steps->InsertString(-1, m_captured.name, kStepKeyDown, m_captured.code, delay);
        m_steps->InsertString(-1, m_captured.name, kStepKeyUp, m_captured.code, delay);
    }
    SaveMacroSteps();
}

void MacroPageHandler::EditStep() {
    const int selected = m_steps ? m_steps->GetCurSel() : -1;
    if (selected < 0 || !m_services.editStep) {
        return;
    }
    RecordedStep line;
    if (!m_steps->GetRecordInfo(selected, line.desc, line.type, line.value, line.delay)) {
        return;
    }
    RecordedStep edited = line;
    if (!m_services.editStep(m_host.GetOwnerWindow(), edited) || edited.desc.empty()) {
        return;
    }
    const bool last = selected + 1 == m_steps->GetItemCount();
    if (line.type == kStepKeyDown || line.type == kStepKeyUp) {
        // A new key keeps the step's direction: a release edited stays a release.
        m_steps->SetRecordInfo(selected, edited.desc, line.type, edited.value,
                               ClampStepDelay(edited.delay, last));
    } else {
        // Mouse steps: the dialog captures keys only, so only the delay is taken.
        m_steps->SetRecordInfo(selected, line.desc, line.type, line.value,
                               ClampStepDelay(edited.delay, last));
    }
    SaveMacroSteps();
}

void MacroPageHandler::OnCommandType() {
    const bool keyboard = !m_command || m_command->GetCurSel() <= 0;
    if (m_controls.key) {
        m_controls.key->SetVisible(keyboard ? 1 : 0);
    }
    if (m_controls.mouse) {
        m_controls.mouse->SetVisible(keyboard ? 0 : 1);
    }
}

void MacroPageHandler::BeginKeyFieldCapture() {
    if (IsRecording()) {
        return;
    }
    m_captured = {};
    SetKeyFieldText(u"");
    // The keys typed while the field is open name the key; none reaches the field or anything else.
    m_fieldCapture.Begin(nullptr, [this](const RecorderKey& key) {
        const RecordedKeyName named = NameRecordedKey(NormaliseRecordedKey(key));
        if (named.code != 0 && !named.name.empty()) {
            m_captured = named;
            SetKeyFieldText(named.name);
        }
        return true;
    });
}

void MacroPageHandler::SetKeyFieldText(const std::u16string& text) {
    SetFieldText(m_key, text);
    if (m_key) {
        m_key->UpdateControl(1);
    }
}

} // namespace macro
