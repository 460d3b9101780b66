// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/LightOperations.h"

#include "lighting/LightCatalogue.h"
#include "store/ProfileStore.h"

namespace lighting {

using host::DeviceTask;

// Fails without touching anything when the store has no row for the mode, so a mode without a row
// is never made current.
bool LightOperations::SelectMode(int mode) {
    store::ProfileStore& store = m_sink.GetStore();
    store::LightSetting row;
    if (!store.GetLightSetting(mode, row)) {
        return false;
    }
    store.SetCurrentLightMode(mode);
    m_sink.QueueDeviceTask(DeviceTask::SettingsBlock);
    // Queued after the settings block, so the mode switch goes out before the per-key table.
    if (mode == kCustomMode) {
        m_sink.QueueDeviceTask(DeviceTask::KeyColors);
    }
    host::TellPages(m_sink, m_origin, host::PageRefresh::LightModes);
    return true;
}

bool LightOperations::SetColor(int mode, uint32_t color) {
    // This lambda always reports a change, so even an unchanged colour is written and sent again;
    // SetColorful and SetDirection behave the same.
    return Change(
        mode,
        [&](store::LightSetting& row) {
            row.color_value = int(color);
            return true;
        },
        DeviceTask::SettingsBlock);
}

bool LightOperations::SetBrightness(int mode, int brightness) {
    return Change(
        mode,
        [&](store::LightSetting& row) {
            // An equal value declines the change, and Change then returns false without writing,
            // queueing or refreshing.
            if (row.brightness == brightness) {
                return false;
            }
            row.brightness = brightness;
            return true;
        },
        DeviceTask::SettingsBlock);
}

bool LightOperations::SetSpeed(int mode, int speed) {
    return Change(
        mode,
        [&](store::LightSetting& row) {
            if (row.speed == speed) {
                return false;
            }
            row.speed = speed;
            return true;
        },
        DeviceTask::SettingsBlock);
}

bool LightOperations::SetColorful(int mode, bool colorful) {
    return Change(
        mode,
        [&](store::LightSetting& row) {
            row.colorful = colorful ? 1 : 0;
            return true;
        },
        DeviceTask::SettingsBlock);
}

bool LightOperations::SetDirection(int mode, int direction) {
    return Change(
        mode,
        [&](store::LightSetting& row) {
            row.direction = direction;
            return true;
        },
        mode == kCustomMode ? DeviceTask::KeyColors : DeviceTask::SettingsBlock);
}

void LightOperations::SetKeyColors(const std::vector<store::KeyColor>& colors) {
    // Stored under kCustomMode whatever mode is current, and the task is queued without checking
    // the write.
    m_sink.GetStore().ReplaceKeyColors(kCustomMode, colors);
    m_sink.QueueDeviceTask(DeviceTask::KeyColors);
    host::TellPages(m_sink, m_origin, host::PageRefresh::LightModes);
}

// The path every setter shares: read the row, let change edit it or decline, write it back, queue
// task, then refresh the pages with this object's origin. change runs synchronously, so the
// setters' by-reference captures are still alive when it runs.
bool LightOperations::Change(int mode, const std::function<bool(store::LightSetting&)>& change,
                             DeviceTask task) {
    store::ProfileStore& store = m_sink.GetStore();
    store::LightSetting row;
    if (!store.GetLightSetting(mode, row) || !change(row)) {
        return false;
    }
    // A failed write is not reported; the keyboard then gets what the store holds.
    store.UpdateLightSetting(mode, row);
    m_sink.QueueDeviceTask(task);
    host::TellPages(m_sink, m_origin, host::PageRefresh::LightModes);
    return true;
}

} // namespace lighting
