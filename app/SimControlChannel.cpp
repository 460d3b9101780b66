// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SimControlChannel.h"

#include "base/Log.h"
#include "device/sim/SimKeyboard.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace app {

namespace {

constexpr size_t kMaxLine = 256;

// Splits on spaces, tabs and carriage returns, skipping runs of them, so "  plug\r" gives the one
// word "plug"; the views point into line and live only as long as it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < line.size()) {
        const size_t begin = line.find_first_not_of(" \t\r", start);
        if (begin == std::string_view::npos) {
            break;
        }
        size_t end = line.find_first_of(" \t\r", begin);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        words.push_back(line.substr(begin, end - begin));
        start = end;
    }
    return words;
}

// Decimal, or hexadecimal after 0x or 0X; "0x50" gives 80, while "", "0x", "12a" or a value too
// large for unsigned long fail, because the whole text must be read without error.
bool ParseNumber(std::string_view text, unsigned long& value) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

SimControlChannel::~SimControlChannel() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool SimControlChannel::Open(const std::string& path) {
    // An existing path is accepted here, and stat then checks that it really is a FIFO, so a
    // regular file of that name is refused.
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
        return false;
    }
    // Opened for writing too, so the FIFO never reports an end when a writer closes it.
    m_fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return m_fd >= 0;
}

void SimControlChannel::OnReadable() {
    char buffer[512];
    // The descriptor is non-blocking, so this loop drains everything waiting and stops at the
    // first read that returns nothing.
    for (;;) {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        m_pending.append(buffer, static_cast<size_t>(got));
    }
    size_t end;
    // Each whole line is removed before it runs; a partial last line stays in m_pending for the
    // next call.
    while ((end = m_pending.find('\n')) != std::string::npos) {
        const std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        if (!Execute(line)) {
            base::LogWarning("simulator", "unknown control command ignored");
        }
    }
    // Checked only after whole lines are taken, so it bounds the unfinished tail: more than 256
    // bytes without a newline are dropped.
    if (m_pending.size() > kMaxLine) {
        m_pending.clear(); // not a command of ours
    }
}

bool SimControlChannel::Execute(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    // A blank or whitespace-only line counts as understood and is neither run nor logged.
    if (words.empty()) {
        return true;
    }
    const std::string_view command = words[0];
    unsigned long a = 0, b = 0;
    if (command == "plug" && words.size() == 1) {
        m_keyboard.Plug();
    } else if (command == "unplug" && words.size() == 1) {
        m_keyboard.Unplug();
    } else if (command == "event" && words.size() == 3 && ParseNumber(words[1], a) &&
               ParseNumber(words[2], b) && (a == 0x50 || a == 0x60) && b <= 0xFF) {
        m_keyboard.SendEventReport(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
    } else if (command == "silent" && words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
        m_keyboard.SetSilent(words[1] == "on");
    } else if (command == "delay" && words.size() == 2 && ParseNumber(words[1], a) && a <= 60000) {
        m_keyboard.SetReplyDelay(static_cast<uint32_t>(a));
    } else {
        return false;
    }
    base::LogInfo("simulator", "control: " + std::string(line));
    return true;
}

} // namespace app
