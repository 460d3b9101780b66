// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace base {

/// Writes the bytes to a new file beside the target, flushes it to disk and renames it over the
/// target, so the target is always either the old file or the whole new one. The parent folder
/// must exist. False (and the target untouched) when any step fails.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

} // namespace base
