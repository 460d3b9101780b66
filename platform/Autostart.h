// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Starting with the session: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/quillon.desktop,
// whose Exec line starts the program minimised. It exists only while the option is ticked.
namespace platform {

/// The program's option to start with its window minimised, which the entry passes: a session
/// start should not put the full window in front of the user.
inline constexpr std::string_view kMinimizedOption = "--minimized";

/// The entry's path for the current user.
std::string AutostartEntryPath();

/// The Exec value that starts the executable at this absolute path with no arguments: quoted
/// and escaped as the Desktop Entry rules require (quoting, then '%' doubled, then the escapes
/// of a string value). Empty for a path that is not absolute or holds a control character
/// (a line break would end the line and could add keys of its own).
std::string DesktopExecValue(std::string_view executablePath);

/// Writes the entry that starts the executable minimised ("--minimized"), atomically and creating
/// the folder; false when the path is refused or the file cannot be written.
bool EnableAutostart(const std::string& executablePath, const std::string& entryPath = AutostartEntryPath());

/// Removes the entry; true when none is left.
bool DisableAutostart(const std::string& entryPath = AutostartEntryPath());

/// Whether the entry exists and can be read.
bool IsAutostartEnabled(const std::string& entryPath = AutostartEntryPath());

} // namespace platform
