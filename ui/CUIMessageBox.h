// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/core/MDialog.h"

#include <string>

namespace ui {

/// The program's message box: a caption, a message of up to three lines, and either one OK
/// button (kind 0) or Yes and No (kind 4). Shown by ShowMessageBox.
class CUIMessageBox : public tessel::MDialog {
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 200;
    enum Kind { kOk = 0, kYesNo = 4 };
    /// The box's controls: the first button is OK or Yes, the second No.
    enum Control : int { kCaption = 31, kMessage = 32, kFirstButton = 33, kSecondButton = 34 };

    CUIMessageBox(std::u16string text, std::u16string caption, int kind)
        : m_text(std::move(text)), m_caption(std::move(caption)), m_kind(kind) {}

    void InitUI(const tessel::CRect& client) override;
    tessel::BOOL OnInitDialog() override;
    tessel::LRESULT OnMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                              tessel::LPARAM lParam) override;
    /// Escape answers as the negative button would; Enter presses OK in a one-button box.
    tessel::BOOL PreTranslateMessage(const tessel::MSG* msg) override;
    const char16_t* GetWindowClassName() const override { return u"CUIMessageBox"; }

private:
    std::u16string m_text;
    std::u16string m_caption;
    int m_kind;
};

/// The modal result of a message box as its callers read it: 1 for OK or Yes, 2 for everything
/// else (No, Escape, the window manager's close).
int MessageBoxAnswer(tessel::UINT modalResult);

/// Shows a message box over the owner and returns MessageBoxAnswer of its result.
int ShowMessageBox(tessel::HWND owner, const std::u16string& text, const std::u16string& caption, int kind);

} // namespace ui
