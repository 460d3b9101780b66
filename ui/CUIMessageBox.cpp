// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CUIMessageBox.h"

#include "model/LanguageTables.h"
#include "toolkit/controls/MText.h"
#include "toolkit/core/Manager.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/draw/Graphics.h"
#include "ui/ControlHelpers.h"

#include <algorithm>

namespace ui {

using namespace tessel;

namespace {

constexpr Argb kTextColor = 0xFFFFFFFF;

// The caption comes from the language table by id. Its title and colour are set only when the
// button has a font.
MControl* MakeButton(ControlMaker& make, int id, const CRect& rect, int textId) {
    MControl* button = make.Control(u"MButton", id, rect);
    SetAllStateImages(button, u"btn_button.png");
    if (MControlFont* font = AsFont(button)) {
        font->SetTitle(model::GetText(textId));
        font->SetTextColor(kTextColor);
    }
    return button;
}

// The caption above the message and the buttons below it take this much of the box.
constexpr int kMessageTop = 45;
// The buttons span from h - 60 to h - 24, inside this bottom strip.
constexpr int kMessageBottom = 68;

// The box grows for a message of more lines than its usual height holds (long translations),
// keeping a little air between the last line and the buttons.
int BoxHeight(const std::u16string& text) {
    const Font font(Manager::GetFontName(), Manager::GetFontWidth());
    // Measured at kWidth - 40, the width left by the message area's 20-pixel margins on each side.
    const int lines =
        Graphics::Measure(text, font, DT_WORDBREAK | DT_CENTER, CUIMessageBox::kWidth - 40).height;
    // For example, a message measuring 200 high gives 45 + 200 + 12 + 68 = 325, which is used if
    // it is above kHeight.
    return std::max(CUIMessageBox::kHeight, kMessageTop + lines + 12 + kMessageBottom);
}

} // namespace

BOOL CUIMessageBox::OnInitDialog() {
    MDialog::OnInitDialog();
    // Raises the box above its siblings without moving or resizing it.
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
}

// The layout follows the client size, so a box grown by BoxHeight moves its buttons down with it.
void CUIMessageBox::InitUI(const CRect& client) {
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    GetPaintManager().SetBackColor(0x201E1E, 0x484444);
    ControlMaker make(*this);
    if (MControlFont* caption = AsFont(make.Area(u"MText", kCaption, CRect{20, 10, w - 20, 40}))) {
        caption->SetTitle(m_caption);
        caption->SetFontWidth(20);
        caption->SetTextColor(kTextColor);
        caption->SetAlignment(1, 4);
    }
    // Between the caption and the buttons; the box is as tall as the message needs.
    if (auto* message = dynamic_cast<MText*>(
            make.Area(u"MText", kMessage, CRect{20, kMessageTop, w - 20, h - kMessageBottom}))) {
        message->SetTitle(m_text);
        message->SetTextColor(kTextColor);
        message->SetAlignment(1, 4);
        message->EnableMultiLine(1);
        message->EnableVCenter(1);
    }
    // An OK box gets one centred button 167 wide, so w = 400 gives x 116 to 283. A Yes/No box gets
    // two buttons 167 wide, 20 apart around the centre. Any other kind gets no buttons.
    if (m_kind == kOk) {
        MakeButton(make, kFirstButton, CRect{(w - 167) / 2, h - 60, (w - 167) / 2 + 167, h - 24}, 9);
    } else if (m_kind == kYesNo) {
        MakeButton(make, kFirstButton, CRect{w / 2 - 177, h - 60, w / 2 - 10, h - 24}, 10);
        MakeButton(make, kSecondButton, CRect{w / 2 + 10, h - 60, w / 2 + 177, h - 24}, 11);
    }
}

LRESULT CUIMessageBox::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
    // Only clicks count; the first button confirms and the second cancels.
    if (code != NM_CLICKED) {
        return 0;
    }
    if (id == kFirstButton) {
        DoOK();
        return 1;
    }
    if (id == kSecondButton) {
        DoCancel();
        return 1;
    }
    return 0;
}

BOOL CUIMessageBox::PreTranslateMessage(const MSG* msg) {
    // Escape cancels in every kind of box, but Return confirms only in an OK box.
    if (IsOwnKeyDown(msg, m_hwnd, VK_ESCAPE)) {
        DoCancel();
        return 1;
    }
    if (m_kind == kOk && IsOwnKeyDown(msg, m_hwnd, VK_RETURN)) {
        DoOK();
        return 1;
    }
    return MDialog::PreTranslateMessage(msg);
}

// Only IDOK maps to 1; every other result, including a failed dialog, maps to 2.
int MessageBoxAnswer(UINT modalResult) {
    return modalResult == IDOK ? 1 : 2;
}

int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, int kind) {
    CUIMessageBox box(text, caption, kind);
    box.SetBackMode(BACK_MODE_FRAME, 30);
    // If the window cannot be created, the answer is 2, the same as No or Cancel.
    if (!box.Create(owner, u"MessageBox", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    WS_EX_TOOLWINDOW, RECT{0, 0, CUIMessageBox::kWidth, BoxHeight(text)})) {
        return 2;
    }
    box.CenterWindow();
    const UINT result = box.ShowModal(SW_SHOWNORMAL);
    // Destroys the window only if it still exists after the modal loop.
    if (box.GetSafeHwnd() && IsWindow(box.GetSafeHwnd())) {
        box.DestroyWindow();
    }
    return MessageBoxAnswer(result);
}

} // namespace ui
