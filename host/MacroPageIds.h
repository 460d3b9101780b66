// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controls of the MACRO page, by id, and the commands of its macro list's menu.
namespace host::macro_page {

enum MacroPageControl : int {
    kCard = 126,
    kListCaption = 127,
    /// Two pictures share 128: the macro list's background and the step settings' background.
    kListBackground = 128,
    kSettingsBackground = 128,
    kAddMacro = 129,
    kMacroList = 130,
    kStepsTop = 131,
    kRecord = 132,
    kDeleteStep = 133,
    kClearSteps = 134,
    kInsertStep = 135,
    kStepsBackground = 136,
    kStepList = 137,
    /// A hint under the step list: recording in the active window only, or macros the keyboard
    /// cannot hold.
    kRecordHint = 138,
    kSettingsCaption = 139,
    kSettingsTop = 140,
    /// Made without a place or a handler: the loop settings were never offered.
    kLoopCaption = 141,
    kFirstLoopType = 142,
    kLastLoopType = 144,
    kPlayCount = 145,
    kDelayLabel = 146,
    kDelayField = 147,
    kCommandLabel = 148,
    kCommandList = 149,
    kKeyLabel = 150,
    kKeyField = 151,
    kMouseList = 152,
    kLoopButton = 153,
};

/// Commands of the macro list's menu, as the macro menu message carries them.
enum MacroMenuCommand : int { kMenuRename = 605, kMenuImport = 606, kMenuExport = 607, kMenuDelete = 608 };

} // namespace host::macro_page
