// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ProfileStore.h"

#include <filesystem>
#include <string>

// The macro file: one macro and its steps in order.
//
//   <macro>
//   <macroinfo name="..." times=".." type=".." delaytime=".."/>
//   <macroitems>
//   <item desc="..." type=".." value=".." delay_time=".."/>
//   </macroitems>
//   </macro>
namespace io {

/// An import reads at most this many step items; the keyboard's macro space holds fewer steps in
/// all.
inline constexpr int kMaxMacroSteps = 1000;

/// The document text of a macro: its displayed name, its play settings and its steps in order.
std::u16string BuildMacroDocument(const std::u16string& name, const store::Macro& macro,
                                  const std::vector<store::MacroStep>& steps);

/// Writes the macro `macroId` and its steps under `name` to `path`. False when the macro is not
/// in the store or the file cannot be written.
bool WriteMacroFile(store::ProfileStore& store, int macroId, const std::u16string& name,
                    const std::filesystem::path& path);

/// Delays of imported steps are held within these bounds (the last step may wait 0).
inline constexpr int kMinImportedDelayMs = 1;
inline constexpr int kMaxImportedDelayMs = 31000;

/// Reads a macro file without storing it: the macro's name (cut to kMaxImportedNameLength) and
/// play settings, and its valid steps (types 2 to 5, value and delay not below 0) numbered in file
/// order, with their delays held within kMinImportedDelayMs to kMaxImportedDelayMs. False when the
/// file cannot be read, is not well formed or has no macro element.
bool ParseMacroFile(const std::filesystem::path& path, store::Macro& macro,
                    std::vector<store::MacroStep>& steps);

/// Imports a macro file as a new macro (link count 0) with its steps and returns its id, with its
/// name in `name`, as ParseMacroFile reads it; 0 when it cannot be read or the macro cannot be
/// stored. Without a macroitems element the macro has no steps; play settings below 0 read as 0.
/// The macro and its steps are stored in one transaction: an import that fails leaves nothing.
int ReadMacroFile(store::ProfileStore& store, const std::filesystem::path& path, std::u16string& name);

} // namespace io
