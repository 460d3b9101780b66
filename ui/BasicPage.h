#pragma once

#include "app/MainWindowHost.h"
#include "model/ConfigIni.h"
#include "ui/ControlHelpers.h"

namespace tessel {
class MTabLayout;
}

namespace ui {

/// A page of the main window as far as the window sees it: its container is shown and hidden.
/// Pages with behaviour derive from it.
class BasicPage : public app::MainPage {
public:
    explicit BasicPage(tessel::MTabLayout* container) : m_container(container) {}
    void Show(bool visible) override;
    /// Handles a notification routed to this page; 0 when it does nothing with it.
    virtual tessel::LRESULT OnControlMessage(tessel::UINT /*id*/, tessel::UINT /*code*/,
                                             tessel::WPARAM /*wParam*/, tessel::LPARAM /*lParam*/) {
        return 0;
    }
    tessel::MTabLayout* GetContainer() const { return m_container; }

protected:
    tessel::MTabLayout* m_container;
};

/// The LIGHT sub-page's controls (the light panel), placed; their behaviour belongs to the
/// lighting pages.
struct LightPageControls {
    tessel::MControl* keyboard = nullptr; ///< 88
    tessel::MControl* modeList = nullptr; ///< 91
    /// Creates the controls in the sub-page.
    void Create(tessel::MTabLayout& page, TextBinder& texts);
};

/// The MACRO page (42): controls only; the macro pages give it its behaviour.
class MacroPage : public BasicPage {
public:
    using BasicPage::BasicPage;
    void Create(TextBinder& texts);
    /// Empties the delay and Key fields and selects the first command and mouse button (after a
    /// factory reset).
    void ClearStepSettings();
    /// The items of the command and mouse button lists in the current language.
    void ApplyTexts() override;

private:
    tessel::MControl* m_delay = nullptr;   // 147
    tessel::MControl* m_command = nullptr; // 149
    tessel::MControl* m_key = nullptr;     // 151
    tessel::MControl* m_mouse = nullptr;   // 152
};

/// The MUSIC page (43): controls only; the music page gives it its behaviour.
class MusicPage : public BasicPage {
public:
    using BasicPage::BasicPage;
    void Create(const model::ConfigIni& config, TextBinder& texts);
    /// The music page's own keyboard drawing (id 64, the id of the key page's drawing).
    tessel::MControl* GetKeyboard() const { return m_keyboard; }

private:
    tessel::MControl* m_keyboard = nullptr;
};

} // namespace ui
