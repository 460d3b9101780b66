// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XdgDirs.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    // A session without $HOME (a service, a stripped environment) still has a password entry.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    // "/" is the last resort, so callers always get a non-empty path.
    return "/";
}

std::string ConfigHome() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        return config;
    }
    return HomeFolder() + "/.config";
}

bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    // lstat rather than stat, so a symbolic link to a directory is seen as a link and rejected.
    if (path.empty() || lstat(path.c_str(), &info) != 0) {
        return false;
    }
    // Example: mode 0700 passes, while 0750 or 0711 fails because of the group or others bits.
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

} // namespace platform
