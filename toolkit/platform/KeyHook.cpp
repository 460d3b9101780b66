// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/KeyHook.h"

#include "base/Log.h"

#include <exception>
#include <string>
#include <utility>

namespace tessel {

namespace {

// UI thread only, like every window of the layer.
KeyHookProc& Hook() {
    // A function-local static, so the hook exists from first use. It stays empty until SetKeyHook
    // installs one, which makes HasKeyHook and RunKeyHook see "no hook" at start.
    static KeyHookProc hook;
    return hook;
}

std::function<void()>& GrabEndedHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

void SetKeyHook(KeyHookProc hook) {
    Hook() = std::move(hook);
}

bool HasKeyHook() {
    return static_cast<bool>(Hook());
}

void SetKeyboardGrabEndedHandler(std::function<void()> handler) {
    GrabEndedHandler() = std::move(handler);
}

// When no hook is installed, this returns false, so the key goes on to become key messages. An
// exception thrown by the hook is logged and counted as "not taken", so the key is still
// delivered.
bool RunKeyHook(const KeyInfo& key, bool down, bool altDown, uint64_t timeMs) {
    if (!Hook()) {
        return false;
    }
    const KeyHookEvent event{key.sidedVk, key.vk, key.scanCode, key.extended, down, altDown, timeMs};
    // A copy: the hook may remove itself (a recording that stops on a key).
    KeyHookProc hook = Hook();
    try {
        return hook(event);
    } catch (const std::exception& e) {
        base::LogError("input", std::string("key hook: ") + e.what());
    } catch (...) {
        base::LogError("input", "key hook: unknown exception");
    }
    return false;
}

void NotifyKeyboardGrabEnded() {
    // This is copied before the call, as the hook is, so the handler may replace or clear itself
    // while it runs. An empty handler means the end of the grab is simply dropped.
    std::function<void()> handler = GrabEndedHandler();
    if (!handler) {
        return;
    }
    try {
        handler();
    } catch (const std::exception& e) {
        base::LogError("input", std::string("keyboard grab ended: ") + e.what());
    } catch (...) {
        base::LogError("input", "keyboard grab ended: unknown exception");
    }
}

} // namespace tessel
