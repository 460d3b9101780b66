// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/RecordEditDlg.h"

#include "base/Text.h"
#include "base/Utf.h"
#include "macro/MacroKeyNames.h"
#include "model/LanguageTables.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/draw/Graphics.h"

#include <algorithm>
#include <string>

namespace macro {

using namespace tessel;

namespace {

// Builds and runs the dialog that edits one recorded step. SetStem gives a control its normal,
// hover, pressed and disabled images from one stem, and only when it is an MControlFont. InitUI
// lays out the title, the close button, the key and delay rows and the Save button, and fills the
// fields from the step set before Create. Clicking into the key field starts a key capture that
// replaces the step's code, name and type with the next key that has a name; leaving the field
// ends the capture. Save ends the capture, reads the delay and closes with OK. The close button,
// or Escape while no capture runs, cancels. ShowRecordEditDlg writes the edited copy back to the
// caller only on OK.
void SetStem(MControl* control, const std::u16string& stem) {
    if (auto* font = dynamic_cast<MControlFont*>(control)) {
        font->SetNormalImage(stem + u"_n.png");
        font->SetHoverImage(stem + u"_h.png");
        font->SetDownImage(stem + u"_p.png");
        font->SetDisableImage(stem + u"_d.png");
    }
}

// The label is created as an area, not a control; it is null when creation or the cast fails, and
// callers check for that.
MControlFont* Label(MDialog& dialog, UINT id, const CRect& rect, const std::u16string& text) {
    auto* label = dynamic_cast<MControlFont*>(dialog.CreateArea(u"MText", id, rect, u"", 1, 1));
    if (label) {
        label->SetTitle(text);
        label->SetTextColor(0xFFFFFFFF);
        label->SetVAlignment(4);
        label->SetFontWidth(13); // "Delaytime(ms)" and its translations fit the label column
    }
    return label;
}

// The limit caps the characters typed: 10 for the key field, 5 for the delay field.
MEdit* Field(MDialog& dialog, UINT id, const CRect& rect, int limit) {
    auto* field = dynamic_cast<MEdit*>(dialog.CreateControl(u"MEdit", id, rect, u"", 1, 1));
    if (field) {
        // The frame is the field's state picture: a strip image would be drawn as an icon, over
        // the text.
        for (const auto set :
             {&MEdit::SetNormalImage, &MEdit::SetHoverImage, &MEdit::SetDownImage, &MEdit::SetDisableImage}) {
            (field->*set)(u"img_macro_edit.png");
        }
        field->SetTextColor(0xFF38E3ED);
        field->SetAlignment(1, 4);
        field->SetLimitText(limit);
    }
    return field;
}

// Both the edit text and the title are set, then the control is redrawn; a null field is ignored.
void SetFieldText(MEdit* field, const std::u16string& text) {
    if (field) {
        field->SetEditText(text);
        field->SetTitle(text);
        field->UpdateControl(1);
    }
}

} // namespace

void RecordEditDlg::InitUI(const CRect& client) {
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    GetPaintManager().SetBackColor(0x2E3017, 0x4A4A4A);
    if (MControlFont* title = Label(*this, kTitle, CRect{w / 2 - 100, 10, w / 2 + 100, 40}, m_title)) {
        title->SetAlignment(1, 4);
        title->SetFontWidth(16);
    }
    SetStem(CreateControl(u"CImageButton", kClose, CRect{w - 40, 15, w - 21, 34}, u"", 1, 1),
            u"sysbtn_close");
    // The labels are as wide as the longer of the two in the language shown, the fields take the
    // rest of the row.
    const std::u16string keyText = model::GetText(252);
    const std::u16string delayText = model::GetText(253);
    MControlFont* keyLabel = Label(*this, kKeyLabel, CRect{25, 60, 135, 107}, keyText);
    // The width starts at 110, the width of the default label rectangle, and grows to the wider
    // measured text plus 2; a text measuring 130 gives 132, and the fields start at 157.
    int labelWidth = 110;
    if (keyLabel) {
        for (const std::u16string* text : {&keyText, &delayText}) {
            labelWidth = std::max(labelWidth, Graphics::Measure(*text, keyLabel->GetGDIFont()).width + 2);
        }
    }
    const int fieldLeft = 25 + labelWidth;
    if (keyLabel) {
        keyLabel->SetRect(CRect{25, 60, fieldLeft, 107});
    }
    m_key = Field(*this, kKeyField, CRect{fieldLeft, 60, w - 25, 107}, 10);
    if (m_key) {
        m_key->EnableCharMessage(0); // the field names the key typed; it takes no text
        SetFieldText(m_key, m_step.desc);
    }
    Label(*this, kDelayLabel, CRect{25, 110, fieldLeft, 157}, delayText);
    m_delay = Field(*this, kDelayField, CRect{fieldLeft, 110, w - 25, 157}, 5);
    if (m_delay) {
        m_delay->SetNumberOnly(1);
        SetFieldText(m_delay, base::ToUtf16(std::to_string(m_step.delay)));
    }
    MControl* save =
        CreateControl(u"MButton", kSave, CRect{(w - 167) / 2, h - 60, (w - 167) / 2 + 167, h - 6}, u"", 1, 1);
    SetStem(save, u"btn_appy");
    if (auto* font = dynamic_cast<MControlFont*>(save)) {
        font->SetTitle(model::GetText(21));
        font->SetTextColor(0xFFFFFFFF);
    }
}

void RecordEditDlg::Save() {
    // The capture is ended before the dialog closes, so no key reaches the handler that refers to
    // this dialog.
    m_capture.End();
    if (m_delay) {
        // ParseLeadingInt takes the leading number of the field; no bound is applied here.
        m_step.delay = base::ParseLeadingInt(m_delay->GetEditText());
    }
    DoOK();
}

LRESULT RecordEditDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
    if (id == kKeyField && code == NM_EDITBEGIN) {
        // The field is cleared at once, so it stays empty until a key with a name arrives.
        SetFieldText(m_key, u"");
        m_capture.Begin(nullptr, [this](const RecorderKey& key) {
            const RecordedKeyName named = NameRecordedKey(NormaliseRecordedKey(key));
            if (named.code != 0 && !named.name.empty()) {
                m_step.value = named.code;
                m_step.desc = named.name;
                m_step.type = kStepKeyDown;
                SetFieldText(m_key, named.name);
            }
            // True is returned for every key, named or not; a key with code 0 or no name leaves
            // the step unchanged.
            return true;
        });
        return 1;
    }
    if (id == kKeyField && code == NM_EDITEND) {
        m_capture.End();
        return 1;
    }
    // Other notifications from any control are left unhandled, with 0.
    if (code != NM_CLICKED) {
        return 0;
    }
    if (id == kClose) {
        m_capture.End();
        DoCancel();
        return 1;
    }
    if (id == kSave) {
        Save();
        return 1;
    }
    return 0;
}

BOOL RecordEditDlg::PreTranslateMessage(const MSG* msg) {
    // While a capture runs, Escape goes to the base handling instead of cancelling, so it can be
    // captured as a key.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && !m_capture.IsActive()) {
        DoCancel();
        return 1;
    }
    return MDialog::PreTranslateMessage(msg);
}

bool ShowRecordEditDlg(HWND owner, RecordedStep& step) {
    RecordEditDlg dialog;
    dialog.SetTitleText(model::GetText(251));
    dialog.SetStep(step);
    if (!dialog.Create(owner, u"RecordEditDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                       RECT{0, 0, RecordEditDlg::kWidth, RecordEditDlg::kHeight})) {
        // If creation fails, the caller's step is left untouched.
        return false;
    }
    dialog.CenterWindow();
    const UINT result = dialog.ShowModal(SW_SHOWNORMAL);
    // The window is destroyed here only if it still exists after the modal loop.
    if (dialog.GetSafeHwnd() && IsWindow(dialog.GetSafeHwnd())) {
        dialog.DestroyWindow();
    }
    if (result != IDOK) {
        return false;
    }
    // The caller's step is replaced only when the dialog ended with IDOK.
    step = dialog.GetStep();
    return true;
}

} // namespace macro
