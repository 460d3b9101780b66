// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The interface language is kept as a Windows language identifier in decimal text, the line
// "LCID=2052" of section [Settings] in $XDG_CONFIG_HOME/quillon/settings.ini.
namespace platform {

/// The settings file of the current user.
std::string SettingsFilePath();

/// The stored language identifier. A missing file is created (with its folder) and gives 0; a
/// value that is absent, empty or not a number gives 0; a file that exists but cannot be read,
/// or cannot be created, gives 2052.
int ReadLanguage(const std::string& path = SettingsFilePath());

/// Stores the identifier, keeping every other line of the file; the file is replaced atomically.
/// False when it could not be written (the caller carries on silently).
bool WriteLanguage(int languageId, const std::string& path = SettingsFilePath());

/// The language at start: the stored one, English (1033) when none is stored, written back so
/// that the value always exists after the first run.
int SettleLanguage(const std::string& path = SettingsFilePath());

} // namespace platform
