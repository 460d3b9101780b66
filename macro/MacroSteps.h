// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "macro/MacroRecorder.h"
#include "store/ProfileStore.h"

#include <string>
#include <utility>
#include <vector>

// What the macro page asks of the store: the free space of a recording, saving a macro's steps,
// the names of new macros and the link counts.
namespace macro {

/// How many steps a recording into `macroId` may hold: the total limit less every stored step of
/// the other macros (the macro's own steps are replaced by the recording).
int FreeSpaceFor(store::ProfileStore& store, int macroId);

/// A step's delay held within 1 to 31000 ms; the last step of a macro may wait 0.
int ClampStepDelay(int delay, bool lastStep);

/// The lines as the macro's stored steps: numbered from 0 in order, delays held in bounds.
std::vector<store::MacroStep> ToStoredSteps(int macroId, const std::vector<RecordedStep>& lines);

enum class SaveOutcome {
    NoMacro, ///< no macro selected: nothing stored
    Emptied, ///< the macro now has no steps (nothing to send)
    Saved,   ///< the steps were stored; the macros are to be sent to the keyboard
    Failed,  ///< the store refused; the macro keeps its old steps
};

/// Stores the lines as the steps of `macroId`, replacing the old ones in one transaction.
SaveOutcome SaveMacroSteps(store::ProfileStore& store, int macroId, const std::vector<RecordedStep>& lines);

/// The macro's stored steps as lines, in record order.
std::vector<RecordedStep> LoadMacroSteps(store::ProfileStore& store, int macroId);

/// "Macro N" with the smallest N >= 0 that no name in `names` uses, so names never repeat after
/// deletions.
std::u16string NewMacroName(const std::vector<std::u16string>& names);

/// How many keys of the profile (both layers) run each macro, by macro id, for every macro id
/// that any key names.
std::vector<std::pair<int, int>> CountMacroLinks(store::ProfileStore& store, int profile);

} // namespace macro
