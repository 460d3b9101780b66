// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/Manager.h"

#include "toolkit/core/LibraryResources.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tessel {

namespace {

// Written by the program (usually once at start-up) and read from any thread that looks up fonts,
// so every access takes the lock and readers get copies.
struct Settings {
    // Guards both fields below; TheSettings hands out the one shared instance.
    std::mutex lock;
    std::u16string fontName = u"HarmonyOS Sans SC";
    int fontSize = 20;
};

// The function-local static is built on first use, and the language makes that first construction
// safe when several threads call at once.
Settings& TheSettings() {
    static Settings settings;
    return settings;
}

// Windows resource type names match regardless of case; ours do the same for ASCII.
std::u16string UpperAscii(std::u16string text) {
    // Only a to z change, so "png" and "Png" both become "PNG"; digits, punctuation and non-ASCII
    // letters stay as they are.
    for (auto& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - u'a' + u'A');
        }
    }
    return text;
}

struct ProgramResources {
    std::mutex lock;
    // The type part of the key is always upper-cased first, so "png" and "PNG" registered under
    // one id land on the same entry.
    std::map<std::pair<int, std::u16string>, ResourceBytes> byIdAndType;
};

ProgramResources& TheResources() {
    static ProgramResources resources;
    return resources;
}

} // namespace

void Manager::SetFontName(const std::u16string& name) {
    if (name.empty()) {
        return;
    }
    auto& settings = TheSettings();
    std::lock_guard guard(settings.lock);
    settings.fontName = name;
}

// Each part is checked on its own: SetFont(u"", 24) changes only the size, and SetFont(name, 0)
// changes only the name.
void Manager::SetFont(const std::u16string& name, int size) {
    auto& settings = TheSettings();
    std::lock_guard guard(settings.lock);
    if (!name.empty()) {
        settings.fontName = name;
    }
    if (size >= 1) {
        settings.fontSize = size;
    }
}

std::u16string Manager::GetFontName() {
    auto& settings = TheSettings();
    std::lock_guard guard(settings.lock);
    return settings.fontName;
}

int Manager::GetFontWidth() {
    auto& settings = TheSettings();
    std::lock_guard guard(settings.lock);
    return settings.fontSize;
}

Argb Manager::GetSelectColor() {
    return 0xFFFF3300;
}

std::u16string Manager::GetTheme() {
    return u"theme1\\";
}

void Manager::AddResource(int id, const std::u16string& type, std::vector<uint8_t> bytes) {
    // The shared vector is built before the lock is taken, so copying the bytes does not hold up
    // other lookups.
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    auto& resources = TheResources();
    std::lock_guard guard(resources.lock);
    // A second call with the same id and type replaces the stored pointer, but callers that
    // already hold the old pointer keep the old bytes.
    resources.byIdAndType[{id, UpperAscii(type)}] = std::move(shared);
}

void Manager::ClearResources() {
    auto& resources = TheResources();
    std::lock_guard guard(resources.lock);
    resources.byIdAndType.clear();
}

// Library lookups copy the library's bytes into a new vector on each call, while program lookups
// return the stored shared vector itself.
ResourceBytes Manager::FindResource(int id, const std::u16string& type, ResourceModule module) {
    if (module == ResourceModule::Library) {
        // The library carries only its two PNG strips as bytes; its faces live in the fonts folder.
        if (UpperAscii(type) != u"PNG") {
            return nullptr;
        }
        // An empty result means the library has nothing under this id, which is reported as null
        // like a missing program resource.
        const auto bytes = detail::LibraryResource(id);
        if (bytes.empty()) {
            return nullptr;
        }
        return std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    }
    auto& resources = TheResources();
    std::lock_guard guard(resources.lock);
    const auto found = resources.byIdAndType.find({id, UpperAscii(type)});
    // The returned shared pointer keeps the bytes alive even after ClearResources or a later
    // AddResource drops the map's entry.
    return found == resources.byIdAndType.end() ? nullptr : found->second;
}

namespace {

// One lock guards both the instance handle and the window list.
struct WindowRegistry {
    std::mutex lock;
    HINSTANCE instance = nullptr;
    // The list observes the windows and does not own them; AddWnd keeps out null pointers and
    // duplicates.
    std::vector<MWindow*> windows;
};

WindowRegistry& TheWindows() {
    static WindowRegistry registry;
    return registry;
}

} // namespace

void Manager::SetInstance(HINSTANCE instance) {
    std::lock_guard guard(TheWindows().lock);
    TheWindows().instance = instance;
}

HINSTANCE Manager::GetInstance() {
    std::lock_guard guard(TheWindows().lock);
    return TheWindows().instance;
}

bool Manager::InitGdiplus() {
    return InitPlatform();
}

BOOL Manager::PreTranslateMessage(const MSG* msg) {
    // Only the keys of Alt+F4 are dropped: whatever else comes meanwhile (a worker's posts, the
    // quit request, a paint that must be validated) is handled as always.
    if (!msg ||
        (msg->message != WM_SYSKEYDOWN && msg->message != WM_SYSKEYUP && msg->message != WM_KEYDOWN &&
         msg->message != WM_KEYUP) ||
        msg->wParam != VK_F4) {
        return 0;
    }
    // The high bit of GetKeyState means the key is down. An F4 press with Alt held arrives as
    // WM_SYSKEYDOWN with VK_F4, both checks pass, and the message is swallowed before it can be
    // translated into a close.
    return (GetKeyState(VK_MENU) & 0x8000) && (GetKeyState(VK_F4) & 0x8000);
}

int Manager::MessageLoop() {
    MSG msg;
    // GetMessageW returns 0 once it takes WM_QUIT, which ends the loop.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (PreTranslateMessage(&msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // For WM_QUIT the wParam holds the code given to PostQuitMessage.
    return int(msg.wParam);
}

void Manager::AddWnd(MWindow* window) {
    std::lock_guard guard(TheWindows().lock);
    auto& windows = TheWindows().windows;
    if (window && std::find(windows.begin(), windows.end(), window) == windows.end()) {
        windows.push_back(window);
    }
}

void Manager::DeleteWnd(MWindow* window) {
    std::lock_guard guard(TheWindows().lock);
    // std::erase removes every equal pointer, and a pointer that was never added leaves the list
    // unchanged.
    std::erase(TheWindows().windows, window);
}

bool Manager::HasWnd(MWindow* window) {
    std::lock_guard guard(TheWindows().lock);
    auto& windows = TheWindows().windows;
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace tessel
