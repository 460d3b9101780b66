// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/WindowObject.h"

// A top-level window's icon: pictures of several sizes, handed to the native window.
namespace tessel {

BOOL SetWindowIcons(HWND hwnd, std::vector<std::unique_ptr<Image>> icons) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window || window->IsChild()) {
        return 0;
    }
    std::erase(icons, nullptr);
    window->icons = std::move(icons);
    if (window->native) {
        CurrentBackend().SyncIcons(*window);
    }
    return 1;
}

std::vector<int> GetWindowIconSizes(HWND hwnd) {
    std::vector<int> sizes;
    if (WindowObject* window = FindWindowObject(hwnd)) {
        for (const auto& icon : window->icons) {
            sizes.push_back(icon->Frame(0).PixelWidth());
        }
    }
    return sizes;
}

} // namespace tessel
