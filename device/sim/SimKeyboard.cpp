// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/sim/SimKeyboard.h"

#include "base/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <time.h>

namespace device::sim {

// Each connection stores the interface number and the generation that was current when it was
// opened, and forwards every call to the keyboard's private Write and Read with them. Unplug bumps
// the generation, so from then on this connection's calls return -1, even after Plug.
class SimKeyboard::Connection : public HidConnection {
public:
    Connection(SimKeyboard& keyboard, int interfaceNumber, uint64_t generation)
        : m_keyboard(keyboard), m_interface(interfaceNumber), m_generation(generation) {}

    int Write(const uint8_t* data, size_t length) override {
        return m_keyboard.Write(m_interface, m_generation, data, length);
    }
    int Read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
        return m_keyboard.Read(m_interface, m_generation, buffer, capacity, timeoutMs);
    }
    // These fixed strings come back without the lock or a plugged check, so they still answer on a
    // dead connection.
    std::u16string GetManufacturerString() override { return u"Quenby"; }
    std::u16string GetProductString() override { return u"Z9 Keyboard (simulated)"; }

private:
    SimKeyboard& m_keyboard;
    int m_interface;
    uint64_t m_generation;
};

SimKeyboard::SimKeyboard(base::Clock& clock, uint16_t vendorId, uint16_t productId)
    : m_clock(clock), m_vendorId(vendorId), m_productId(productId) {
    // The file is opened in append mode, so several runs add to one transcript. An unset or empty
    // variable opens nothing, and neither does a failed fopen; in both cases Record writes no
    // lines.
    if (const char* transcript = std::getenv("QUILLON_SIM_TRANSCRIPT"); transcript && *transcript) {
        m_transcript.reset(std::fopen(transcript, "a"));
    }
}

std::string SimKeyboard::PathOf(int interfaceNumber) const {
    // Open compares paths against exactly these strings, so a path is valid only if it comes from
    // this keyboard's Enumerate.
    return "sim:keyboard/" + InterfaceTag(m_vendorId, m_productId, interfaceNumber);
}

std::vector<HidInterfaceInfo> SimKeyboard::Enumerate(uint16_t vendorId, uint16_t productId) {
    std::lock_guard lock(m_mutex);
    // The id filter applies only when both ids are nonzero. For example, Enumerate(0x1234, 0)
    // lists all three interfaces whatever this keyboard's ids are. An unplugged keyboard lists
    // nothing.
    if (!m_plugged ||
        (vendorId != 0 && productId != 0 && (vendorId != m_vendorId || productId != m_productId))) {
        return {};
    }
    struct Usage {
        uint16_t page, usage;
    };
    // Typing (generic desktop keyboard), vendor events, configuration.
    static constexpr Usage kUsages[] = {{0x0001, 0x0006}, {0xFF00, 0x0000}, {0xFF00, 0x0001}};
    std::vector<HidInterfaceInfo> interfaces;
    // The interface number indexes kUsages, so the table's order must follow the interface
    // numbers: entry 1 is the vendor interface and entry 2 the configuration interface.
    for (int number = 0; number < 3; ++number) {
        interfaces.push_back({PathOf(number), m_vendorId, m_productId, kReleaseNumber, number,
                              kUsages[number].page, kUsages[number].usage});
    }
    return interfaces;
}

std::unique_ptr<HidConnection> SimKeyboard::Open(const std::string& path) {
    std::lock_guard lock(m_mutex);
    if (!m_plugged) {
        return nullptr;
    }
    for (int number = 0; number < 3; ++number) {
        if (path == PathOf(number)) {
            // The new connection captures the current generation, so it works until the next
            // Unplug.
            return std::make_unique<Connection>(*this, number, m_generation);
        }
    }
    return nullptr;
}

int SimKeyboard::Write(int interfaceNumber, uint64_t generation, const uint8_t* data, size_t length) {
    std::lock_guard lock(m_mutex);
    // A connection opened before an Unplug carries an older generation, so it fails here even when
    // the keyboard is plugged again.
    if (!m_plugged || generation != m_generation) {
        return -1;
    }
    // Writes to the typing or vendor interface report every byte as written, but are not recorded,
    // counted or answered.
    if (interfaceNumber != kConfigInterface) {
        return static_cast<int>(length);
    }
    // Counting and recording come before the firmware sees the request, so malformed requests that
    // get no reply still show up in the record and the transcript.
    ++m_writes;
    Record(data, length);
    std::optional<SimFirmware::Reply> reply = m_firmware.HandleRequest(data, length);
    // An ignored request or a silent keyboard still returns the full length; the host only notices
    // through a read that times out.
    if (!reply || m_silent) {
        return static_cast<int>(length);
    }
    // The countdown only decrements on replies that reach this point. With DropReply(2), the next
    // reply takes it from 2 to 1 and is queued, and the one after takes it to 0 and is dropped. A
    // countdown of 0 drops nothing.
    if (m_dropCountdown > 0 && --m_dropCountdown == 0) {
        return static_cast<int>(length);
    }
    // Only byte 0 changes. The reply checksum covers positions 4 onward, so it stays valid.
    if (m_refusing) {
        (*reply)[0] = 0x00;
    }
    // Replies form one FIFO with QueueReply's entries. A read only looks at the front, so a reply
    // that is due sooner still waits behind an earlier, later-due one.
    m_replies.push_back({{reply->begin(), reply->end()}, m_clock.NowMs() + m_replyDelayMs});
    return static_cast<int>(length);
}

int SimKeyboard::Read(int interfaceNumber, uint64_t generation, uint8_t* buffer, size_t capacity,
                      int timeoutMs) {
    // A negative timeout acts as 0, which means the read does not wait.
    uint64_t waitMs = static_cast<uint64_t>(std::max(timeoutMs, 0));
    std::vector<uint8_t> report;
    {
        std::lock_guard lock(m_mutex);
        if (!m_plugged || generation != m_generation) {
            return -1;
        }
        if (interfaceNumber == kConfigInterface) {
            // Every read on the configuration interface is counted, including the ones that find
            // nothing.
            ++m_reads;
        }
        // The typing interface has no queue, so a read there sleeps for its whole timeout and
        // returns 0.
        std::deque<Pending>* queue = interfaceNumber == kConfigInterface   ? &m_replies
                                     : interfaceNumber == kVendorInterface ? &m_vendorReports
                                                                           : nullptr;
        uint64_t now = m_clock.NowMs();
        // The front report is taken only if it falls due within the timeout, and the wait shrinks
        // to its remaining time. For example, with now 100, timeout 50 and due 120, the read
        // sleeps 20 and returns the report. With due 200, the read leaves the report queued,
        // sleeps 50 and returns 0.
        if (queue && !queue->empty() && queue->front().dueMs <= now + waitMs) {
            waitMs = queue->front().dueMs > now ? queue->front().dueMs - now : 0;
            report = std::move(queue->front().bytes);
            queue->pop_front();
        }
    }
    // The wait runs outside the lock so that others may queue reports meanwhile; a report queued
    // during a wait that found nothing is read by the next read, as a late reply would be.
    if (waitMs > 0) {
        m_clock.SleepMs(static_cast<uint32_t>(waitMs));
    } else if (report.empty()) {
        // A zero-wait read that found nothing yields, so callers that poll don't spin at full
        // speed.
        std::this_thread::yield();
    }
    // A report longer than the buffer is cut to capacity; the rest is lost, not kept for the next
    // read.
    size_t count = std::min(report.size(), capacity);
    if (count > 0) {
        std::memcpy(buffer, report.data(), count);
    }
    return static_cast<int>(count);
}

void SimKeyboard::Record(const uint8_t* data, size_t length) {
    HidReport report;
    // Anything longer than one report is cut to its 65 bytes.
    std::memcpy(report.data(), data, std::min(length, HidReport::kSize));
    // A limit of 0 records nothing. Otherwise the oldest reports are dropped first, so at most
    // m_recordLimit are kept.
    if (m_recordLimit > 0) {
        while (m_received.size() >= m_recordLimit) {
            m_received.pop_front();
        }
        m_received.push_back(report);
    }
    if (!m_transcript) {
        return;
    }
    // The real monotonic clock, not m_clock: the time stamp is compared with other processes'
    // clocks (a sound player's), which a simulated clock knows nothing of.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The buffer holds three characters per byte plus room for the time stamp. Each snprintf
    // writes "XX " and a terminator, and the next byte overwrites that terminator.
    char line[HidReport::kSize * 3 + 32];
    for (size_t i = 0; i < HidReport::kSize; ++i) {
        std::snprintf(line + 3 * i, 4, "%02X ", report[i]);
    }
    std::snprintf(line + 3 * HidReport::kSize, sizeof(line) - 3 * HidReport::kSize, "t=%lld.%06ld\n",
                  static_cast<long long>(now.tv_sec), static_cast<long>(now.tv_nsec / 1000));
    std::fputs(line, m_transcript.get());
    // Each line is flushed at once so another process that reads the file sees it as it happens.
    // This runs while the caller holds m_mutex.
    std::fflush(m_transcript.get());
}

void SimKeyboard::SetReplyDelay(uint32_t milliseconds) {
    std::lock_guard lock(m_mutex);
    m_replyDelayMs = milliseconds;
}

void SimKeyboard::SetSilent(bool silent) {
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void SimKeyboard::SetRefusing(bool refusing) {
    std::lock_guard lock(m_mutex);
    m_refusing = refusing;
}

void SimKeyboard::DropReply(int k) {
    std::lock_guard lock(m_mutex);
    // A negative k clamps to 0, which turns dropping off. A new call replaces any countdown
    // already running.
    m_dropCountdown = std::max(k, 0);
}

// Hand-made replies skip the firmware and the silent, refusing and drop settings, but share the
// reply FIFO and its order.
void SimKeyboard::QueueReply(std::vector<uint8_t> reply, uint32_t delayMs) {
    std::lock_guard lock(m_mutex);
    m_replies.push_back({std::move(reply), m_clock.NowMs() + delayMs});
}

void SimKeyboard::SendEventReport(uint8_t kind, uint8_t id) {
    // The report is 32 bytes: report id, kind and id, then zeros.
    std::vector<uint8_t> report(32, 0);
    report[0] = 0x02;
    report[1] = kind;
    report[2] = id;
    QueueVendorReport(std::move(report));
}

void SimKeyboard::QueueVendorReport(std::vector<uint8_t> report) {
    std::lock_guard lock(m_mutex);
    // Vendor reports are due at once; they wait only behind earlier ones.
    m_vendorReports.push_back({std::move(report), m_clock.NowMs()});
}

void SimKeyboard::SetDeviceChangeCallback(DeviceChangeCallback callback) {
    std::lock_guard lock(m_mutex);
    m_deviceChange = std::move(callback);
}

// Unplugging twice is a no-op, and no second removal is raised. Queued replies and reports are
// thrown away, so nothing from before the unplug can be read after a Plug.
void SimKeyboard::Unplug() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_plugged) {
            return;
        }
        m_plugged = false;
        ++m_generation;
        m_replies.clear();
        m_vendorReports.clear();
    }
    RaiseDeviceChange(DeviceChange::Removal);
}

// Plug leaves the generation alone, so old connections stay dead and a caller must Open again.
void SimKeyboard::Plug() {
    {
        std::lock_guard lock(m_mutex);
        if (m_plugged) {
            return;
        }
        m_plugged = true;
    }
    RaiseDeviceChange(DeviceChange::Arrival);
}

void SimKeyboard::RaiseDeviceChange(DeviceChange change) {
    DeviceChangeCallback callback;
    {
        std::lock_guard lock(m_mutex);
        // Only the copy is taken under the lock, so a callback that calls Enumerate or Open does
        // not deadlock on m_mutex.
        callback = m_deviceChange;
    }
    // Called without the lock: the receiver usually rescans, which enumerates this keyboard.
    if (!callback) {
        return;
    }
    // One notice goes out per interface, with the same paths that Enumerate reports.
    for (int number = 0; number < 3; ++number) {
        callback(change, PathOf(number));
    }
}

void SimKeyboard::SetRecordLimit(size_t limit) {
    std::lock_guard lock(m_mutex);
    m_recordLimit = limit;
    // Lowering the limit trims the reports already recorded, oldest first, right away.
    while (m_received.size() > limit) {
        m_received.pop_front();
    }
    m_received.shrink_to_fit();
}

std::vector<HidReport> SimKeyboard::GetReceivedReports() const {
    std::lock_guard lock(m_mutex);
    return {m_received.begin(), m_received.end()};
}

void SimKeyboard::ClearReceived() {
    std::lock_guard lock(m_mutex);
    m_received.clear();
    // The write and read counts start again together with the record.
    m_writes = 0;
    m_reads = 0;
}

int SimKeyboard::GetWriteCount() const {
    std::lock_guard lock(m_mutex);
    return m_writes;
}

int SimKeyboard::GetReadCount() const {
    std::lock_guard lock(m_mutex);
    return m_reads;
}

SimFirmware SimKeyboard::GetFirmware() const {
    std::lock_guard lock(m_mutex);
    // The copy is made under the lock, so tests get a consistent snapshot even while the worker is
    // writing.
    return m_firmware;
}

} // namespace device::sim
