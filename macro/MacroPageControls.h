// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/MainPage.h"
#include "toolkit/platform/Win32Types.h"

namespace tessel {
class MControl;
}

namespace macro {

/// The MACRO page's controls with behaviour, as the page creates them. The pointers observe:
/// the controls belong to the page's container.
struct MacroPageControls {
    tessel::MControl* add = nullptr;        ///< 129, add a macro
    tessel::MControl* macros = nullptr;     ///< 130, MacroListBox
    tessel::MControl* record = nullptr;     ///< 132, Record / Stop
    tessel::MControl* deleteStep = nullptr; ///< 133
    tessel::MControl* clearSteps = nullptr; ///< 134
    tessel::MControl* insertStep = nullptr; ///< 135
    tessel::MControl* steps = nullptr;      ///< 137, CRecordList
    tessel::MControl* recordHint = nullptr; ///< 138, a hint under the steps (hidden): recording in
                                            ///< the active window only, or macros the keyboard cannot hold
    tessel::MControl* settingsBackground = nullptr; ///< the step settings' background
    tessel::MControl* delay = nullptr;              ///< 147, MEdit
    tessel::MControl* command = nullptr;            ///< 149, MComboBox2
    tessel::MControl* key = nullptr;                ///< 151, MEdit
    tessel::MControl* mouse = nullptr;              ///< 152, MComboBox2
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
