// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ProfileStore.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Moving one macro between machines: export to a folder, import from a file.
namespace macro {

enum class ImportOutcome {
    Imported,
    Unreadable,   ///< not a macro file
    TooManySteps, ///< the steps would pass the limit of all macros together
    StoreFailed,  ///< nothing was stored
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Unreadable;
    int macroId = 0;
    std::u16string name;
};

/// Imports the file as a new macro with its steps, in one transaction; refused when the stored
/// steps and the file's together would pass the limit.
ImportResult ImportMacroFile(store::ProfileStore& store, const std::filesystem::path& path);

/// Writes the macro into the folder as "<name>-<tick>.xml" (a "/" in the name becomes "_"); the
/// path written, or an empty one when it could not be written.
std::filesystem::path ExportMacroFile(store::ProfileStore& store, int macroId, const std::u16string& name,
                                      const std::filesystem::path& folder, uint64_t tick);

} // namespace macro
