// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "macro/MacroKeyNames.h"
#include "macro/MacroRecorder.h"

#include <cstddef>
#include <vector>

namespace macro {

/// The steps of the macro the MACRO page shows, and the step selected among them: what a change
/// of the step list works on before it is stored. The step list only shows these steps. Plain
/// code, no store and no controls.
class MacroEditor {
public:
    /// Shows these steps; nothing selected.
    void Load(std::vector<RecordedStep> steps);
    /// No steps, nothing selected.
    void Clear() { Load({}); }

    const std::vector<RecordedStep>& GetSteps() const { return m_steps; }
    /// The selected step, -1 for none.
    int GetSelection() const { return m_selected; }
    /// Selects a step, or nothing with -1; another index changes nothing (false).
    bool Select(int index);

    enum class InsertOutcome {
        Inserted,
        NoKey,   ///< no key was captured: nothing inserted
        NoSpace, ///< the pair would pass the limit of all stored steps together: nothing inserted
    };
    /// Inserts the press and the release of `key`, both waiting `delay`, after the selected step
    /// (at the end without a selection); the selection stays on its step. `storedInAll` counts
    /// every stored step of every macro, the shown one's included.
    InsertOutcome InsertKeyPair(const RecordedKeyName& key, int delay, int storedInAll);
    /// Deletes the selected step and selects the one before it (nothing when it was the first).
    /// False without a selection.
    bool DeleteSelected();
    /// Takes what the record edit dialog made of step `index`: a key step takes the new key and
    /// keeps its direction (an edited release stays a release); a mouse step takes only the
    /// delay, as the dialog captures keys only. Delays are held within bounds (the last step may
    /// wait 0). False for an index it does not have, or an edit that names no key.
    bool Edit(int index, const RecordedStep& edited);

    /// What following the recorder changed, for the list that shows the steps.
    struct FollowedSteps {
        bool lastDelayChanged = false; ///< the delay of the step that was last before
        size_t firstNew = 0;           ///< the steps from here on are new
    };
    /// Brings the steps in line with a running recording: the last shown step gets its delay
    /// (known once the next key came), and the recorder's new steps are appended.
    FollowedSteps FollowRecorder(const std::vector<RecordedStep>& recorded);

private:
    std::vector<RecordedStep> m_steps;
    int m_selected = -1;
};

} // namespace macro
