// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataFolder.h"

#include "base/Utf.h"
#include "platform/XdgDirs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to the empty string both give an empty string, so callers treat
// them alike.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A file that cannot be opened reads as empty text, which the parser answers with no documents
// folder.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    if (!file) {
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Keeps a lone '/' intact: "/home/u//" becomes "/home/u", while "/" stays "/".
std::string TrimTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string ParseUserDirsDocuments(std::string_view fileText, std::string_view home) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
    std::string found;
    size_t lineStart = 0;
    // Each pass takes one line up to '\n' or the end of the text; a final line without a line
    // break is still read.
    while (lineStart < fileText.size()) {
        size_t lineEnd = fileText.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = fileText.size();
        }
        std::string_view line = fileText.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        line.remove_prefix(first);
        // Only a prefix is matched here; the '=' check below rejects longer keys such as
        // XDG_DOCUMENTS_DIRX.
        if (line.substr(0, kKey.size()) != kKey) {
            continue;
        }
        line.remove_prefix(kKey.size());
        const size_t equals = line.find_first_not_of(" \t");
        if (equals == std::string_view::npos || line[equals] != '=') {
            continue;
        }
        line.remove_prefix(equals + 1);
        // The value is a double-quoted path that starts with $HOME or '/'; \" and \\ are escapes.
        const size_t open = line.find('"');
        if (open == std::string_view::npos) {
            continue;
        }
        std::string value;
        bool closed = false;
        for (size_t i = open + 1; i < line.size(); ++i) {
            // A backslash takes the next character literally; one at the very end of the line is
            // kept as it is and leaves the quote unclosed, so the line is skipped.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed) {
            continue;
        }
        // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs"; "$HOMEX" is not a $HOME prefix
        // and, not starting with '/', is skipped.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            value = std::string(home) + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;
        }
        found = TrimTrailingSlashes(value); // the last valid line wins, as in the shell
    }
    return found;
}

std::u16string DocumentsFolder() {
    const std::string overridden = EnvironmentValue("QUILLON_DOCUMENTS_DIR");
    if (!overridden.empty()) {
        return base::ToUtf16(TrimTrailingSlashes(overridden));
    }
    const std::string home = HomeFolder();
    const std::string documents =
        ParseUserDirsDocuments(ReadFile(fs::path(ConfigHome()) / "user-dirs.dirs"), home);
    if (!documents.empty()) {
        return base::ToUtf16(documents);
    }
    return base::ToUtf16(TrimTrailingSlashes(home) + "/Documents");
}

std::u16string DataFolder() {
    std::u16string folder = DocumentsFolder();
    // Avoids a doubled slash when the documents folder is the root: "/" gives "/Quenby Z9 Driver
    // Files/".
    if (folder != u"/") {
        folder += u'/';
    }
    folder += kDataFolderName;
    folder += u'/';
    return folder;
}

bool CreateFolderPath(const std::u16string& path) {
    const fs::path folder(base::ToUtf8(path));
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    // The error is ignored; the result comes from checking again, so a path that exists as a file,
    // or could not be created, gives false.
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error);
}

} // namespace platform
