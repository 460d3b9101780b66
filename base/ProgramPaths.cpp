// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ProgramPaths.h"

#include <cstdlib>
#include <system_error>

// The data folder relative to the folder of the installed executable, from the install layout
// (bin and share/quillon under one prefix unless configured otherwise).
#ifndef QUILLON_INSTALLED_DATA_DIR
#define QUILLON_INSTALLED_DATA_DIR "../share/quillon"
#endif

namespace base {

std::filesystem::path ExecutableDir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return exe.parent_path();
}

std::filesystem::path ProgramDataDir() {
    if (const char* overridden = std::getenv("QUILLON_DATA_DIR"); overridden && *overridden) {
        return overridden;
    }
    auto executableDir = ExecutableDir();
    if (executableDir.empty()) {
        return {};
    }
    std::error_code error;
    if (std::filesystem::exists(executableDir / "config.ini", error)) {
        return executableDir;
    }
    return (executableDir / QUILLON_INSTALLED_DATA_DIR).lexically_normal();
}

} // namespace base
