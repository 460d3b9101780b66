// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "macro/MacroRecorder.h"
#include "toolkit/platform/KeyHook.h"
#include "toolkit/platform/Win32Types.h"

#include <functional>

// Taking the keys for the macro page: the recording takes every key typed anywhere (the
// keyboard grabbed, each key handed to the recorder alone), the Key field takes the keys typed
// into the program.
namespace macro {

/// The key event as the recorder takes it (hook flags: extended, Alt down, up).
RecorderKey ToRecorderKey(const tessel::KeyHookEvent& event);

/// True on a Wayland session, where an X11 client's keyboard grab reaches only keys typed into
/// its own windows.
bool IsWaylandSession();

/// One capture of keys through the toolkit's key hook; ends when destroyed.
class MacroKeyCapture {
public:
    /// Where the keys come from.
    enum class Scope {
        Everywhere,   ///< the keyboard is grabbed: keys typed anywhere come here alone
        ActiveWindow, ///< no grab (refused, or Wayland): only keys typed while our window is active
    };
    using KeyHandler = std::function<bool(const RecorderKey&)>;

    MacroKeyCapture() = default;
    ~MacroKeyCapture() { End(); }
    MacroKeyCapture(const MacroKeyCapture&) = delete;
    MacroKeyCapture& operator=(const MacroKeyCapture&) = delete;

    /// Installs the key hook (replacing any other) and, when `grabFor` is a window, grabs the
    /// keyboard for it; `onGrabEnded` runs when the grab ends without End (another program took
    /// the keyboard, the window went out of view).
    Scope Begin(tessel::HWND grabFor, KeyHandler onKey, std::function<void()> onGrabEnded = {});
    /// Gives the keyboard back and removes the hook. Nothing when not capturing.
    void End();
    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
    bool m_grabbed = false;
};

} // namespace macro
