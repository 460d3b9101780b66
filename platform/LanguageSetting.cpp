// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LanguageSetting.h"

#include "base/AtomicFile.h"
#include "base/Text.h"
#include "base/Utf.h"
#include "platform/XdgDirs.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSection = "[Settings]";
constexpr std::string_view kKey = "LCID";
constexpr int kLanguageEnglish = 1033;
constexpr int kLanguageWhenUnreadable = 2052;

// Splits on '\n' and drops a trailing '\r', so files with Windows line ends parse the same; a
// final line break adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Strips spaces and tabs from both ends; an all-blank line becomes empty.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Any line whose first non-blank character is '[' starts a new section, even if it is not well
// formed.
bool IsSectionLine(std::string_view line) {
    return Trim(line).starts_with('[');
}

// The value part of a "LCID = value" line, or nothing when the line is another key's.
bool KeyValue(std::string_view line, std::string_view& value) {
    line = Trim(line);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != kKey) {
        return false;
    }
    value = Trim(line.substr(equals + 1));
    return true;
}

enum class ReadResult { Read, Missing, Unreadable };

// symlink_status makes a dangling link count as present, so it ends up Unreadable rather than
// Missing and is not replaced by a new file.
ReadResult ReadWholeFile(const std::string& path, std::string& text) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error))) {
        return ReadResult::Missing;
    }
    if (fs::is_directory(path, error)) {
        return ReadResult::Unreadable;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return ReadResult::Unreadable;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // Only a hard stream failure counts; an empty file reads as empty text.
    if (file.bad()) {
        return ReadResult::Unreadable;
    }
    text = bytes.str();
    return ReadResult::Read;
}

} // namespace

std::string SettingsFilePath() {
    return ConfigHome() + "/quillon/settings.ini";
}

int ReadLanguage(const std::string& path) {
    std::string text;
    switch (ReadWholeFile(path, text)) {
    case ReadResult::Unreadable:
        return kLanguageWhenUnreadable;
    // Writes just the section header, so the next WriteLanguage adds the key under it.
    case ReadResult::Missing: {
        std::error_code error;
        fs::create_directories(fs::path(path).parent_path(), error);
        const std::string empty = std::string(kSection) + "\n";
        return base::ReplaceFileAtomically(path, empty) ? 0 : kLanguageWhenUnreadable;
    }
    case ReadResult::Read:
        break;
    }
    bool inSection = false;
    // Keys before the first header are ignored; the first LCID line found in any [Settings]
    // section decides, even if it holds no number.
    for (const std::string& line : SplitLines(text)) {
        if (IsSectionLine(line)) {
            inSection = Trim(line) == kSection;
            continue;
        }
        std::string_view value;
        if (inSection && KeyValue(line, value)) {
            return base::ParseLeadingInt(base::ToUtf16(value)); // 0 when empty or not a number
        }
    }
    return 0;
}

bool WriteLanguage(int languageId, const std::string& path) {
    std::string text;
    // A missing file reads as empty text, so it gets a new file holding only the section and the
    // entry.
    if (ReadWholeFile(path, text) == ReadResult::Unreadable) {
        return false;
    }
    const std::string entry = std::string(kKey) + "=" + std::to_string(languageId);
    std::vector<std::string> lines = SplitLines(text);
    // Replace the value in place; else add it at the end of the section; else add the section.
    bool inSection = false;
    bool written = false;
    size_t sectionEnd = std::string::npos;
    // Only the first [Settings] section is edited: the loop stops at the next header after it.
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        if (IsSectionLine(lines[i])) {
            if (inSection) {
                break;
            }
            inSection = Trim(lines[i]) == kSection;
            if (inSection) {
                sectionEnd = i + 1;
            }
            continue;
        }
        std::string_view value;
        if (inSection && KeyValue(lines[i], value)) {
            lines[i] = entry;
            written = true;
        } else if (inSection && !Trim(lines[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (!written) {
        if (sectionEnd == std::string::npos) {
            lines.emplace_back(kSection);
            sectionEnd = lines.size();
        }
        lines.insert(lines.begin() + static_cast<long>(sectionEnd), entry);
    }
    // Every line, the last included, ends with '\n' in the written file.
    std::string result;
    for (const std::string& line : lines) {
        result += line + "\n";
    }
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    return base::ReplaceFileAtomically(path, result);
}

int SettleLanguage(const std::string& path) {
    int language = ReadLanguage(path);
    if (language == 0) {
        language = kLanguageEnglish;
    }
    // The write's result is ignored: the language is still returned when the file cannot be
    // written.
    WriteLanguage(language, path);
    return language;
}

} // namespace platform
