// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace device::sim {
class SimKeyboard;
}

namespace app {

/// The control channel of the simulated keyboard, for tests that drive a running program: a
/// FIFO named by $QUILLON_SIM_CONTROL (made when missing) that takes one command a line:
///
///     plug                  the keyboard is plugged in (hot-plug arrival)
///     unplug                it is pulled out (hot-plug removal)
///     event <kind> <id>     it sends an event report, kind 0x50 (program) or 0x60 (website,
///                           text), as when a key with such a function is pressed
///     silent on|off         it stops or starts answering the configuration interface
///     delay <ms>            its answers come this much later
///
/// Numbers are decimal or 0x hexadecimal. Unknown lines are logged and ignored.
class SimControlChannel {
public:
    /// The keyboard must outlive the channel.
    explicit SimControlChannel(device::sim::SimKeyboard& keyboard) : m_keyboard(keyboard) {}
    ~SimControlChannel();
    SimControlChannel(const SimControlChannel&) = delete;
    SimControlChannel& operator=(const SimControlChannel&) = delete;

    /// Opens (making it when missing) the FIFO at the path; false when it is not a FIFO or
    /// cannot be opened.
    bool Open(const std::string& path);
    /// The descriptor to watch; -1 before Open.
    int GetDescriptor() const { return m_fd; }
    /// Reads what waits and carries out every whole line. Any thread.
    void OnReadable();
    /// Carries out one command; false when it is not understood.
    bool Execute(std::string_view line);

private:
    device::sim::SimKeyboard& m_keyboard;
    int m_fd = -1;
    std::string m_pending; // a line not yet ended
};

} // namespace app
