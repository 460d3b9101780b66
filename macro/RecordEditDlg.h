// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "macro/MacroKeyCapture.h"
#include "macro/MacroRecorder.h"
#include "toolkit/core/MDialog.h"

namespace tessel {
class MEdit;
}

namespace macro {

/// Edits one step of a macro: its key (captured by typing it into the key field) and its delay.
/// A key typed there makes the step a press of that key; the caller decides what to keep.
class RecordEditDlg : public tessel::MDialog {
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 230;
    /// The dialog's controls.
    enum Control : int {
        kTitle = 31,
        kClose = 32,
        kKeyLabel = 33,
        kKeyField = 34,
        kDelayLabel = 35,
        kDelayField = 36,
        kSave = 37
    };

    void SetTitleText(std::u16string title) { m_title = std::move(title); }
    void SetStep(const RecordedStep& step) { m_step = step; }
    /// The step as Save left it.
    const RecordedStep& GetStep() const { return m_step; }

    void InitUI(const tessel::CRect& client) override;
    tessel::LRESULT OnMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                              tessel::LPARAM lParam) override;
    tessel::BOOL PreTranslateMessage(const tessel::MSG* msg) override;
    const char16_t* GetWindowClassName() const override { return u"RecordEditDlg"; }

private:
    void Save();

    std::u16string m_title;
    RecordedStep m_step;
    tessel::MEdit* m_key = nullptr;
    tessel::MEdit* m_delay = nullptr;
    MacroKeyCapture m_capture;
};

/// Shows the dialog over the owner (title "Edit Record") for the step; true when Save was pressed,
/// with the step as the dialog left it.
bool ShowRecordEditDlg(tessel::HWND owner, RecordedStep& step);

} // namespace macro
