// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceList.h"

#include "base/Log.h"
#include "base/Utf.h"

namespace device {

namespace {

constexpr size_t kMaxDeviceString = 512;

// Cuts the text to the first 512 UTF-16 code units; shorter text comes back unchanged.
std::u16string Limited(std::u16string text) {
    if (text.size() > kMaxDeviceString) {
        text.resize(kMaxDeviceString);
    }
    return text;
}

} // namespace

DeviceList::DeviceList(HidTransport& transport, base::Clock& clock)
    : m_transport(transport), m_clock(clock) {}

DeviceList::~DeviceList() {
    CloseAll();
}

// Filters are kept in the order they were added. ScanLocked uses only the first filter with a
// given vendor and product, so a later filter with the same ids never decides anything.
void DeviceList::AddFilter(uint32_t vendorId, uint32_t productId, std::string pattern) {
    std::lock_guard lock(m_mutex);
    m_filters.push_back({vendorId, productId, std::move(pattern)});
}

void DeviceList::Scan() {
    std::lock_guard lock(m_mutex);
    ScanLocked();
}

void DeviceList::CloseAll() {
    std::lock_guard lock(m_mutex);
    CloseAllLocked();
}

// Both steps run under one lock, so no exchange can run between the close and the scan. The open
// flag is set even when nothing opened; Connection then finds no index and returns null.
bool DeviceList::Rescan() {
    std::lock_guard lock(m_mutex);
    CloseAllLocked();
    ScanLocked();
    m_open = true;
    return !m_opened.empty();
}

// Clears the list only while the open flag is set. Scan alone never sets that flag, so interfaces
// it opened stay listed here.
void DeviceList::CloseAllLocked() {
    if (!m_open) {
        return;
    }
    m_open = false;
    m_opened.clear();
}

// The list is not cleared first. Each call can append one more interface to what is already open.
void DeviceList::ScanLocked() {
    for (const HidInterfaceInfo& info : m_transport.Enumerate()) {
        // Only the first filter of the interface's vendor and product decides on the path.
        const DeviceFilter* filter = nullptr;
        for (const DeviceFilter& candidate : m_filters) {
            if (candidate.vendorId == info.vendorId && candidate.productId == info.productId) {
                filter = &candidate;
                break;
            }
        }
        if (!filter || info.path.find(filter->pattern) == std::string::npos) {
            continue;
        }
        std::unique_ptr<HidConnection> handle = m_transport.Open(info.path);
        if (!handle) {
            base::LogWarning("device", "cannot open " + info.path);
            continue;
        }
        OpenedDevice device;
        // The index is the count before the push, so the first interface opened gets index 0.
        device.info.index = static_cast<int>(m_opened.size());
        device.info.vendorId = info.vendorId;
        device.info.productId = info.productId;
        device.info.path = info.path;
        device.info.releaseNumber = info.releaseNumber;
        device.info.manufacturer = Limited(handle->GetManufacturerString());
        device.info.product = Limited(handle->GetProductString());
        device.handle = std::move(handle);
        base::LogInfo("device", "opened " + info.path);
        m_opened.push_back(std::move(device));
        // Returning here ends the scan after the first interface that opens.
        return;
    }
}

bool DeviceList::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

size_t DeviceList::GetOpenedCount() const {
    std::lock_guard lock(m_mutex);
    return m_opened.size();
}

std::optional<OpenedDeviceInfo> DeviceList::GetOpenedInfo(int index) const {
    std::lock_guard lock(m_mutex);
    if (index < 0 || static_cast<size_t>(index) >= m_opened.size()) {
        return std::nullopt;
    }
    return m_opened[static_cast<size_t>(index)].info;
}

// Takes no lock of its own; each caller already holds m_mutex. While the open flag is false it
// returns null even when interfaces are listed.
HidConnection* DeviceList::Connection(int index) const {
    if (!m_open || index < 0 || static_cast<size_t>(index) >= m_opened.size()) {
        return nullptr;
    }
    return m_opened[static_cast<size_t>(index)].handle.get();
}

} // namespace device
