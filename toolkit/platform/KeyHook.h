// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/platform/KeyMap.h"

#include <cstdint>
#include <functional>

// A hook that sees every key before any window does, for a program that records keystrokes:
// what it takes is never turned into key messages, so neither focus moves (Tab), nor closing
// (Alt+F4), nor any default handling acts on it. Together with the keyboard grab (GrabKeyboard
// in Window.h) it sees the keys typed anywhere on the screen. Everything here runs on the UI
// thread.
namespace tessel {

/// One key event as the hook sees it.
struct KeyHookEvent {
    /// The side-specific virtual key (VK_LSHIFT, VK_RCONTROL, ...), and the plain one.
    uint32_t sidedVk = 0;
    uint32_t vk = 0;
    /// Set-1 scan code and the extended-key flag.
    uint32_t scanCode = 0;
    bool extended = false;
    bool down = false;
    /// An Alt key was held when the event came.
    bool altDown = false;
    /// Milliseconds of the backend's clock when the event came.
    uint64_t timeMs = 0;
};

/// Returns true when it took the event (no key message is made of it).
using KeyHookProc = std::function<bool(const KeyHookEvent&)>;

/// Installs the hook, replacing any earlier one; an empty function removes it.
TESSEL_EXPORT void SetKeyHook(KeyHookProc hook);
/// True while a hook is installed.
TESSEL_EXPORT bool HasKeyHook();

/// Called once when a keyboard grab ends without the program giving it back: another program
/// took the keyboard, or the grabbing window was hidden or minimised. An empty function removes it.
TESSEL_EXPORT void SetKeyboardGrabEndedHandler(std::function<void()> handler);

/// Hands a key to the hook; true when the hook took it. Called by the input layer before it makes
/// key messages.
bool RunKeyHook(const KeyInfo& key, bool down, bool altDown, uint64_t timeMs);
/// Tells the handler that the grab ended. Called by a backend.
void NotifyKeyboardGrabEnded();

} // namespace tessel
