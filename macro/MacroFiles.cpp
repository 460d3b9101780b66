// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroFiles.h"

#include "base/Log.h"
#include "io/ExchangeFile.h"
#include "io/MacroFile.h"
#include "macro/MacroRecorder.h"

namespace macro {

ImportResult ImportMacroFile(store::ProfileStore& store, const std::filesystem::path& path) {
    ImportResult result;
    store::Macro macro;
    std::vector<store::MacroStep> steps;
    if (!io::ParseMacroFile(path, macro, steps)) {
        result.outcome = ImportOutcome::Unreadable;
        return result;
    }
    // The count covers the stored steps of every macro, so the check fails once the combined total
    // would exceed kMaxStoredSteps.
    if (store.CountAllMacroSteps() + int(steps.size()) > kMaxStoredSteps) {
        result.outcome = ImportOutcome::TooManySteps;
        return result;
    }
    // Imported macros start unused, whatever the file says.
    macro.link_count = 0;
    result.macroId = store.AddMacroWithSteps(macro, steps);
    // A non-positive id counts as a failure and is reported as id 0.
    if (result.macroId <= 0) {
        result.macroId = 0;
        result.outcome = ImportOutcome::StoreFailed;
        return result;
    }
    result.outcome = ImportOutcome::Imported;
    result.name = macro.name;
    return result;
}

std::filesystem::path ExportMacroFile(store::ProfileStore& store, int macroId, const std::u16string& name,
                                      const std::filesystem::path& folder, uint64_t tick) {
    const std::filesystem::path path = io::ExportFilePath(folder, name, tick);
    // On failure the path is only logged and an empty path is returned, so callers test for
    // emptiness rather than for an error.
    if (!io::WriteMacroFile(store, macroId, name, path)) {
        base::LogWarning("macro", "the macro could not be written to " + path.string());
        return {};
    }
    return path;
}

} // namespace macro
