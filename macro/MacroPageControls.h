// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/MainPage.h"
#include "toolkit/platform/Win32Types.h"

namespace tessel {
class MControl;
}

namespace macro {

/// The MACRO page's controls with behaviour (host/MacroPageIds.h), as the page creates them. The pointers
/// observe: the controls belong to the page's container.
struct MacroPageControls {
    tessel::MControl* add = nullptr;        ///< kAddMacro
    tessel::MControl* macros = nullptr;     ///< kMacroList, a MacroListBox
    tessel::MControl* record = nullptr;     ///< kRecord, Record / Stop
    tessel::MControl* deleteStep = nullptr; ///< kDeleteStep
    tessel::MControl* clearSteps = nullptr; ///< kClearSteps
    tessel::MControl* insertStep = nullptr; ///< kInsertStep
    tessel::MControl* steps = nullptr;      ///< kStepList, a CRecordList
    tessel::MControl* recordHint = nullptr; ///< kRecordHint, a hint under the steps (hidden): recording in
                                            ///< the active window only, or macros the keyboard cannot hold
    tessel::MControl* settingsBackground = nullptr; ///< the step settings' background
    tessel::MControl* delay = nullptr;              ///< kDelayField, an MEdit
    tessel::MControl* command = nullptr;            ///< kCommandList, an MComboBox2
    tessel::MControl* key = nullptr;                ///< kKeyField, an MEdit
    tessel::MControl* mouse = nullptr;              ///< kMouseList, an MComboBox2
};

/// What gives the MACRO page its behaviour (the macro page handler); the page passes its
/// notifications and the window's calls on to it.
class MacroPageBehaviour : public host::MainPage {
public:
    void Show(bool) override {}
    /// A notification of one of the page's controls; 0 when it does nothing with it.
    virtual tessel::LRESULT OnControlMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                                             tessel::LPARAM lParam) = 0;
};

} // namespace macro
