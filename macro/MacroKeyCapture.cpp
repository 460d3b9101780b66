// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroKeyCapture.h"

#include "base/Log.h"
#include "toolkit/platform/Window.h"

#include <cstdlib>
#include <string_view>

namespace macro {

RecorderKey ToRecorderKey(const tessel::KeyHookEvent& event) {
    RecorderKey key;
    key.vkCode = int(event.sidedVk);
    key.scanCode = int(event.scanCode);
    key.down = event.down;
    // The up flag is set exactly when the event is not a press.
    key.flags = (event.extended ? kKeyFlagExtended : 0) | (event.altDown ? kKeyFlagAltDown : 0) |
                (event.down ? 0 : kKeyFlagUp);
    return key;
}

bool IsWaylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // Either a non-empty WAYLAND_DISPLAY or an XDG_SESSION_TYPE of "wayland" marks a Wayland
    // session.
    return (display && *display) || (session && std::string_view(session) == "wayland");
}

MacroKeyCapture::Scope MacroKeyCapture::Begin(tessel::HWND grabFor, KeyHandler onKey,
                                              std::function<void()> onGrabEnded) {
    // Ending first releases any earlier hook and grab before the new ones replace them.
    End();
    m_active = true;
    // The hook is installed before any grab, so keys still arrive when there is no window or the
    // grab is refused.
    tessel::SetKeyHook([onKey = std::move(onKey)](const tessel::KeyHookEvent& event) {
        return onKey(ToRecorderKey(event));
    });
    if (!grabFor) {
        return Scope::ActiveWindow;
    }
    // A nonzero result means the grab took hold.
    m_grabbed = tessel::GrabKeyboard(grabFor) != 0;
    if (!m_grabbed) {
        base::LogInfo("macro", "the keyboard grab was refused: keys are recorded while the window is active");
        return Scope::ActiveWindow;
    }
    tessel::SetKeyboardGrabEndedHandler([this, onGrabEnded = std::move(onGrabEnded)] {
        // Clearing the flag here keeps End from releasing a grab that has already gone.
        m_grabbed = false;
        if (onGrabEnded) {
            onGrabEnded();
        }
    });
    // Even with the grab held, a Wayland session only delivers keys typed into the program's own
    // windows.
    return IsWaylandSession() ? Scope::ActiveWindow : Scope::Everywhere;
}

void MacroKeyCapture::End() {
    if (!m_active) {
        return;
    }
    m_active = false;
    // The handler is removed before the keyboard is released, so onGrabEnded cannot run for the
    // release made here.
    tessel::SetKeyboardGrabEndedHandler({});
    if (m_grabbed) {
        tessel::GrabKeyboard(nullptr);
    }
    m_grabbed = false;
    tessel::SetKeyHook({});
}

} // namespace macro
