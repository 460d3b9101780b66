// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/MacroFile.h"

#include "base/Text.h"
#include "io/ExchangeFile.h"
#include "io/XmlDocument.h"

#include <algorithm>

namespace io {

std::u16string BuildMacroDocument(const std::u16string& name, const store::Macro& macro,
                                  const std::vector<store::MacroStep>& steps) {
    XmlDocument document;
    // The declaration is the document's starting text; the root appended next goes on a line of
    // its own after it.
    document.SetText(kXmlDeclaration);
    document.AppendElement(u"macro");
    document.EnterElement();
    // With nothing current after entering the root, macroinfo becomes its first child, and
    // macroitems, appended while macroinfo is current, follows it as a sibling.
    document.AppendElement(u"macroinfo");
    document.SetAttribute(u"name", name);
    document.SetAttribute(u"times", FormatNumber(macro.play_times));
    document.SetAttribute(u"type", FormatNumber(macro.delay_type));
    document.SetAttribute(u"delaytime", FormatNumber(macro.delay_time));
    document.AppendElement(u"macroitems");
    // Inside macroitems each new item goes after the one appended before it, so the file keeps the
    // steps' order.
    document.EnterElement();
    for (const store::MacroStep& step : steps) {
        document.AppendElement(u"item");
        document.SetAttribute(u"desc", step.desc);
        document.SetAttribute(u"type", FormatNumber(step.type));
        document.SetAttribute(u"value", FormatNumber(step.value));
        document.SetAttribute(u"delay_time", FormatNumber(step.delay_time));
    }
    return document.GetText();
}

bool WriteMacroFile(store::ProfileStore& store, int macroId, const std::u16string& name,
                    const std::filesystem::path& path) {
    store::Macro macro;
    // Without the macro no file is written; a macro without steps still writes an empty macroitems
    // element.
    if (!store.GetMacro(macroId, macro)) {
        return false;
    }
    std::vector<store::MacroStep> steps;
    store.ListMacroSteps(macroId, steps);
    XmlDocument document;
    // This document only saves; the text comes whole from BuildMacroDocument.
    return document.SaveFile(BuildMacroDocument(name, macro, steps), path);
}

namespace {

// Step types: key pressed, key released, mouse button down, mouse button up.
constexpr int kFirstStepType = 2;
constexpr int kLastStepType = 5;

// What a recorded step may hold; anything else in a file (a damaged or hand-made one) is left
// out.
bool IsValidStep(const store::MacroStep& step) {
    return step.type >= kFirstStepType && step.type <= kLastStepType && step.value >= 0 &&
           step.delay_time >= 0;
}

} // namespace

bool ParseMacroFile(const std::filesystem::path& path, store::Macro& macro,
                    std::vector<store::MacroStep>& steps) {
    // The outputs are reset first, so a failed read leaves a default macro and no steps.
    macro = store::Macro();
    steps.clear();
    XmlDocument document;
    if (!LoadDocument(path, document) || !document.FindElement(u"macro")) {
        return false;
    }
    document.EnterElement();
    // Without macroinfo the name stays empty and the play settings keep their defaults.
    if (document.FindElement(u"macroinfo")) {
        macro.name = CutText(document.GetAttribute(u"name"), kMaxImportedNameLength);
        // Play settings below 0 mean nothing; they are read as 0, like missing ones.
        macro.play_times = std::max(0, base::ParseLeadingInt(document.GetAttribute(u"times")));
        macro.delay_type = std::max(0, base::ParseLeadingInt(document.GetAttribute(u"type")));
        macro.delay_time = std::max(0, base::ParseLeadingInt(document.GetAttribute(u"delaytime")));
    }
    // The search goes on from macroinfo when it was found, so a macroitems placed before macroinfo
    // is not seen.
    if (document.FindElement(u"macroitems")) {
        document.EnterElement();
        // The count covers every item examined, kept or not, so at most kMaxMacroSteps items are
        // read however many are dropped.
        for (int count = 0; count < kMaxMacroSteps && document.FindElement(u"item"); ++count) {
            store::MacroStep step;
            // Numbered by the steps already kept, so dropped items leave no gaps: valid, invalid,
            // valid items get 0 and 1.
            step.record_index = static_cast<int>(steps.size());
            step.desc = CutText(document.GetAttribute(u"desc"), kMaxImportedTextLength);
            step.type = base::ParseLeadingInt(document.GetAttribute(u"type"));
            step.value = base::ParseLeadingInt(document.GetAttribute(u"value"));
            step.delay_time = base::ParseLeadingInt(document.GetAttribute(u"delay_time"));
            if (IsValidStep(step)) {
                steps.push_back(std::move(step));
            }
        }
        document.LeaveElement();
    }
    // Delays as a recording makes them: 1 to 31000 ms between steps, the last step may wait 0.
    for (size_t i = 0; i < steps.size(); ++i) {
        // Example: delays 0, 40000, 0 become 1, 31000, 0; only the last step keeps a delay of 0.
        steps[i].delay_time = std::clamp(steps[i].delay_time, i + 1 == steps.size() ? 0 : kMinImportedDelayMs,
                                         kMaxImportedDelayMs);
    }
    // A macro element alone is enough: a file without macroinfo or items still reads as success.
    return true;
}

int ReadMacroFile(store::ProfileStore& store, const std::filesystem::path& path, std::u16string& name) {
    name.clear();
    store::Macro macro;
    std::vector<store::MacroStep> steps;
    if (!ParseMacroFile(path, macro, steps)) {
        return 0;
    }
    const int macroId = store.AddMacroWithSteps(macro, steps);
    if (macroId > 0) {
        // The name is handed back only when the store gave an id, so a failed store leaves it
        // empty.
        name = macro.name;
    }
    return macroId;
}

} // namespace io
