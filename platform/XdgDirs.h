// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The per-user folders of the XDG base directory rules, as UTF-8 paths without a trailing '/'.
namespace platform {

/// $HOME when set and not empty, else the home folder of the password entry, else "/".
std::string HomeFolder();

/// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string ConfigHome();

/// Whether the folder is ours alone: a real directory (not a symbolic link), owned by this user,
/// with no access for group or others. The single-instance lock and socket live only in such a
/// folder.
bool IsPrivateFolder(const std::string& path);

} // namespace platform
