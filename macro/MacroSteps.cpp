// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroSteps.h"

#include "base/Text.h"
#include "base/Utf.h"
#include "model/KeyFunctions.h"

#include <algorithm>
#include <map>
#include <set>

namespace macro {

// Links the macro page to the profile store: it works out how many steps a recording may take,
// converts between the page's RecordedStep lines and stored MacroStep rows, picks names for new
// macros and counts how many keys run each macro. Saving goes through ToStoredSteps, which numbers
// the lines from 0 and bounds their delays, before ReplaceMacroSteps. Loading copies the rows back
// as they are. The free space is the limit less the stored steps of the other macros: with 300
// steps stored, 40 of them this macro's, it is 1000 - (300 - 40) = 740; a macroId of 0 or below
// counts no steps as its own.
int FreeSpaceFor(store::ProfileStore& store, int macroId) {
    const int all = store.CountAllMacroSteps();
    std::vector<store::MacroStep> own;
    if (macroId > 0) {
        store.ListMacroSteps(macroId, own);
    }
    return kMaxStoredSteps - std::max(0, all - int(own.size()));
}

// The lower bound is 1 ms, or 0 for the last step; 50000 becomes 31000 and 0 on a middle step
// becomes 1.
int ClampStepDelay(int delay, bool lastStep) {
    return std::clamp(delay, lastStep ? 0 : kMinStepDelayMs, kMaxStepDelayMs);
}

std::vector<store::MacroStep> ToStoredSteps(int macroId, const std::vector<RecordedStep>& lines) {
    std::vector<store::MacroStep> steps;
    steps.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        store::MacroStep step;
        step.macro_id = macroId;
        step.record_index = int(i);
        step.desc = lines[i].desc;
        step.type = lines[i].type;
        step.value = lines[i].value;
        // Only the final line, where i + 1 equals the size, may keep a delay of 0.
        step.delay_time = ClampStepDelay(lines[i].delay, i + 1 == lines.size());
        steps.push_back(std::move(step));
    }
    return steps;
}

SaveOutcome SaveMacroSteps(store::ProfileStore& store, int macroId, const std::vector<RecordedStep>& lines) {
    if (macroId <= 0) {
        return SaveOutcome::NoMacro;
    }
    if (!store.ReplaceMacroSteps(macroId, ToStoredSteps(macroId, lines))) {
        return SaveOutcome::Failed;
    }
    // An empty list still goes through ReplaceMacroSteps, so the old steps are removed, and it
    // reports Emptied.
    return lines.empty() ? SaveOutcome::Emptied : SaveOutcome::Saved;
}

std::vector<RecordedStep> LoadMacroSteps(store::ProfileStore& store, int macroId) {
    std::vector<store::MacroStep> steps;
    store.ListMacroSteps(macroId, steps);
    std::vector<RecordedStep> lines;
    lines.reserve(steps.size());
    for (const store::MacroStep& step : steps) {
        lines.push_back(RecordedStep{step.desc, step.type, step.value, step.delay_time});
    }
    return lines;
}

std::u16string NewMacroName(const std::vector<std::u16string>& names) {
    std::set<int> used;
    const std::u16string prefix = u"Macro ";
    for (const std::u16string& name : names) {
        // A name must be longer than the prefix, so "Macro " alone is skipped.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::u16string digits = name.substr(prefix.size());
        // Only plain decimal numbers of at most 9 digits without a leading zero count, so "Macro
        // 07" or "Macro 1a" blocks no number; with "Macro 0" and "Macro 2" taken, the loop below
        // picks 1.
        if (!std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }) ||
            digits.size() > 9 || (digits.size() > 1 && digits[0] == u'0')) {
            continue;
        }
        used.insert(base::ParseLeadingInt(digits));
    }
    int number = 0;
    while (used.count(number)) {
        ++number;
    }
    return prefix + base::ToUtf16(std::to_string(number));
}

std::vector<std::pair<int, int>> CountMacroLinks(store::ProfileStore& store, int profile) {
    std::vector<store::KeyAssignment> keys;
    store.ListProfileKeyAssignments(profile, keys);
    std::map<int, int> counts;
    for (const store::KeyAssignment& key : keys) {
        // Only assignments whose function is a macro are counted; the map keeps the result in
        // ascending macro id order.
        if (key.macro_type == model::kFunctionMacro) {
            ++counts[key.macro_value];
        }
    }
    return {counts.begin(), counts.end()};
}

} // namespace macro
