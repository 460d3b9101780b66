// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopServices.h"

#include <string>
#include <string_view>

// The desktop's on-screen keyboard: the first of "onboard" and "florence" found on the PATH.
namespace platform {

/// The full path of an installed on-screen keyboard found along the search path (a PATH-style
/// list of folders), or empty when none is installed.
std::string FindOnScreenKeyboard(std::string_view searchPath);

enum class OnScreenKeyboardResult { Started, NotInstalled, Failed };

/// Starts the on-screen keyboard found on $PATH directly (no shell) through the services.
OnScreenKeyboardResult OpenOnScreenKeyboard(DesktopServices& services);

} // namespace platform
