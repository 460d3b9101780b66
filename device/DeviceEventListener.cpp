// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceEventListener.h"

#include "base/Clock.h"
#include "base/Log.h"

namespace device {

namespace {

constexpr uint16_t kVendorUsagePage = 0xFF00;
constexpr int kReadTimeoutMs = 1000;
constexpr uint32_t kPauseMs = 10;
constexpr size_t kReportCapacity = 32;

} // namespace

std::optional<uint8_t> ParseEventReport(const uint8_t* report, size_t length) {
    if (length < 3 || report[0] != 0x02 || (report[1] != 0x50 && report[1] != 0x60)) {
        return std::nullopt;
    }
    return report[2];
}

DeviceEventListener::DeviceEventListener(HidTransport& transport, base::Clock& clock, uint16_t vendorId,
                                         uint16_t productId, PostFunction post)
    : m_transport(transport), m_clock(clock), m_vendorId(vendorId), m_productId(productId),
      m_post(std::move(post)) {}

DeviceEventListener::~DeviceEventListener() {
    Stop();
}

void DeviceEventListener::Restart() {
    if (m_restarting.exchange(true)) {
        return;
    }
    {
        std::lock_guard lock(m_controlMutex);
        StopLocked();
        std::unique_ptr<HidConnection> opened;
        for (const HidInterfaceInfo& info : m_transport.Enumerate(m_vendorId, m_productId)) {
            if (info.vendorId != m_vendorId || info.productId != m_productId ||
                info.usagePage != kVendorUsagePage || info.usage != 0) {
                continue;
            }
            opened = m_transport.Open(info.path);
            if (opened) {
                break;
            }
        }
        if (opened) {
            auto state = std::make_shared<ReaderState>();
            state->interface = std::move(opened);
            m_alive = true;
            m_reader.state = state;
            m_reader.thread = std::thread([this, state] { ReaderLoop(*state); });
        }
    }
    m_restarting = false;
}

void DeviceEventListener::Stop() {
    std::lock_guard lock(m_controlMutex);
    StopLocked();
    for (Reader& reader : m_retired) {
        reader.thread.join();
    }
    m_retired.clear();
}

void DeviceEventListener::StopLocked() {
    m_alive = false;
    if (m_reader.state) {
        m_reader.state->running = false;
        m_retired.push_back(std::move(m_reader));
        m_reader = {};
    }
    // Readers that have ended are joined now (at once); the others when they have, or by Stop.
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if (it->state->ended) {
            it->thread.join();
            it = m_retired.erase(it);
        } else {
            ++it;
        }
    }
}

void DeviceEventListener::ReaderLoop(ReaderState& state) {
    uint8_t report[kReportCapacity];
    while (state.running) {
        const uint64_t readStarted = m_clock.NowMs();
        int count = state.interface->Read(report, sizeof report, kReadTimeoutMs);
        if (count < 0) {
            // The interface is gone (the keyboard was pulled out) and stays dead: reading on
            // would spin forever. Ending shows as not running, so the next rescan restarts us.
            if (state.running) {
                base::LogInfo("device", "event listener: the vendor interface failed; listener ended");
            }
            break;
        }
        // A reader told to end posts nothing more: its successor reads the same reports.
        if (count > 0 && state.running) {
            if (std::optional<uint8_t> id = ParseEventReport(report, static_cast<size_t>(count))) {
                try {
                    m_post(*id);
                } catch (...) {
                    // The post function belongs to the caller; its failure must not end the reader.
                    base::LogError("device", "event listener: posting an event failed");
                }
            }
        }
        // The pause keeps a reader whose reads return at once from spinning. A read that waited
        // out its timeout needs none, and leaving it out halves the wakeups of an idle listener.
        if (count > 0 || m_clock.NowMs() - readStarted < kReadTimeoutMs / 2) {
            m_clock.SleepMs(kPauseMs);
        }
    }
    // Only the current reader's end is the listener's; a retired one was replaced already.
    if (state.running) {
        m_alive = false;
    }
    state.interface.reset();
    state.ended = true;
}

} // namespace device
