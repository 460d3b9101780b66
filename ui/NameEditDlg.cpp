// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/NameEditDlg.h"

#include "model/LanguageTables.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "ui/ControlHelpers.h"

namespace ui {

using namespace tessel;

// Shows a small modal dialog for entering a name. ShowNameEditDlg sets the title and the starting
// name, creates and centres the window and runs it modally. InitUI builds the background, title,
// close button, label, edit field and save button. Saving, by the button or Enter, copies the
// field's text into m_name before DoOK, while the close button or Escape cancels; the caller's
// name changes only when the result is IDOK.
void NameEditDlg::InitUI(const CRect& client) {
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    ControlMaker make(*this);
    SetImage(make.Area(u"MPicture", kBackground, CRect{0, 0, w, h}), u"dlg_edit_bkg.png");
    // The title is a 200-pixel box centred on the dialog's width.
    if (MControlFont* title = AsFont(make.Area(u"MText", kTitle, CRect{w / 2 - 100, 10, w / 2 + 100, 40}))) {
        title->SetTitle(m_title);
        title->SetTextColor(0xFFFFFFFF);
        title->SetAlignment(1, 4);
    }
    MControl* close = make.Control(u"CImageButton", kCloseButton, CRect{w - 40, 15, w - 21, 34});
    SetImageStem(close, u"sysbtn_close");
    if (MControlFont* label = AsFont(make.Area(u"MText", kNameLabel, CRect{25, 60, 75, 107}))) {
        label->SetTitle(model::GetText(29));
        label->SetFontWidth(13); // "Name:" has 50 pixels
        label->SetTextColor(0xFFFFFFFF);
        label->SetVAlignment(4);
    }
    // m_field is stored even when null; Save casts it again and keeps the starting name when it is
    // not an MEdit.
    auto* field = dynamic_cast<MEdit*>(make.Control(u"MEdit", kNameField, CRect{75, 60, 257, 107}));
    if (field) {
        SetImageStem(field, u"img_edit_bkg");
        field->SetTextColor(0xFF38E3ED);
        field->SetFontWidth(15);
        field->SetVAlignment(4);
        field->SetEditBKColor(0x2E3017);
        // Typing in the field is limited to kMaxNameLength characters.
        field->SetLimitText(kMaxNameLength);
        field->SetTitle(m_name);
    }
    m_field = field;
    MControl* save =
        make.Control(u"MButton", kSaveButton, CRect{(w - 167) / 2, h - 60, (w - 167) / 2 + 167, h - 6});
    SetImageStem(save, u"btn_appy");
    if (MControlFont* font = AsFont(save)) {
        font->SetTitle(model::GetText(21));
        font->SetTextColor(0xFFFFFFFF);
    }
}

void NameEditDlg::Save() {
    if (auto* field = dynamic_cast<MEdit*>(m_field)) {
        // The field's text is read before DoOK; ShowNameEditDlg later takes it through GetName.
        m_name = field->GetEditText();
    }
    DoOK();
}

LRESULT NameEditDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
    // Only clicks are handled; every other notification returns 0.
    if (code != NM_CLICKED) {
        return 0;
    }
    if (id == kCloseButton) {
        DoCancel();
        return 1;
    }
    if (id == kSaveButton) {
        Save();
        return 1;
    }
    return 0;
}

BOOL NameEditDlg::PreTranslateMessage(const MSG* msg) {
    // Enter saves and Escape cancels here, before the base class handles the message; anything
    // else goes on to MDialog.
    if (IsOwnKeyDown(msg, m_hwnd, VK_RETURN)) {
        Save();
        return 1;
    }
    if (IsOwnKeyDown(msg, m_hwnd, VK_ESCAPE)) {
        DoCancel();
        return 1;
    }
    return MDialog::PreTranslateMessage(msg);
}

int ShowNameEditDlg(HWND owner, const std::u16string& title, std::u16string& name) {
    NameEditDlg dialog;
    dialog.SetTitleText(title);
    dialog.SetName(name);
    // When creation fails, 0 is returned and the caller's name is left as it was.
    if (!dialog.Create(owner, u"NameEditDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                       RECT{0, 0, NameEditDlg::kWidth, NameEditDlg::kHeight})) {
        return 0;
    }
    dialog.CenterWindow();
    const UINT result = dialog.ShowModal(SW_SHOWNORMAL);
    // The window is destroyed only if it still exists after the modal run.
    if (dialog.GetSafeHwnd() && IsWindow(dialog.GetSafeHwnd())) {
        dialog.DestroyWindow();
    }
    // name is written only on IDOK; any other result, such as a cancel, leaves the caller's text
    // untouched.
    if (result == IDOK) {
        name = dialog.GetName();
    }
    return int(result);
}

} // namespace ui
