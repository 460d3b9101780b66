// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeyPage.h"

#include "base/Log.h"
#include "base/Utf.h"
#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"
#include "toolkit/controls/MButton.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/platform/Window.h"
#include "ui/MainFrame.h"
#include "ui/NameEditDlg.h"
#include "ui/ProfileFiles.h"

#include <algorithm>
#include <filesystem>

namespace ui {

using namespace tessel;

namespace {

constexpr int kTextProfile = 110;
constexpr int kTextDisabled = 124;
constexpr int kTextSelectKey = 180;
constexpr int kTextSelectKeyCaption = 181;
constexpr int kTextRenameProfile = 130;

constexpr Argb kLabelColor = 0xFFFFFFFF;

// The rows of the editor inside the configuration area.
constexpr int kProfileRow = 590;
constexpr int kEditorRow = 650;
constexpr int kRowHeight = 36;
// Inside the configuration area: its left edge for the labels, where the save button stands.
constexpr int kConfigLeft = 50;
constexpr int kSaveLeft = 1100;
// A layer button draws its title between a 30-pixel icon column and as much on the right.
constexpr int kLayerTextInset = 60;
// The second list grows with its items up to this; longer macro names end in an ellipsis.
constexpr int kSecondMaxWidth = 420;
constexpr int kProfileMaxWidth = 320;

bool IsChinese() {
    return model::GetCurrentLanguage() == model::kLanguageChinese;
}

MControl* Label(ControlMaker& make, TextBinder& texts, int id, const CRect& rect, int textId, bool visible) {
    MControl* label = make.Control(u"MText", id, rect, visible);
    if (MControlFont* font = AsFont(label)) {
        font->SetTextColor(kLabelColor);
        font->SetVAlignment(4);
    }
    texts.Title(label, textId);
    return label;
}

MComboBox* Combo(ControlMaker& make, int id, const CRect& rect, bool visible) {
    auto* combo = dynamic_cast<MComboBox*>(make.Control(u"MComboBox", id, rect, visible));
    SetStateImages(combo, u"btn_combox.png", u"btn_combox.png", u"btn_combox.png", u"btn_combox.png");
    return combo;
}

MEdit* Field(ControlMaker& make, int id, const CRect& rect, bool visible) {
    auto* edit = dynamic_cast<MEdit*>(make.Control(u"MEdit", id, rect, visible));
    if (edit) {
        SetAllStateImages(edit, u"img_macro_edit.png");
        edit->SetTextColor(0xFFFFFFFF);
        edit->SetFontWidth(15);
        edit->SetVAlignment(4);
        edit->SetEditBKColor(0x232323);
    }
    return edit;
}

void Show(MControl* control, bool visible) {
    if (control) {
        control->SetVisible(visible ? 1 : 0);
    }
}

// The label text of a key's tip: the captured key's name for keyboard functions, else nothing.
std::u16string TipLabel(const store::KeyAssignment& row) {
    return row.macro_type == model::kFunctionKeyboard ? row.macro_desc : std::u16string();
}

// Sets a field's text, in its open editor too (an open editor otherwise keeps its own).
void SetFieldText(MEdit* field, const std::u16string& text) {
    if (!field) {
        return;
    }
    field->SetEditText(text);
    if (const HWND editor = field->GetEditHwnd()) {
        SetWindowTextW(editor, text);
    }
    field->UpdateControl(1);
}

} // namespace

void KeyPage::Create(MTabLayout& page, TextBinder& texts) {
    ControlMaker make(page);
    const CRect none{0, 0, 0, 0};
    m_layerStandard = make.Control(u"LayerButton", 62, none);
    m_layerFn = make.Control(u"LayerButton", 63, none);
    for (MControl* layer : {m_layerStandard, m_layerFn}) {
        if (auto* button = dynamic_cast<LayerButton*>(layer)) {
            button->SetNormalIcon(u"icon/icon_layerbutton_n.png");
            button->SetHoverIcon(u"icon/icon_layerbutton_n.png");
            button->SetDisableIcon(u"icon/icon_layerbutton_n.png");
            button->SetDownIcon(u"icon/icon_layerbutton_p.png");
        }
    }
    texts.Title(m_layerStandard, 103);
    texts.Title(m_layerFn, 104);
    SetButtonCheck(m_layerStandard, true);

    m_keyboard = dynamic_cast<KeyboardCtrl*>(make.Control(u"KeyboardCtrl", 64, CRect{135, 245, 981, 560}));
    if (m_keyboard) {
        m_keyboard->SetKeyboardType(1);
    }
    SetImage(make.Control(u"MPicture", 65, CRect{35, 568, 1165, 758}), u"img_config_area.png");

    m_profileLabel = Label(make, texts, 72, none, 110, true);
    m_profiles = Combo(make, 73, RectOf(165, kProfileRow, 200, kRowHeight), true);
    const struct {
        int id;
        const char16_t* stem;
        int tip;
    } tools[] = {{66, u"btn_add", 15},
                 {67, u"btn_edit", 17},
                 {68, u"btn_del", 16},
                 {69, u"btn_import", 18},
                 {70, u"btn_export", 19}};
    for (int i = 0; i < 5; ++i) {
        MControl* tool =
            make.Control(u"CImageButton", tools[i].id, RectOf(380 + 46 * i, kProfileRow, 36, 36));
        SetImageStem(tool, tools[i].stem);
        m_tools[i] = tool;
        texts.Tooltip(tool, tools[i].tip);
    }
    SetImageStem(make.Control(u"CImageButton", 71, RectOf(1100, kProfileRow, 36, 36)), u"btn_openkb");

    m_editorLabel = Label(make, texts, 74, none, 111, true);
    m_types = Combo(make, 75, RectOf(165, kEditorRow, 200, kRowHeight), true);
    m_second = Combo(make, 76, RectOf(380, kEditorRow, 300, kRowHeight), false);
    m_text = Field(make, 77, RectOf(380, kEditorRow, 320, kRowHeight), false);
    if (m_text) {
        m_text->EnableCharMessage(0);
        m_text->SetReadOnly(1);
    }
    m_singleLabel = Label(make, texts, 78, none, 125, false);
    m_single = Field(make, 79, none, false);
    m_comboLabel = Label(make, texts, 80, none, 126, false);
    m_combination = Field(make, 83, none, false);
    m_browse = make.Control(u"CImageButton", 86, RectOf(710, kEditorRow, 36, 36), false);
    SetImageStem(m_browse, u"btn_openfile");
    MControl* save = make.Control(u"CImageButton", 87, RectOf(1100, kEditorRow, 36, 36));
    SetImageStem(save, u"btn_save");
    texts.Tooltip(save, 21);

    ApplyTexts();
    ShowFunctionEditor(model::kFunctionDefault);
}

void KeyPage::Place() {
    // Widths follow the texts of the language shown: English keeps the layout it was drawn
    // with, longer languages widen the labels, layer buttons and lists, and the capture boxes
    // move to the row below when the editor row has no room left for them.
    const bool zh = IsChinese();
    const int standardWidth = std::max(zh ? 160 : 180, TitleWidth(m_layerStandard) + kLayerTextInset + 2);
    const int fnWidth = std::max(zh ? 160 : 150, TitleWidth(m_layerFn) + kLayerTextInset + 2);
    if (m_layerStandard) {
        m_layerStandard->SetRect(RectOf(135, 195, standardWidth, 34));
    }
    if (m_layerFn) {
        m_layerFn->SetRect(RectOf(135 + standardWidth + 10, 195, fnWidth, 34));
    }

    const int labelWidth =
        std::max({zh ? 90 : 100, TitleWidth(m_profileLabel) + 2, TitleWidth(m_editorLabel) + 2});
    const int labelLeft = std::max(kConfigLeft, 165 - labelWidth - 5);
    const int comboLeft = std::max(165, labelLeft + labelWidth + 5);
    if (m_profileLabel) {
        m_profileLabel->SetRect(RectOf(labelLeft, kProfileRow, labelWidth, kRowHeight));
    }
    if (m_editorLabel) {
        m_editorLabel->SetRect(RectOf(labelLeft, kEditorRow, labelWidth, kRowHeight));
    }
    // Profile names are the user's: past kProfileMaxWidth they end in an ellipsis.
    const int comboWidth =
        std::max(ComboWidthFor(m_types, 200), std::min(ComboWidthFor(m_profiles, 200), kProfileMaxWidth));
    if (m_profiles) {
        m_profiles->SetRect(RectOf(comboLeft, kProfileRow, comboWidth, kRowHeight));
    }
    if (m_types) {
        m_types->SetRect(RectOf(comboLeft, kEditorRow, comboWidth, kRowHeight));
    }
    int x = comboLeft + comboWidth + 15;
    for (int i = 0; i < 5; ++i) {
        if (MControl* tool = m_tools[i]) {
            tool->SetRect(RectOf(x + 46 * i, kProfileRow, 36, 36));
        }
    }
    if (m_second) {
        m_second->SetRect(
            RectOf(x, kEditorRow, std::min(ComboWidthFor(m_second, 300), kSecondMaxWidth), kRowHeight));
    }
    if (m_text) {
        m_text->SetRect(RectOf(x, kEditorRow, 320, kRowHeight));
    }
    if (m_browse) {
        m_browse->SetRect(RectOf(x + 330, kEditorRow, 36, 36));
    }

    const int singleLabel = std::max(zh ? 90 : 80, TitleWidth(m_singleLabel) + 2);
    const int comboLabel = std::max(zh ? 90 : 80, TitleWidth(m_comboLabel) + 2);
    int row = kEditorRow;
    if (x + singleLabel + 5 + 180 + 15 + comboLabel + 5 + 260 > kSaveLeft - 10) {
        row = kEditorRow + kRowHeight + 24;
        x = comboLeft;
    }
    if (m_singleLabel) {
        m_singleLabel->SetRect(RectOf(x, row, singleLabel, kRowHeight));
    }
    x += singleLabel + 5;
    if (m_single) {
        m_single->SetRect(RectOf(x, row, 180, kRowHeight));
    }
    x += 195;
    if (m_comboLabel) {
        m_comboLabel->SetRect(RectOf(x, row, comboLabel, kRowHeight));
    }
    x += comboLabel + 5;
    if (m_combination) {
        m_combination->SetRect(RectOf(x, row, 260, kRowHeight));
    }
}

void KeyPage::ApplyTexts() {
    if (m_types) {
        const int selected = m_types->GetCurData();
        m_types->DelAllItems();
        for (const model::FunctionChoice& choice : model::kKeyFunctionChoices) {
            m_types->AddItem(model::GetText(choice.textId), choice.value);
        }
        m_types->SelectData(selected);
    }
    if (m_profiles) {
        std::vector<store::ProfileEntry> profiles;
        m_host.GetStore().ListProfiles(profiles);
        for (int index = 0; index < m_profiles->GetItemCount(); ++index) {
            for (const store::ProfileEntry& profile : profiles) {
                if (profile.id == m_profiles->GetItemData(index)) {
                    m_profiles->SetItemText(index,
                                            ProfileDisplayName(profile.name, model::GetCurrentLanguage()));
                }
            }
        }
    }
    if (m_second && m_second->IsVisible() && m_types) {
        const int selected = m_second->GetCurData();
        FillSecondList(m_types->GetCurData());
        m_second->SelectData(selected);
    }
    Place();
}

LRESULT KeyPage::OnControlMessage(UINT id, UINT code, WPARAM, LPARAM) {
    switch (id) {
    case 64:
        if (code == NM_PRESSED || code == NM_RCLICK) {
            SelectKey(m_keyboard ? int(m_keyboard->GetCurrentKeyValue()) : 0);
            return 1;
        }
        return 0;
    case 79:
    case 83:
        if (code == NM_EDITBEGIN) {
            m_capture.Start(id == 79 ? CaptureMode::SingleKey : CaptureMode::Combination);
            SetCaptureBoxes({}, {});
            // Every key must arrive as a key, never as text composed by an input method.
            MEdit* box = id == 79 ? m_single : m_combination;
            if (const HWND editor = box ? box->GetEditHwnd() : nullptr) {
                EnableInputMethod(editor, 0);
            }
        } else if (code == NM_EDITEND) {
            m_capture.Stop();
        }
        return 0;
    case 84:
    case 85:
        return 0;
    case 62:
    case 63:
        SelectLayer(id == 63 ? 1 : 0);
        return 1;
    case 73:
        SelectProfile();
        return 1;
    case 66:
        AddProfileEntry();
        return 1;
    case 67:
        RenameProfileEntry();
        return 1;
    case 68:
        DeleteProfileEntry();
        return 1;
    case 69:
        ImportProfile();
        return 1;
    case 70:
        ExportProfile();
        return 1;
    case 71:
        m_host.OpenOnScreenKeyboard();
        return 1;
    case 75:
        ShowFunctionEditor(m_types ? m_types->GetCurData() : 0);
        return 1;
    case 86:
        BrowseProgram();
        return 1;
    case 87:
        SaveKeyFunction();
        return 1;
    default:
        return 0;
    }
}

bool KeyPage::OnCaptureKey(int virtualKey, bool down) {
    if (!m_capture.IsActive()) {
        return false;
    }
    if (m_capture.OnKey(virtualKey, down)) {
        const std::u16string text = m_capture.GetText();
        if (m_capture.GetMode() == CaptureMode::SingleKey) {
            SetCaptureBoxes(text, {});
        } else {
            SetCaptureBoxes({}, text);
        }
    }
    return true;
}

void KeyPage::SetCaptureBoxes(const std::u16string& single, const std::u16string& combination) {
    for (auto [box, text] : {std::pair{m_single, single}, std::pair{m_combination, combination}}) {
        SetFieldText(box, text);
    }
}

// ---- Profiles ---------------------------------------------------------------------------------

void KeyPage::SetCurrentProfile(int id) {
    store::ProfileStore& store = m_host.GetStore();
    store.SetCurrentProfileId(id);
    if (id > 0) {
        store.SetCurrentProfile(id);
    }
}

void KeyPage::FillProfileList() {
    if (!m_profiles) {
        return;
    }
    store::ProfileStore& store = m_host.GetStore();
    m_profiles->DelAllItems();
    std::vector<store::ProfileEntry> profiles;
    store.ListProfiles(profiles);
    for (const store::ProfileEntry& profile : profiles) {
        m_profiles->AddItem(ProfileDisplayName(profile.name, model::GetCurrentLanguage()), profile.id);
    }
    int current = store.GetCurrentProfileId();
    if (!m_profiles->SelectData(current) && m_profiles->GetItemCount() > 0) {
        // The stored current profile is gone: the first one is edited instead, never none.
        m_profiles->SetCurSel(0);
        SetCurrentProfile(m_profiles->GetCurData());
    }
    SetButtonCheck(m_layerStandard, true);
    SetButtonCheck(m_layerFn, false);
    store.SetCurrentLayer(0);
    Place(); // the list's width follows the names
}

std::u16string KeyPage::DisplayedProfileName() const {
    if (!m_profiles || m_profiles->GetCurSel() < 0) {
        return {};
    }
    return m_profiles->GetItemText(m_profiles->GetCurSel());
}

void KeyPage::SelectProfile() {
    if (!m_profiles || m_profiles->GetCurSel() < 0) {
        return;
    }
    SetCurrentProfile(m_profiles->GetCurData());
    RefreshKeyPage();
    m_host.QueueDeviceTask(host::DeviceTask::KeyMap);
}

void KeyPage::AddProfileEntry() {
    if (!m_profiles) {
        return;
    }
    const std::u16string name =
        model::GetText(kTextProfile) + u" " + base::ToUtf16(std::to_string(m_profiles->GetItemCount() + 1));
    const int id = m_host.GetStore().AddProfile(name);
    if (id <= 0) {
        return;
    }
    const int index = m_profiles->AddItem(name, id);
    m_profiles->SetCurSel(index);
    Place();
    SetCurrentProfile(id);
    RefreshKeyPage();
    m_host.QueueDeviceTask(host::DeviceTask::KeyMap);
}

void KeyPage::RenameProfileEntry() {
    if (!m_profiles || m_profiles->GetCurSel() < 0) {
        return;
    }
    const int index = m_profiles->GetCurSel();
    std::u16string name = m_profiles->GetItemText(index);
    if (ShowNameEditDlg(m_host.GetOwnerWindow(), model::GetText(kTextRenameProfile), name) != 1 ||
        name.empty()) {
        return;
    }
    if (m_host.GetStore().RenameProfile(m_profiles->GetItemData(index), name)) {
        m_profiles->SetItemText(index, name);
        m_profiles->SetCurSel(index);
        Place();
    }
}

void KeyPage::DeleteProfileEntry() {
    if (!m_profiles || m_profiles->GetItemCount() < 2 || m_profiles->GetCurSel() < 0) {
        return;
    }
    const int index = m_profiles->GetCurSel();
    if (!m_host.GetStore().DeleteProfile(m_profiles->GetItemData(index))) {
        return;
    }
    m_profiles->DeleteItem(index);
    // The item before it, or the new first one: a profile stays current, so the key table the
    // keyboard gets is always some profile's.
    m_profiles->SetCurSel(IndexAfterDelete(index, m_profiles->GetItemCount()));
    SetCurrentProfile(m_profiles->GetCurData());
    RefreshKeyPage();
    m_host.QueueDeviceTask(host::DeviceTask::KeyMap);
}

void KeyPage::ExportProfile() {
    if (!m_profiles || m_profiles->GetCurSel() < 0) {
        return;
    }
    ExportProfileFile(m_host, m_profiles->GetCurData(), DisplayedProfileName());
}

void KeyPage::ImportProfile() {
    std::u16string name;
    const int id = ImportProfileFile(m_host, name);
    if (id > 0 && m_profiles) {
        const int selected = m_profiles->GetCurSel();
        m_profiles->AddItem(ProfileDisplayName(name, model::GetCurrentLanguage()), id);
        m_profiles->SetCurSel(selected);
    }
}

// ---- Layers and keys --------------------------------------------------------------------------

void KeyPage::SelectLayer(int layer) {
    SetButtonCheck(m_layerStandard, layer == 0);
    SetButtonCheck(m_layerFn, layer == 1);
    m_host.GetStore().SetCurrentLayer(layer);
    RefreshKeyPage();
}

void KeyPage::RefreshKeyPage() {
    if (m_types) {
        m_types->SelectData(model::kFunctionDefault);
    }
    ShowFunctionEditor(model::kFunctionDefault);
    if (!m_keyboard) {
        return;
    }
    m_keyboard->ResetTipKey();
    store::ProfileStore& store = m_host.GetStore();
    std::vector<store::KeyAssignment> rows;
    store.ListKeyAssignments(store.GetCurrentProfileId(), store.GetCurrentLayer(), rows);
    for (const store::KeyAssignment& row : rows) {
        if (row.macro_type != 0) {
            m_keyboard->SetTipKey(UINT(row.key_code), TipLabel(row), row.macro_desc);
        }
    }
    m_keyboard->UpdateControl(1);
}

void KeyPage::SelectKey(int keyCode) {
    m_currentKey = keyCode;
    ShowKeyFunction();
}

void KeyPage::ShowKeyFunction() {
    store::ProfileStore& store = m_host.GetStore();
    store::KeyAssignment row;
    const bool exists =
        m_currentKey > 0 &&
        store.GetKeyAssignment(store.GetCurrentProfileId(), store.GetCurrentLayer(), m_currentKey, row);
    const int type = exists ? row.macro_type : model::kFunctionDefault;
    if (m_types) {
        m_types->SelectData(type);
    }
    ShowFunctionEditor(type);
    if (!exists) {
        return;
    }
    switch (type) {
    case model::kFunctionKeyboard:
        if (IsCombinationText(row.macro_desc)) {
            SetCaptureBoxes({}, row.macro_desc);
        } else {
            SetCaptureBoxes(row.macro_desc, {});
        }
        break;
    case model::kFunctionMacro:
    case model::kFunctionMouse:
    case model::kFunctionMultimedia:
    case model::kFunctionShortcut:
        if (m_second) {
            m_second->SelectData(row.macro_value);
        }
        break;
    case model::kFunctionWebsite:
    case model::kFunctionText:
        SetFieldText(m_text, row.macro_desc);
        break;
    case model::kFunctionProgram:
        // Shown, but a save needs a program chosen again for this key: what runs is what shows.
        SetFieldText(m_text, row.macro_desc);
        break;
    default:
        break;
    }
}

// ---- The function editor ----------------------------------------------------------------------

void KeyPage::SetEditorVisible(bool second, bool text, bool capture, bool browse) {
    Show(m_second, second);
    Show(m_text, text);
    Show(m_browse, browse);
    for (MControl* control : {static_cast<MControl*>(m_singleLabel), static_cast<MControl*>(m_single),
                              static_cast<MControl*>(m_comboLabel), static_cast<MControl*>(m_combination)}) {
        Show(control, capture);
    }
}

void KeyPage::FillSecondList(int type) {
    if (!m_second) {
        return;
    }
    m_second->DelAllItems();
    if (type == model::kFunctionMacro) {
        std::vector<store::Macro> macros;
        m_host.GetStore().ListMacros(macros);
        for (const store::Macro& macro : macros) {
            m_second->AddItem(macro.name, macro.macro_id);
        }
    } else {
        std::span<const model::FunctionChoice> choices = type == model::kFunctionMouse ? model::kMouseChoices
                                                         : type == model::kFunctionMultimedia
                                                             ? model::kMultimediaChoices
                                                             : model::kShortcutChoices;
        for (const model::FunctionChoice& choice : choices) {
            m_second->AddItem(model::GetText(choice.textId), choice.value);
        }
    }
    if (m_second->GetItemCount() > 0) {
        m_second->SetCurSel(0);
    }
    Place(); // the list's width follows its items
}

void KeyPage::ShowFunctionEditor(int type) {
    // A new type: whatever was captured or chosen before belongs to the old one.
    m_capture.Reset();
    switch (type) {
    case model::kFunctionKeyboard:
        SetEditorVisible(false, false, true, false);
        SetCaptureBoxes({}, {});
        break;
    case model::kFunctionMacro:
    case model::kFunctionMouse:
    case model::kFunctionMultimedia:
    case model::kFunctionShortcut:
        SetEditorVisible(true, false, false, false);
        FillSecondList(type);
        break;
    case model::kFunctionProgram:
    case model::kFunctionWebsite:
    case model::kFunctionText:
        SetEditorVisible(false, true, false, type == model::kFunctionProgram);
        // The program's path comes only from the chooser, so its box takes no typing.
        if (m_text) {
            m_text->EnableCharMessage(type == model::kFunctionProgram ? 0 : 1);
            m_text->SetReadOnly(type == model::kFunctionProgram ? 1 : 0);
        }
        SetFieldText(m_text, u"");
        m_programPath.clear();
        break;
    default:
        SetEditorVisible(false, false, false, false);
        break;
    }
}

void KeyPage::SaveKeyFunction() {
    if (m_currentKey < 1) {
        m_host.ShowMessageBox(model::GetText(kTextSelectKey), model::GetText(kTextSelectKeyCaption),
                              host::MessageBoxKind::Ok);
        return;
    }
    EditorState editor;
    editor.type = m_types ? m_types->GetCurData() : 0;
    if (m_second && m_second->GetCurSel() >= 0) {
        editor.secondData = m_second->GetCurData();
        editor.secondText = m_second->GetItemText(m_second->GetCurSel());
    }
    if (m_text) {
        editor.textBox = m_text->GetEditText();
    }
    editor.programPath = m_programPath;
    std::optional<store::KeyAssignment> row =
        BuildAssignment(editor, m_capture, model::GetText(kTextDisabled));
    if (!row) {
        return; // nothing captured or chosen: the key keeps what it has
    }
    store::ProfileStore& store = m_host.GetStore();
    if (editor.type == model::kFunctionProgram || editor.type == model::kFunctionWebsite ||
        editor.type == model::kFunctionText) {
        const std::u16string param =
            editor.type == model::kFunctionProgram ? m_programPath : std::u16string();
        row->macro_value = store.AddOtherData(editor.textBox, param, editor.type);
        if (row->macro_value < 1) {
            return;
        }
    }
    row->profile = store.GetCurrentProfileId();
    row->key_code = m_currentKey;
    row->fn_layer = store.GetCurrentLayer();
    const int saved = store.SaveKeyAssignment(*row);
    if (m_keyboard) {
        if (saved < 1) {
            m_keyboard->SetTipKey(UINT(m_currentKey), u"", u"");
            m_keyboard->SetKeyCheck(UINT(m_currentKey), 0);
        } else {
            m_keyboard->SetKeyCheck(UINT(m_currentKey), 1);
            m_keyboard->SetTipKey(UINT(m_currentKey), TipLabel(*row), row->macro_desc);
        }
        m_keyboard->UpdateControl(1);
    }
    m_host.QueueDeviceTask(host::DeviceTask::KeyMap);
}

void KeyPage::BrowseProgram() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.owner = m_host.GetOwnerWindow();
    request.filters.push_back({u"Application", {u"*"}});
    std::u16string path;
    if (!ShowFileDialog(request, path) || path.empty()) {
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(base::ToUtf8(path)), error)) {
        return;
    }
    m_programPath = path;
    const size_t slash = path.find_last_of(u'/');
    const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    SetFieldText(m_text, name);
}

} // namespace ui
