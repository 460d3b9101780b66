// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace base {

/// The folder of the running executable (from /proc/self/exe); empty if it cannot be read.
std::filesystem::path ExecutableDir();

/// The program's data folder, which holds config.ini, images/ and fonts/: $QUILLON_DATA_DIR when
/// set; else the executable's folder when config.ini lies beside it (the build tree); else the
/// installed data folder found from the executable's folder (<prefix>/bin → <prefix>/share/quillon),
/// so an installed tree works wherever it was put. Empty when the executable cannot be found.
std::filesystem::path ProgramDataDir();

} // namespace base
