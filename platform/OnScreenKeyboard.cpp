// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OnScreenKeyboard.h"

#include "base/Utf.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string FindOnScreenKeyboard(std::string_view searchPath) {
    static constexpr const char* kPrograms[] = {"onboard", "florence"};
    // Programs are the outer loop, so onboard anywhere on the path wins: with florence in /opt/bin
    // and onboard in /usr/bin, "/opt/bin:/usr/bin" gives "/usr/bin/onboard".
    for (const char* program : kPrograms) {
        size_t start = 0;
        // The '<=' lets the entry after the last ':' be visited; a trailing ':' gives an empty
        // entry, which is skipped.
        while (start <= searchPath.size()) {
            size_t end = searchPath.find(':', start);
            if (end == std::string_view::npos) {
                end = searchPath.size();
            }
            const std::string_view folder = searchPath.substr(start, end - start);
            start = end + 1;
            // Only absolute folders: an empty or relative entry would mean the current folder.
            if (folder.empty() || folder.front() != '/') {
                continue;
            }
            std::string candidate = std::string(folder) + "/" + program;
            struct stat info {};
            // stat follows links, so a link to an executable file counts; folders and
            // non-executable files are passed over.
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
    }
    return {};
}

OnScreenKeyboardResult OpenOnScreenKeyboard(DesktopServices& services) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to this fixed list; a set but empty one finds nothing and gives
    // NotInstalled.
    const std::string program = FindOnScreenKeyboard(path ? path : "/usr/local/bin:/usr/bin:/bin");
    if (program.empty()) {
        return OnScreenKeyboardResult::NotInstalled;
    }
    return services.StartProgram(base::ToUtf16(program)) ? OnScreenKeyboardResult::Started
                                                         : OnScreenKeyboardResult::Failed;
}

} // namespace platform
