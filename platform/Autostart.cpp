// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Autostart.h"

#include "base/AtomicFile.h"
#include "platform/XdgDirs.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The characters that make the Desktop Entry rules require an argument to be quoted.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

} // namespace

std::string AutostartEntryPath() {
    return ConfigHome() + "/autostart/quillon.desktop";
}

std::string DesktopExecValue(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return {};
    }
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return {};
        }
    }
    // 1. The argument, in double quotes when it needs them; inside them '"', '`', '$' and '\'
    //    take a backslash.
    std::string argument;
    if (path.find_first_of(kReserved) == std::string_view::npos) {
        argument = path;
    } else {
        argument = "\"";
        for (char c : path) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                argument += '\\';
            }
            argument += c;
        }
        argument += '"';
    }
    // 2. A literal '%' is written "%%", since '%' starts a field code.
    // 3. The line is a string value, whose own escape doubles every backslash.
    std::string value;
    for (char c : argument) {
        if (c == '%') {
            value += "%%";
        } else if (c == '\\') {
            value += "\\\\";
        } else {
            value += c;
        }
    }
    return value;
}

bool EnableAutostart(const std::string& executablePath, const std::string& entryPath) {
    const std::string exec = DesktopExecValue(executablePath);
    if (exec.empty()) {
        return false;
    }
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Quenby Z9 Driver\n"
                              "Comment=Configures the keyboard's keys and lighting\n"
                              "Exec=" +
                              exec + " " + std::string(kMinimizedOption) +
                              "\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n";
    std::error_code error;
    fs::create_directories(fs::path(entryPath).parent_path(), error);
    return base::ReplaceFileAtomically(entryPath, entry);
}

bool DisableAutostart(const std::string& entryPath) {
    return unlink(entryPath.c_str()) == 0 || errno == ENOENT;
}

bool IsAutostartEnabled(const std::string& entryPath) {
    std::error_code error;
    if (!fs::is_regular_file(entryPath, error)) {
        return false;
    }
    return std::ifstream(entryPath).good();
}

} // namespace platform
