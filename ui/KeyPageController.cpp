// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeyPageController.h"

#include "base/Utf.h"
#include "host/KeyPageIds.h"
#include "model/KeyFunctions.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"
#include "toolkit/core/MObject.h"

#include <filesystem>
#include <span>
#include <vector>

namespace ui {

using namespace host::key_page;

namespace {

// Text ids: the first is passed to BuildAssignment, and the other two are the message and caption
// shown when Save is pressed with no key selected.
constexpr int kTextDisabled = 124;
constexpr int kTextSelectKey = 180;
constexpr int kTextSelectKeyCaption = 181;

// The label text of a key's tip: the captured key's name for keyboard functions, else nothing.
std::u16string TipLabel(const store::KeyAssignment& row) {
    // Keyboard functions show the stored key text on the key; every other type shows only a tip.
    return row.macro_type == model::kFunctionKeyboard ? row.macro_desc : std::u16string();
}

} // namespace

// The view's controls do not exist yet here, so nothing touches them. The profile bar gets
// RefreshKeyPage as a callback, so the drawing is redrawn from within the profile bar.
KeyPageController::KeyPageController(KeyPageView& view, host::MainWindowHost& host)
    : m_view(view), m_host(host), m_profiles(view, host, [this] { RefreshKeyPage(); }),
      m_keys(host, host::ChangeOrigin::Page) {}

// Order matters: ApplyTexts fills the type list before the editor is set to the default type.
void KeyPageController::Start() {
    ApplyTexts();
    ShowFunctionEditor(model::kFunctionDefault);
}

// Returns the item data of the current selection, or 0 when nothing is selected.
int KeyPageController::SelectedData(int list) const {
    const int selected = m_view.GetSelection(list);
    return selected >= 0 ? m_view.GetItemData(list, selected) : 0;
}

// Rebuilds the type list and then reselects the old value, not the old index, so the chosen type
// survives the change of language. For example, data 0 from an empty selection matches only an
// item whose value is 0.
void KeyPageController::ApplyTexts() {
    const int type = SelectedData(kTypeList);
    m_view.ClearItems(kTypeList);
    for (const model::FunctionChoice& choice : model::kKeyFunctionChoices) {
        m_view.AddItem(kTypeList, model::GetText(choice.textId), choice.value);
    }
    m_view.SelectData(kTypeList, type);
    m_profiles.ApplyTexts();
    // Only a visible second list is rebuilt. Its old value is restored after FillSecondList has
    // selected item 0.
    if (m_secondShown) {
        const int selected = SelectedData(kSecondList);
        FillSecondList(SelectedData(kTypeList));
        m_view.SelectData(kSecondList, selected);
    }
    // Titles and item widths changed, so the rects must be computed again.
    m_view.Place();
}

// Returns 1 for the notifications the page acts on and 0 for those it ignores.
long KeyPageController::OnControlMessage(int id, int code) {
    using namespace tessel;
    switch (id) {
    case kKeyboard:
        // A press and a right-click both select whatever key the drawing reports as current.
        if (code == NM_PRESSED || code == NM_RCLICK) {
            SelectKey(m_view.GetDrawingKey());
            return 1;
        }
        return 0;
    case kSingleBox:
    case kCombinationBox:
        if (code == NM_EDITBEGIN) {
            // The box being edited decides the capture mode. Both boxes are emptied so that at
            // most one holds a captured value.
            m_capture.Start(id == kSingleBox ? CaptureMode::SingleKey : CaptureMode::Combination);
            SetCaptureBoxes({}, {});
            m_view.StopInputMethod(id);
        } else if (code == NM_EDITEND) {
            m_capture.Stop();
        }
        return 0;
    case kCombinationSpareA:
    case kCombinationSpareB:
        return 0;
    case kStandardLayer:
    case kFnLayer:
        // Any id other than kFnLayer here means layer 0.
        SelectLayer(id == kFnLayer ? 1 : 0);
        return 1;
    case kProfileList:
        m_profiles.SelectProfile();
        return 1;
    case kAddProfile:
        m_profiles.AddProfile();
        return 1;
    case kRenameProfile:
        m_profiles.RenameProfile();
        return 1;
    case kDeleteProfile:
        m_profiles.DeleteProfile();
        return 1;
    case kImportProfile:
        m_profiles.ImportProfile();
        return 1;
    case kExportProfile:
        m_profiles.ExportProfile();
        return 1;
    case kOnScreenKeyboard:
        m_host.OpenOnScreenKeyboard();
        return 1;
    case kTypeList:
        ShowFunctionEditor(SelectedData(kTypeList));
        return 1;
    case kBrowse:
        BrowseProgram();
        return 1;
    case kSave:
        SaveKeyFunction();
        return 1;
    default:
        return 0;
    }
}

// While a capture is active, the key is consumed even when OnKey changed nothing. The box of the
// current mode then shows the captured text, and the other box is emptied.
bool KeyPageController::OnCaptureKey(int virtualKey, bool down) {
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

// Always writes both boxes, so passing an empty string clears that box.
void KeyPageController::SetCaptureBoxes(const std::u16string& single, const std::u16string& combination) {
    m_view.SetFieldText(kSingleBox, single);
    m_view.SetFieldText(kCombinationBox, combination);
}

// Resets both the buttons and the store to layer 0, so the view and the store agree on the layer.
void KeyPageController::FillProfileList() {
    m_profiles.Fill();
    m_view.SetChecked(kStandardLayer, true);
    m_view.SetChecked(kFnLayer, false);
    m_host.GetStore().SetCurrentLayer(0);
    m_view.Place(); // the list's width follows the names
}

// ---- Layers and keys --------------------------------------------------------------------------

void KeyPageController::SelectLayer(int layer) {
    // Only layers 0 and 1 have a button. Any other value leaves both unchecked but is still
    // stored.
    m_view.SetChecked(kStandardLayer, layer == 0);
    m_view.SetChecked(kFnLayer, layer == 1);
    m_host.GetStore().SetCurrentLayer(layer);
    RefreshKeyPage();
}

// Resets the editor to the default type and rebuilds every tip from the store's rows for the
// current profile and layer. m_currentKey is left as it is.
void KeyPageController::RefreshKeyPage() {
    m_view.SelectData(kTypeList, model::kFunctionDefault);
    ShowFunctionEditor(model::kFunctionDefault);
    m_view.ClearKeyTips();
    store::ProfileStore& store = m_host.GetStore();
    std::vector<store::KeyAssignment> rows;
    store.ListKeyAssignments(store.GetCurrentProfileId(), store.GetCurrentLayer(), rows);
    for (const store::KeyAssignment& row : rows) {
        // Rows with macro_type 0 get no tip.
        if (row.macro_type != 0) {
            m_view.SetKeyTip(row.key_code, TipLabel(row), row.macro_desc);
        }
    }
    m_view.RedrawKeyboard();
}

void KeyPageController::SelectKey(int keyCode) {
    m_currentKey = keyCode;
    ShowKeyFunction();
}

// With no key or no stored row, only the default editor is shown. The editor is reset first
// because ShowFunctionEditor empties the boxes and refills the second list; the stored values are
// then written over it.
void KeyPageController::ShowKeyFunction() {
    store::ProfileStore& store = m_host.GetStore();
    store::KeyAssignment row;
    const bool exists =
        m_currentKey > 0 &&
        store.GetKeyAssignment(store.GetCurrentProfileId(), store.GetCurrentLayer(), m_currentKey, row);
    const int type = exists ? row.macro_type : model::kFunctionDefault;
    m_view.SelectData(kTypeList, type);
    ShowFunctionEditor(type);
    if (!exists) {
        return;
    }
    switch (type) {
    case model::kFunctionKeyboard:
        // IsCombinationText decides which capture box gets the stored text.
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
        m_view.SelectData(kSecondList, row.macro_value);
        break;
    case model::kFunctionWebsite:
    case model::kFunctionText:
        m_view.SetFieldText(kTextBox, row.macro_desc);
        break;
    case model::kFunctionProgram:
        // Shown, but a save needs a program chosen again for this key: what runs is what shows.
        m_view.SetFieldText(kTextBox, row.macro_desc);
        break;
    default:
        break;
    }
}

// ---- The function editor ----------------------------------------------------------------------

void KeyPageController::SetEditorVisible(bool second, bool text, bool capture, bool browse) {
    // m_secondShown records the second list's visibility so ApplyTexts knows whether to rebuild
    // it.
    m_secondShown = second;
    m_view.SetShown(kSecondList, second);
    m_view.SetShown(kTextBox, text);
    m_view.SetShown(kBrowse, browse);
    for (int id : {kSingleLabel, kSingleBox, kCombinationLabel, kCombinationBox}) {
        m_view.SetShown(id, capture);
    }
}

// Macros come from the store, with macro_id as item data. Every other type reads a fixed table,
// and any type that is neither mouse nor multimedia gets the shortcut table.
void KeyPageController::FillSecondList(int type) {
    m_view.ClearItems(kSecondList);
    if (type == model::kFunctionMacro) {
        std::vector<store::Macro> macros;
        m_host.GetStore().ListMacros(macros);
        for (const store::Macro& macro : macros) {
            m_view.AddItem(kSecondList, macro.name, macro.macro_id);
        }
    } else {
        std::span<const model::FunctionChoice> choices = type == model::kFunctionMouse ? model::kMouseChoices
                                                         : type == model::kFunctionMultimedia
                                                             ? model::kMultimediaChoices
                                                             : model::kShortcutChoices;
        for (const model::FunctionChoice& choice : choices) {
            m_view.AddItem(kSecondList, model::GetText(choice.textId), choice.value);
        }
    }
    // An empty list, for example when no macros are stored, keeps no selection, so SaveKeyFunction
    // reads no second value.
    if (m_view.GetItemCount(kSecondList) > 0) {
        m_view.Select(kSecondList, 0);
    }
    m_view.Place(); // the list's width follows its items
}

void KeyPageController::ShowFunctionEditor(int type) {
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
        // Browse is shown only for the program type.
        SetEditorVisible(false, true, false, type == model::kFunctionProgram);
        // The program's path comes only from the chooser, so its box takes no typing.
        m_view.SetFieldTyping(kTextBox, type != model::kFunctionProgram);
        // All three text types start with an empty box and no program path.
        m_view.SetFieldText(kTextBox, u"");
        m_programPath.clear();
        break;
    default:
        // The default type and any unknown type hide the whole editor.
        SetEditorVisible(false, false, false, false);
        break;
    }
}

// Collects the editor's state, lets BuildAssignment turn it into a row, and stores that row
// through m_keys. Only then does it update the key's check mark and tip on the drawing.
void KeyPageController::SaveKeyFunction() {
    if (m_currentKey < 1) {
        m_host.ShowMessageBox(model::GetText(kTextSelectKey), model::GetText(kTextSelectKeyCaption),
                              host::MessageBoxKind::Ok);
        return;
    }
    EditorState editor;
    editor.type = SelectedData(kTypeList);
    // The second list is read whether or not it is shown; EditorState carries every field together
    // with the type.
    if (const int selected = m_view.GetSelection(kSecondList); selected >= 0) {
        editor.secondData = m_view.GetItemData(kSecondList, selected);
        editor.secondText = m_view.GetItemText(kSecondList, selected);
    }
    editor.textBox = m_view.GetFieldText(kTextBox);
    editor.programPath = m_programPath;
    const std::optional<store::KeyAssignment> row =
        BuildAssignment(editor, m_capture, model::GetText(kTextDisabled));
    if (!row) {
        return; // nothing captured or chosen: the key keeps what it has
    }
    const std::optional<int> saved = m_keys.SetKeyFunction(m_currentKey, *row, m_programPath);
    // No result: the drawing stays as it was.
    if (!saved) {
        return;
    }
    // A result below 1 clears the key on the drawing. For example, 0 removes its tip and check
    // mark.
    if (*saved < 1) {
        m_view.SetKeyTip(m_currentKey, u"", u"");
        m_view.SetKeyChecked(m_currentKey, false);
    } else {
        m_view.SetKeyChecked(m_currentKey, true);
        m_view.SetKeyTip(m_currentKey, TipLabel(*row), row->macro_desc);
    }
    m_view.RedrawKeyboard();
}

// A cancelled or empty choice, or a path that is not a regular file, keeps the previous program.
// The error_code overload reports failures without throwing.
void KeyPageController::BrowseProgram() {
    std::u16string path;
    if (!m_view.ChooseProgram(path) || path.empty()) {
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(base::ToUtf8(path)), error)) {
        return;
    }
    m_programPath = path;
    const size_t slash = path.find_last_of(u'/');
    // Only the file name is shown, while the full path stays in m_programPath. For example,
    // "/a/b/tool" shows as "tool", and a path without '/' shows whole.
    m_view.SetFieldText(kTextBox, slash == std::u16string::npos ? path : path.substr(slash + 1));
}

} // namespace ui
