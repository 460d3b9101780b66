// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/core/MDialog.h"

#include <string>

namespace ui {

/// The single-line name dialog (renaming profiles and macros): a title, a name field of at most
/// 30 characters and Save. Enter saves; Escape and the close button cancel.
class NameEditDlg : public tessel::MDialog {
public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 180;
    static constexpr int kMaxNameLength = 30;
    /// The dialog's controls.
    enum Control : int {
        kBackground = 31,
        kTitle = 32,
        kCloseButton = 33,
        kNameLabel = 34,
        kNameField = 35,
        kSaveButton = 36
    };

    void SetTitleText(std::u16string title) { m_title = std::move(title); }
    void SetName(std::u16string name) { m_name = std::move(name); }
    /// The name as it was when Save was pressed.
    const std::u16string& GetName() const { return m_name; }

    void InitUI(const tessel::CRect& client) override;
    tessel::LRESULT OnMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                              tessel::LPARAM lParam) override;
    tessel::BOOL PreTranslateMessage(const tessel::MSG* msg) override;
    const char16_t* GetWindowClassName() const override { return u"NameEditDlg"; }

private:
    void Save();

    std::u16string m_title;
    std::u16string m_name;
    tessel::MControl* m_field = nullptr;
};

/// Shows the name dialog over the owner with the title and the name; returns 1 when Save was
/// pressed (the name then holds the field's text), else 0 or 2, and the name is left alone.
int ShowNameEditDlg(tessel::HWND owner, const std::u16string& title, std::u16string& name);

} // namespace ui
