// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroPageHandler.h"

#include "host/MacroPageIds.h"
#include "host/MainWindowMessages.h"
#include "model/LanguageTables.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MenuWnd.h"
#include "toolkit/core/ImageCache.h"
#include "toolkit/core/MImageList.h"
#include "toolkit/keyboard/CRecordList.h"
#include "toolkit/keyboard/MacroListBox.h"
#include "toolkit/platform/Window.h"

namespace macro {

using namespace tessel;
using namespace host::macro_page;

namespace {

// Language texts of the macro menu.
constexpr int kTextDelete = 16;
// Implements the MACRO page's view for MacroPageController over toolkit controls. The constructor
// casts the generic control pointers to their concrete types once. From then on, every view call
// does nothing, or returns -1, 0 or an empty value, when its control is missing or of another
// type. Control and Field map the host::macro_page ids to controls. The macro menu, the name and
// step dialogs, the file dialogs and the recording capture are opened here. They report back
// through return values or, for the menu, a message to the owner window.
constexpr int kTextRename = 207;
constexpr int kTextImport = 208;
constexpr int kTextExport = 209;

// The step icons by step type (key down, key up, mouse down, mouse up), two frames each: normal and
// on a highlighted line. Loaded once; they live as long as the process, so no list that shows them
// can outlive them.
MImageList* StepIcons() {
    static MImageList icons;
    static bool loaded = false;
    // loaded is set before loading, so the images are tried only once. An image whose path cannot
    // be resolved is skipped.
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

} // namespace

// A failed dynamic_cast leaves its member null; every accessor below checks for that.
MacroPageHandler::MacroPageHandler(host::MainWindowHost& host, const MacroPageControls& controls,
                                   Services services)
    : m_host(host), m_controls(controls), m_macros(dynamic_cast<MacroListBox*>(controls.macros)),
      m_steps(dynamic_cast<CRecordList*>(controls.steps)), m_delay(dynamic_cast<MEdit*>(controls.delay)),
      m_command(dynamic_cast<MComboBox*>(controls.command)), m_key(dynamic_cast<MEdit*>(controls.key)),
      m_services(std::move(services)), m_controller(*this, host, m_services.clock) {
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
    // Start runs after the controls are configured, since it sets their texts and enabled states.
    m_controller.Start();
}

MacroPageHandler::~MacroPageHandler() {
    // Both captures end here, because their key handlers call into the controller that is
    // destroyed with this object.
    m_capture.End();
    m_fieldCapture.End();
}

MControl* MacroPageHandler::Control(int id) const {
    switch (id) {
    case kAddMacro:
        return m_controls.add;
    case kMacroList:
        return m_controls.macros;
    case kRecord:
        return m_controls.record;
    case kDeleteStep:
        return m_controls.deleteStep;
    case kClearSteps:
        return m_controls.clearSteps;
    case kInsertStep:
        return m_controls.insertStep;
    case kStepList:
        return m_controls.steps;
    case kRecordHint:
        return m_controls.recordHint;
    case kSettingsBackground:
        return m_controls.settingsBackground;
    case kDelayField:
        return m_controls.delay;
    case kCommandList:
        return m_controls.command;
    case kKeyField:
        return m_controls.key;
    case kMouseList:
        return m_controls.mouse;
    default:
        return nullptr;
    }
}

MEdit* MacroPageHandler::Field(int id) const {
    // Only the delay and Key fields are edits; any other id gives null.
    return id == kDelayField ? m_delay : id == kKeyField ? m_key : nullptr;
}

// ---- The macro list ---------------------------------------------------------------------------

void MacroPageHandler::ClearMacros() {
    if (m_macros) {
        m_macros->DeleteAllItems();
    }
}

int MacroPageHandler::AddMacro(const std::u16string& name, int links, int macroId) {
    return m_macros ? m_macros->AddString(name, links, macroId) : -1;
}

void MacroPageHandler::RemoveMacro(int index) {
    if (m_macros) {
        m_macros->DeleteItem(index);
    }
}

void MacroPageHandler::RenameMacro(int index, const std::u16string& name) {
    if (m_macros) {
        m_macros->ModifyItemString(index, name);
    }
}

int MacroPageHandler::GetMacroCount() const {
    return m_macros ? m_macros->GetItemCount() : 0;
}

int MacroPageHandler::GetMacroId(int index) const {
    // The item data is the macro id given to AddMacro.
    return m_macros ? int(m_macros->GetItemData(index)) : 0;
}

std::u16string MacroPageHandler::GetMacroName(int index) const {
    return m_macros ? m_macros->GetItemText(index) : std::u16string();
}

int MacroPageHandler::GetSelectedMacro() const {
    return m_macros ? m_macros->GetCurSel() : -1;
}

void MacroPageHandler::SelectMacro(int index) {
    if (m_macros) {
        m_macros->SetCurSel(index);
    }
}

void MacroPageHandler::ShowLinkCounts(const std::vector<std::pair<int, int>>& counts) {
    if (!m_macros) {
        return;
    }
    // Every count is reset before the new pairs are applied, so a macro missing from counts is not
    // left with an old value.
    m_macros->ResetLinkCount();
    for (const auto& [id, count] : counts) {
        m_macros->SetLinkCount(id, count);
    }
    m_macros->UpdateControl(1);
}

// ---- The step list ----------------------------------------------------------------------------

void MacroPageHandler::ShowSteps(const std::vector<RecordedStep>& steps) {
    if (!m_steps) {
        return;
    }
    // The list is rebuilt from scratch; an empty vector leaves it empty.
    m_steps->DeleteAllItems();
    for (const RecordedStep& step : steps) {
        m_steps->AddString(step.desc, step.type, step.value, step.delay);
    }
}

void MacroPageHandler::InsertStep(int index, const RecordedStep& step) {
    if (m_steps) {
        m_steps->InsertString(index, step.desc, step.type, step.value, step.delay);
    }
}

void MacroPageHandler::AppendStep(const RecordedStep& step) {
    if (m_steps) {
        m_steps->AddString(step.desc, step.type, step.value, step.delay);
    }
}

void MacroPageHandler::RemoveStep(int index) {
    if (m_steps) {
        m_steps->DeleteItem(index);
    }
}

void MacroPageHandler::ReplaceStep(int index, const RecordedStep& step) {
    if (m_steps) {
        m_steps->SetRecordInfo(index, step.desc, step.type, step.value, step.delay);
    }
}

void MacroPageHandler::SetLastStepDelay(int delay) {
    if (m_steps) {
        // The controller calls this for the last listed step while it follows a growing recording.
        m_steps->UpdateDelayTime(delay);
    }
}

void MacroPageHandler::SelectStep(int index) {
    if (m_steps) {
        m_steps->SetCurSel(index);
    }
}

int MacroPageHandler::GetSelectedStep() const {
    return m_steps ? m_steps->GetCurSel() : -1;
}

// ---- The other controls -----------------------------------------------------------------------

void MacroPageHandler::SetEnabled(int id, bool enabled) {
    if (MControl* control = Control(id)) {
        control->SetEnabled(enabled ? 1 : 0);
    }
}

void MacroPageHandler::SetShown(int id, bool shown) {
    if (MControl* control = Control(id)) {
        control->SetVisible(shown ? 1 : 0);
    }
}

void MacroPageHandler::SetTitle(int id, const std::u16string& title) {
    // Only controls derived from MControlFont take a title; other controls are skipped.
    if (auto* font = dynamic_cast<MControlFont*>(Control(id))) {
        font->SetTitle(title);
    }
}

std::u16string MacroPageHandler::GetFieldText(int id) const {
    const MEdit* field = Field(id);
    return field ? field->GetEditText() : std::u16string();
}

void MacroPageHandler::SetFieldText(int id, const std::u16string& text) {
    MEdit* field = Field(id);
    if (!field) {
        return;
    }
    field->SetEditText(text);
    field->SetTitle(text);
    field->UpdateControl(1);
}

int MacroPageHandler::GetSelectedCommand() const {
    // Returns -1 when there is no combo box, which the controller treats as the keyboard command.
    return m_command ? m_command->GetCurSel() : -1;
}

// ---- The menu, the dialogs and the keys -------------------------------------------------------

void MacroPageHandler::OpenMacroMenu() {
    POINT cursor{};
    // GetCursorPos gives screen coordinates, so the menu opens at the mouse pointer.
    GetCursorPos(&cursor);
    MenuWnd menu;
    // The chosen item comes back as host::kMsgMacroMenu to the owner window. If the menu cannot be
    // created, nothing is shown.
    if (!menu.Create(m_host.GetOwnerWindow(), cursor, host::kMsgMacroMenu, u"img_menubkg.png", 30, 150,
                     BACK_MODE_FRAME)) {
        return;
    }
    menu.AddMenu(model::GetText(kTextRename), kMenuRename);
    menu.AddMenu(model::GetText(kTextImport), kMenuImport);
    menu.AddMenu(model::GetText(kTextExport), kMenuExport);
    menu.AddMenu(model::GetText(kTextDelete), kMenuDelete);
    menu.ShowModal();
}

bool MacroPageHandler::AskName(const std::u16string& title, std::u16string& name) {
    // Returns false when no name dialog was supplied, which callers handle like a cancelled
    // dialog.
    return m_services.askName && m_services.askName(m_host.GetOwnerWindow(), title, name);
}

bool MacroPageHandler::EditStep(RecordedStep& step) {
    return m_services.editStep && m_services.editStep(m_host.GetOwnerWindow(), step);
}

bool MacroPageHandler::ChooseImportFile(const std::u16string& title, std::u16string& file) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.owner = m_host.GetOwnerWindow();
    request.title = title;
    // Only .xml files are offered.
    request.filters = {FileFilter{u"Macros (*.xml)", {u"*.xml"}}};
    return ShowFileDialog(request, file);
}

bool MacroPageHandler::ChooseExportFolder(const std::u16string& title, std::u16string& folder) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::ChooseFolder;
    request.owner = m_host.GetOwnerWindow();
    request.title = title;
    return ShowFileDialog(request, folder);
}

MacroKeyCapture::Scope MacroPageHandler::BeginRecordingKeys(KeyHandler onKey,
                                                            std::function<void()> onGrabLost) {
    // The scope is passed back to the controller, which keeps it to decide whether the
    // active-window hint shows.
    return m_capture.Begin(m_host.GetOwnerWindow(), std::move(onKey), std::move(onGrabLost));
}

} // namespace macro
