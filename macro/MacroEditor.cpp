// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroEditor.h"

#include "macro/MacroSteps.h"

namespace macro {

void MacroEditor::Load(std::vector<RecordedStep> steps) {
    m_steps = std::move(steps);
    // The old selection index may not fit the new steps, so it is cleared.
    m_selected = -1;
}

bool MacroEditor::Select(int index) {
    // An index of -1 is accepted and means no selection.
    if (index < -1 || index >= int(m_steps.size())) {
        return false;
    }
    m_selected = index;
    return true;
}

MacroEditor::InsertOutcome MacroEditor::InsertKeyPair(const RecordedKeyName& key, int delay,
                                                      int storedInAll) {
    if (key.name.empty() || key.code == 0) {
        return InsertOutcome::NoKey;
    }
    // Two steps are added, so the check uses storedInAll plus 2.
    if (storedInAll + 2 > kMaxStoredSteps) {
        return InsertOutcome::NoSpace;
    }
    // For example, with step 2 of 5 selected, the pair goes to indices 3 and 4, and the selection
    // stays on index 2.
    const size_t at = m_selected >= 0 ? size_t(m_selected) + 1 : m_steps.size();
    m_steps.insert(m_steps.begin() + std::ptrdiff_t(at),
                   {RecordedStep{key.name, kStepKeyDown, key.code, delay},
                    RecordedStep{key.name, kStepKeyUp, key.code, delay}});
    return InsertOutcome::Inserted;
}

bool MacroEditor::DeleteSelected() {
    if (m_selected < 0) {
        return false;
    }
    m_steps.erase(m_steps.begin() + m_selected);
    // Deleting index 0 leaves -1, which means no selection.
    --m_selected;
    return true;
}

bool MacroEditor::Edit(int index, const RecordedStep& edited) {
    if (index < 0 || index >= int(m_steps.size()) || edited.desc.empty()) {
        return false;
    }
    RecordedStep& step = m_steps[size_t(index)];
    // The last step is flagged, so ClampStepDelay may let it wait 0.
    const int delay = ClampStepDelay(edited.delay, index + 1 == int(m_steps.size()));
    if (step.type == kStepKeyDown || step.type == kStepKeyUp) {
        step = RecordedStep{edited.desc, step.type, edited.value, delay};
    } else {
        step.delay = delay;
    }
    return true;
}

MacroEditor::FollowedSteps MacroEditor::FollowRecorder(const std::vector<RecordedStep>& recorded) {
    FollowedSteps followed;
    const size_t shown = m_steps.size();
    followed.firstNew = shown;
    // When more steps are shown than recorded, nothing changes and firstNew is the shown count.
    if (shown > recorded.size()) {
        return followed;
    }
    if (shown > 0) {
        // For example, with 3 shown and 5 recorded, step 2 takes recorded[2]'s delay and steps 3
        // and 4 are appended, with firstNew at 3.
        m_steps[shown - 1].delay = recorded[shown - 1].delay;
        followed.lastDelayChanged = true;
    }
    m_steps.insert(m_steps.end(), recorded.begin() + std::ptrdiff_t(shown), recorded.end());
    return followed;
}

} // namespace macro
