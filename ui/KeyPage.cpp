// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeyPage.h"

#include "host/KeyPageIds.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "toolkit/controls/MButton.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/platform/Window.h"
#include "ui/KeyPageLayout.h"
#include "ui/MainFrame.h"
#include "ui/NameEditDlg.h"

namespace ui {

using namespace tessel;
using namespace host::key_page;

namespace {

// The text ids of the titles of the two profile file choosers, looked up through model::GetText
// each time ChooseExportFolder or ChooseImportFile opens its dialog.
constexpr int kTextExportTitle = 131;
constexpr int kTextImportCaption = 18;

// The text color given to every label made by Label below.
constexpr Argb kLabelColor = 0xFFFFFFFF;

// The rows of the profile bar and the editor (the layout moves them sideways).
constexpr int kProfileRow = 590;
// Starting top edges of the profile bar row and the editor row; LayOutKeyPage uses the same rows,
// so Place moves these controls only sideways and in width.
constexpr int kEditorRow = 650;
// One height shared by the lists, edit boxes and labels of both rows.
constexpr int kRowHeight = 36;

// Makes an MText label. The color and alignment are set only when AsFont finds a font interface on
// the control, while the title is bound through texts either way. The created pointer is returned
// as is for the page to keep.
MControl* Label(ControlMaker& make, TextBinder& texts, int id, const CRect& rect, int textId, bool visible) {
    MControl* label = make.Control(u"MText", id, rect, visible);
    if (MControlFont* font = AsFont(label)) {
        font->SetTextColor(kLabelColor);
        font->SetVAlignment(4);
    }
    texts.Title(label, textId);
    return label;
}

// Makes a combo box and gives the same image to all four state slots. The result is nullptr when
// the created control is not an MComboBox, and the page's List lookups then hand out nullptr for
// that list.
MComboBox* Combo(ControlMaker& make, int id, const CRect& rect, bool visible) {
    auto* combo = dynamic_cast<MComboBox*>(make.Control(u"MComboBox", id, rect, visible));
    SetStateImages(combo, u"btn_combox.png", u"btn_combox.png", u"btn_combox.png", u"btn_combox.png");
    return combo;
}

// Makes a styled edit box. The styling runs only when the cast succeeds; otherwise nullptr is
// returned, and every KeyPage method that reaches a field through Field checks for it.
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

// Lets Place position every stored pointer without checking which controls were actually created.
void SetRect(MControl* control, const CRect& rect) {
    if (control) {
        control->SetRect(rect);
    }
}

} // namespace

// Creates every control once. Controls whose width depends on the language get the zero rect or a
// starting rect here, and Place sets their real rects. Place runs at the end through
// m_controller.Start, whose ApplyTexts calls it.
void KeyPage::Create(MTabLayout& page, TextBinder& texts) {
    ControlMaker make(page);
    // The zero rect for controls that only Place can size, because their size follows their
    // measured titles.
    const CRect none{0, 0, 0, 0};
    m_layerStandard = make.Control(u"LayerButton", kStandardLayer, none);
    m_layerFn = make.Control(u"LayerButton", kFnLayer, none);
    // Only controls that really are LayerButton get the icons: one icon for normal, hover and
    // disabled, and another for pressed. The titles below are bound either way.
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
    // The standard layer starts checked. SelectLayer and FillProfileList later set both buttons
    // together.
    SetButtonCheck(m_layerStandard, true);

    // The drawing is not moved by Place. Its pointer stays null if the cast fails, and every
    // keyboard method below then does nothing.
    m_keyboard =
        dynamic_cast<KeyboardCtrl*>(make.Control(u"KeyboardCtrl", kKeyboard, CRect{135, 245, 981, 560}));
    if (m_keyboard) {
        m_keyboard->SetKeyboardType(1);
    }
    SetImage(make.Control(u"MPicture", kConfigArea, CRect{35, 568, 1165, 758}), u"img_config_area.png");

    m_profileLabel = Label(make, texts, kProfileLabel, none, 110, true);
    m_profiles = Combo(make, kProfileList, RectOf(165, kProfileRow, 200, kRowHeight), true);
    // Each entry holds the control id, the image stem and the tooltip text id. The array order is
    // the index into m_tools and into KeyPageRects::tools, so Place moves tool i to
    // rects.tools[i].
    const struct {
        int id;
        const char16_t* stem;
        int tip;
    } tools[] = {{kAddProfile, u"btn_add", 15},
                 {kRenameProfile, u"btn_edit", 17},
                 {kDeleteProfile, u"btn_del", 16},
                 {kImportProfile, u"btn_import", 18},
                 {kExportProfile, u"btn_export", 19}};
    // Starting x is 380 + 46*i. For example, i = 2 gives 472, which leaves a 10-pixel gap after
    // the previous 36-pixel button.
    for (int i = 0; i < 5; ++i) {
        MControl* tool =
            make.Control(u"CImageButton", tools[i].id, RectOf(380 + 46 * i, kProfileRow, 36, 36));
        SetImageStem(tool, tools[i].stem);
        m_tools[i] = tool;
        texts.Tooltip(tool, tools[i].tip);
    }
    // This button is not stored, so Place never moves it.
    SetImageStem(make.Control(u"CImageButton", kOnScreenKeyboard, RectOf(1100, kProfileRow, 36, 36)),
                 u"btn_openkb");

    m_editorLabel = Label(make, texts, kEditorLabel, none, 111, true);
    m_types = Combo(make, kTypeList, RectOf(165, kEditorRow, 200, kRowHeight), true);
    // The second list and the text box start at the same place, hidden. SetEditorVisible shows at
    // most one of them for a given function type.
    m_second = Combo(make, kSecondList, RectOf(380, kEditorRow, 300, kRowHeight), false);
    // Qualified with ui:: because inside a member function the unqualified name would find
    // KeyPage::Field(int), which hides the helper.
    m_text = ui::Field(make, kTextBox, RectOf(380, kEditorRow, 320, kRowHeight), false);
    // The text box starts read-only, with no character messages. ShowFunctionEditor enables typing
    // only for the website and text types.
    if (m_text) {
        m_text->EnableCharMessage(0);
        m_text->SetReadOnly(1);
    }
    // The capture labels and boxes start hidden and zero-sized. Place gives them a row, and
    // SetEditorVisible shows them only for the keyboard type.
    m_singleLabel = Label(make, texts, kSingleLabel, none, 125, false);
    m_single = ui::Field(make, kSingleBox, none, false);
    m_comboLabel = Label(make, texts, kCombinationLabel, none, 126, false);
    m_combination = ui::Field(make, kCombinationBox, none, false);
    m_browse = make.Control(u"CImageButton", kBrowse, RectOf(710, kEditorRow, 36, 36), false);
    SetImageStem(m_browse, u"btn_openfile");
    // Save keeps its x at kSaveButtonLeft. LayOutKeyPage moves the capture boxes to a lower row
    // when they would reach it.
    MControl* save = make.Control(u"CImageButton", kSave, RectOf(kSaveButtonLeft, kEditorRow, 36, 36));
    SetImageStem(save, u"btn_save");
    texts.Tooltip(save, 21);

    // Must come last: Start fills the lists and places the controls through the view, so every
    // pointer above has to be set already.
    m_controller.Start();
}

// Measures the current language's titles and the lists' items, has LayOutKeyPage turn those widths
// into rects, and applies them. The controller calls it again whenever a list's items or the
// language change.
void KeyPage::Place() {
    KeyPageTextWidths widths;
    // The Chinese flag selects different minimum widths in the layout. For example, a layer button
    // is at least 160 wide instead of 180 or 150.
    widths.chinese = model::GetCurrentLanguage() == model::kLanguageChinese;
    widths.standardTitle = TitleWidth(m_layerStandard);
    widths.fnTitle = TitleWidth(m_layerFn);
    widths.profileLabel = TitleWidth(m_profileLabel);
    widths.editorLabel = TitleWidth(m_editorLabel);
    widths.singleLabel = TitleWidth(m_singleLabel);
    widths.combinationLabel = TitleWidth(m_comboLabel);
    // The list widths go into the layout, which caps the profile list at kProfileListMaxWidth and
    // makes both lists the width of the wider.
    widths.profileList = ComboWidthFor(m_profiles, 0);
    widths.typeList = ComboWidthFor(m_types, 0);
    widths.secondList = ComboWidthFor(m_second, 0);
    const KeyPageRects rects = LayOutKeyPage(widths);

    SetRect(m_layerStandard, rects.standardLayer);
    SetRect(m_layerFn, rects.fnLayer);
    SetRect(m_profileLabel, rects.profileLabel);
    SetRect(m_editorLabel, rects.editorLabel);
    SetRect(m_profiles, rects.profileList);
    SetRect(m_types, rects.typeList);
    // Same index order as the tools table in Create.
    for (int i = 0; i < 5; ++i) {
        SetRect(m_tools[i], rects.tools[i]);
    }
    SetRect(m_second, rects.secondList);
    SetRect(m_text, rects.textBox);
    SetRect(m_browse, rects.browse);
    SetRect(m_singleLabel, rects.singleLabel);
    SetRect(m_single, rects.singleBox);
    SetRect(m_comboLabel, rects.combinationLabel);
    SetRect(m_combination, rects.combinationBox);
}

// ---- KeyPageView ------------------------------------------------------------------------------

MComboBox* KeyPage::List(int list) const {
    // Maps a list id to its combo box. Any other id gives nullptr, which turns each list method
    // below into a no-op or its default result.
    switch (list) {
    case kProfileList:
        return m_profiles;
    case kTypeList:
        return m_types;
    case kSecondList:
        return m_second;
    default:
        return nullptr;
    }
}

// Maps an edit id to its field; any other id gives nullptr.
MEdit* KeyPage::Field(int id) const {
    switch (id) {
    case kTextBox:
        return m_text;
    case kSingleBox:
        return m_single;
    case kCombinationBox:
        return m_combination;
    default:
        return nullptr;
    }
}

// Covers the ids the controller shows, hides or checks. Other ids fall through to List and then
// Field. Ids none of them know, such as the save button, give nullptr, so SetShown does nothing
// for them.
MControl* KeyPage::Control(int id) const {
    switch (id) {
    case kStandardLayer:
        return m_layerStandard;
    case kFnLayer:
        return m_layerFn;
    case kSingleLabel:
        return m_singleLabel;
    case kCombinationLabel:
        return m_comboLabel;
    case kBrowse:
        return m_browse;
    default:
        if (MComboBox* list = List(id)) {
            return list;
        }
        return Field(id);
    }
}

void KeyPage::ClearItems(int list) {
    if (MComboBox* combo = List(list)) {
        combo->DelAllItems();
    }
}

int KeyPage::AddItem(int list, const std::u16string& text, int data) {
    MComboBox* combo = List(list);
    // Returns -1 when the id names no list.
    return combo ? combo->AddItem(text, data) : -1;
}

void KeyPage::DeleteItem(int list, int index) {
    if (MComboBox* combo = List(list)) {
        combo->DeleteItem(index);
    }
}

// An unknown list counts as empty, with 0 items.
int KeyPage::GetItemCount(int list) const {
    MComboBox* combo = List(list);
    return combo ? combo->GetItemCount() : 0;
}

int KeyPage::GetItemData(int list, int index) const {
    MComboBox* combo = List(list);
    // Returns 0 for an unknown list. The controller's SelectedData also treats 0 as "nothing
    // selected".
    return combo ? int(combo->GetItemData(index)) : 0;
}

std::u16string KeyPage::GetItemText(int list, int index) const {
    MComboBox* combo = List(list);
    return combo ? combo->GetItemText(index) : std::u16string();
}

void KeyPage::SetItemText(int list, int index, const std::u16string& text) {
    if (MComboBox* combo = List(list)) {
        combo->SetItemText(index, text);
    }
}

// Returns -1 for an unknown list, like a list with no selection.
int KeyPage::GetSelection(int list) const {
    MComboBox* combo = List(list);
    return combo ? combo->GetCurSel() : -1;
}

void KeyPage::Select(int list, int index) {
    if (MComboBox* combo = List(list)) {
        combo->SetCurSel(index);
    }
}

// Returns false when the id names no list; otherwise it returns the combo box's own result.
bool KeyPage::SelectData(int list, int data) {
    MComboBox* combo = List(list);
    return combo && combo->SelectData(data);
}

void KeyPage::SetShown(int id, bool shown) {
    if (MControl* control = Control(id)) {
        control->SetVisible(shown ? 1 : 0);
    }
}

void KeyPage::SetChecked(int id, bool checked) {
    SetButtonCheck(Control(id), checked);
}

std::u16string KeyPage::GetFieldText(int id) const {
    MEdit* field = Field(id);
    return field ? field->GetEditText() : std::u16string();
}

// Sets the control's stored text and, when a native editor window is open, that window's text as
// well. UpdateControl then repaints the field.
void KeyPage::SetFieldText(int id, const std::u16string& text) {
    MEdit* field = Field(id);
    if (!field) {
        return;
    }
    field->SetEditText(text);
    if (const HWND editor = field->GetEditHwnd()) {
        SetWindowTextW(editor, text); // an open editor otherwise keeps its own text
    }
    field->UpdateControl(1);
}

// Typing and the read-only flag always change together, so a field never accepts characters while
// it is read-only.
void KeyPage::SetFieldTyping(int id, bool typing) {
    if (MEdit* field = Field(id)) {
        field->EnableCharMessage(typing ? 1 : 0);
        field->SetReadOnly(typing ? 0 : 1);
    }
}

// Works only while the field has a native editor window. The controller calls it when a capture
// box starts editing.
void KeyPage::StopInputMethod(int id) {
    MEdit* field = Field(id);
    if (const HWND editor = field ? field->GetEditHwnd() : nullptr) {
        EnableInputMethod(editor, 0);
    }
}

// Returns 0 when there is no drawing. ShowKeyFunction treats key 0 as no key.
int KeyPage::GetDrawingKey() const {
    return m_keyboard ? int(m_keyboard->GetCurrentKeyValue()) : 0;
}

void KeyPage::ClearKeyTips() {
    if (m_keyboard) {
        m_keyboard->ResetTipKey();
    }
}

void KeyPage::SetKeyTip(int keyCode, const std::u16string& label, const std::u16string& tip) {
    if (m_keyboard) {
        m_keyboard->SetTipKey(UINT(keyCode), label, tip);
    }
}

void KeyPage::SetKeyChecked(int keyCode, bool checked) {
    if (m_keyboard) {
        m_keyboard->SetKeyCheck(UINT(keyCode), checked ? 1 : 0);
    }
}

void KeyPage::RedrawKeyboard() {
    if (m_keyboard) {
        m_keyboard->UpdateControl(1);
    }
}

// True only when the dialog ends with IDOK. The name is both the starting text and the result.
bool KeyPage::AskName(const std::u16string& title, std::u16string& name) {
    return ShowNameEditDlg(m_host.GetOwnerWindow(), title, name) == IDOK;
}

// Trims trailing slashes, then cuts at the last one. For example, "/a/b/data/" becomes "/a/b/data"
// and then "/a/b". Both "data" and "/data" give an empty folder.
std::u16string KeyPage::DocumentsFolder() const {
    // Where the chooser starts: the data folder's parent.
    std::u16string folder = m_host.GetDataFolder();
    while (!folder.empty() && folder.back() == u'/') {
        folder.pop_back();
    }
    const size_t slash = folder.find_last_of(u'/');
    return slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash);
}

// The "*" filter lets any file through; BrowseProgram then keeps only regular files.
bool KeyPage::ChooseProgram(std::u16string& path) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.owner = m_host.GetOwnerWindow();
    request.filters.push_back({u"Application", {u"*"}});
    return ShowFileDialog(request, path);
}

// Starts in the parent of the data folder, as does ChooseImportFile.
bool KeyPage::ChooseExportFolder(std::u16string& folder) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::ChooseFolder;
    request.owner = m_host.GetOwnerWindow();
    request.title = model::GetText(kTextExportTitle);
    request.initialFolder = DocumentsFolder();
    return ShowFileDialog(request, folder);
}

bool KeyPage::ChooseImportFile(std::u16string& file) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.owner = m_host.GetOwnerWindow();
    request.title = model::GetText(kTextImportCaption);
    request.initialFolder = DocumentsFolder();
    request.filters.push_back({u"KeyMacroInfo (*.xml)", {u"*.xml"}});
    return ShowFileDialog(request, file);
}

} // namespace ui
