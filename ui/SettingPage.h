// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/BasicPage.h"

namespace ui {

class MacroPage;

/// The SETTING page: the factory reset and the three game-mode boxes, whose values are
/// stored (profile 1) and sent to the keyboard in the settings block.
class SettingPage : public BasicPage {
public:
    SettingPage(tessel::MTabLayout* container, host::MainWindowHost& host)
        : BasicPage(container), m_host(host) {}

    void Create(TextBinder& texts);
    /// The macro page whose step settings a factory reset clears.
    void SetMacroPage(MacroPage* macro) { m_macro = macro; }
    tessel::MControl* GetKeyboard() const { return m_keyboard; }

    tessel::LRESULT OnControlMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                                     tessel::LPARAM lParam) override;
    void OnPageRefresh(host::PageRefresh refresh, uintptr_t data) override;

    /// Asks, and on Yes empties the store and resets the keyboard.
    void RestoreFactory();
    /// Stores a game-mode box's state and sends the settings block.
    void ToggleGameMode(int id);

private:
    host::MainWindowHost& m_host;
    MacroPage* m_macro = nullptr;
    tessel::MControl* m_keyboard = nullptr;
    tessel::MControl* m_boxes[3] = {};
};

} // namespace ui
