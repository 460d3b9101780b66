// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/HotplugMonitor.h"

#include "base/Log.h"
#include "base/Text.h"

#include <cstdio>
#include <cstring>
#include <libudev.h>
#include <poll.h>

namespace device {

namespace {

struct UdevDeleter {
    void operator()(udev* handle) const { udev_unref(handle); }
};
struct UdevMonitorDeleter {
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
};
struct UdevDeviceDeleter {
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
using UdevDevicePtr = std::unique_ptr<udev_device, UdevDeviceDeleter>;

constexpr int kPollMs = 200;

// True only for non-empty text made solely of hexadecimal digits in either case.
bool IsHex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return !text.empty();
}

} // namespace

// context is declared before monitor, so it is destroyed after it and the monitor never outlives
// the udev context it was made from.
struct HotplugMonitor::Handles {
    std::unique_ptr<udev, UdevDeleter> context;
    std::unique_ptr<udev_monitor, UdevMonitorDeleter> monitor;
};

std::string HotplugNameFromSyspath(std::string_view syspath) {
    std::string_view previous;
    size_t start = 0;
    // Splits at '/' and remembers the part before the current one; the <= lets the part after the
    // final '/' be examined too.
    while (start <= syspath.size()) {
        size_t end = syspath.find('/', start);
        if (end == std::string_view::npos) {
            end = syspath.size();
        }
        std::string_view part = syspath.substr(start, end - start);
        // The HID device: "BBBB:VVVV:PPPP.NNNN".
        if (part.size() == 19 && part[4] == ':' && part[9] == ':' && part[14] == '.' &&
            IsHex(part.substr(0, 4)) && IsHex(part.substr(5, 4)) && IsHex(part.substr(10, 4)) &&
            IsHex(part.substr(15, 4))) {
            // For example, the parts 1-2:1.2 and 0003:1234:abcd.0005 give VID_1234&PID_ABCD here,
            // then &MI_02 below.
            std::string name =
                "VID_" + std::string(part.substr(5, 4)) + "&PID_" + std::string(part.substr(10, 4));
            name = base::AsciiToUpper(name);
            // The USB interface before it: "1-2:1.2", interface number after the last dot.
            size_t colon = previous.find(':');
            size_t dot = previous.rfind('.');
            // The dot must come after the colon, as in 1-2:1.2 (colon at 3, dot at 5); a previous
            // part lacking either adds no &MI_.
            if (colon != std::string_view::npos && dot != std::string_view::npos && dot > colon) {
                int number = 0;
                std::string_view digits = previous.substr(dot + 1);
                // At most three digits keep the number below 1000, so it cannot overflow and the
                // suffix fits its 16 bytes.
                bool valid = !digits.empty() && digits.size() <= 3;
                for (char c : digits) {
                    valid = valid && c >= '0' && c <= '9';
                    number = number * 10 + (c - '0');
                }
                if (valid) {
                    char suffix[16];
                    std::snprintf(suffix, sizeof suffix, "&MI_%02d", number);
                    name += suffix;
                }
            }
            // The first part shaped like a HID device decides; later parts are not looked at.
            return name;
        }
        previous = part;
        start = end + 1;
    }
    return {};
}

std::unique_ptr<HotplugMonitor> HotplugMonitor::Create(Callback callback) {
    auto handles = std::make_unique<Handles>();
    handles->context.reset(udev_new());
    if (!handles->context) {
        return nullptr;
    }
    // The "udev" source delivers events after udev has processed them, and the filter keeps only
    // the hidraw subsystem.
    handles->monitor.reset(udev_monitor_new_from_netlink(handles->context.get(), "udev"));
    if (!handles->monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(handles->monitor.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(handles->monitor.get()) < 0) {
        base::LogWarning("device", "cannot watch udev for hot-plug events");
        return nullptr;
    }
    // The constructor is private, so every monitor comes from Create with its handles already set
    // up.
    return std::unique_ptr<HotplugMonitor>(new HotplugMonitor(std::move(handles), std::move(callback)));
}

HotplugMonitor::HotplugMonitor(std::unique_ptr<Handles> handles, Callback callback)
    : m_handles(std::move(handles)), m_callback(std::move(callback)) {
    // The thread starts only in the body, after m_handles and m_callback are set, since Watch uses
    // both at once.
    m_watcher = std::thread([this] { Watch(); });
}

HotplugMonitor::~HotplugMonitor() {
    // The join also waits for a callback that is running at that moment.
    m_running = false;
    if (m_watcher.joinable()) {
        m_watcher.join();
    }
}

void HotplugMonitor::Watch() {
    // The poll's timeout lets the destructor end the thread within kPollMs.
    pollfd watched{udev_monitor_get_fd(m_handles->monitor.get()), POLLIN, 0};
    while (m_running) {
        // A timeout, a poll error or a wake without readable data all loop back, which checks
        // m_running again.
        if (poll(&watched, 1, kPollMs) <= 0 || !(watched.revents & POLLIN)) {
            continue;
        }
        UdevDevicePtr device(udev_monitor_receive_device(m_handles->monitor.get()));
        if (!device) {
            continue;
        }
        const char* action = udev_device_get_action(device.get());
        const char* syspath = udev_device_get_syspath(device.get());
        if (!action || !syspath) {
            continue;
        }
        // Only add and remove count; any other action, such as change, is dropped.
        bool added = std::strcmp(action, "add") == 0;
        if (!added && std::strcmp(action, "remove") != 0) {
            continue;
        }
        std::string name = HotplugNameFromSyspath(syspath);
        if (name.empty()) {
            continue;
        }
        // With a device node the name becomes the node, '#', then the name, as in
        // /dev/hidraw3#VID_1234&PID_ABCD&MI_02; without one the bare name is passed.
        if (const char* node = udev_device_get_devnode(device.get())) {
            name = std::string(node) + "#" + name;
        }
        // Catching everything keeps a throwing callback from escaping the thread function, which
        // would call std::terminate.
        try {
            m_callback(added ? DeviceChange::Arrival : DeviceChange::Removal, name);
        } catch (...) {
            base::LogError("device", "hot-plug handler failed");
        }
    }
}

} // namespace device
