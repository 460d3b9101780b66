// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/MainWindowHost.h"

#include <cstdint>
#include <string>

// Exporting a profile to a chosen folder and importing one from a chosen file, over the profile
// file format; failures are told in a message box.
namespace ui {

/// The file name (without folder) an export of the profile shown as `name` gets at `tick`:
/// "<name>-<tick>.xml", where the name's slashes and control characters become "_" and the name
/// is cut (at a character boundary) so that the whole name fits the 255 bytes a file system
/// takes.
std::string ExportFileName(std::u16string_view name, uint64_t tick);

/// Asks for a folder and writes the profile there under its displayed name. False when cancelled
/// or failed (a failure is told).
bool ExportProfileFile(host::MainWindowHost& host, int profileId, const std::u16string& displayedName);

/// Asks for a file and imports it as a new profile; its id (name in `name`), or 0 when cancelled
/// or failed (a failure is told; a failed import leaves no profile behind).
int ImportProfileFile(host::MainWindowHost& host, std::u16string& name);

} // namespace ui
