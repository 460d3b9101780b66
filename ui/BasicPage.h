// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/MainWindowHost.h"
#include "macro/MacroPageControls.h"
#include "model/ConfigIni.h"
#include "ui/ControlHelpers.h"

#include <memory>
#include <vector>

namespace lighting {
class LightPage;
}
namespace music {
class MusicPageControls;
class Visualizer;
} // namespace music
namespace tessel {
class MTabLayout;
}

namespace ui {

/// A page of the main window as far as the window sees it: its container is shown and hidden.
/// Pages with behaviour derive from it.
class BasicPage : public host::MainPage {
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

class KeyPage;

/// The DEVICE page: the window reaches its KEY and LIGHT sub-pages through it, so their
/// texts and refreshes come by the road of every other page.
class DevicePage : public BasicPage {
public:
    /// The sub-pages are observed; they must outlive this page.
    DevicePage(tessel::MTabLayout* container, KeyPage& key, lighting::LightPage* light)
        : BasicPage(container), m_key(key), m_light(light) {}
    /// The key page's lists and widths in the new language, the mode names of the light list.
    void ApplyTexts() override;
    /// The profile list and the key drawing for the KEY sub-page, the modes for LIGHT.
    void OnPageRefresh(host::PageRefresh refresh, uintptr_t data) override;

private:
    KeyPage& m_key;
    lighting::LightPage* m_light;
};

/// The LIGHT sub-page's controls (the light panel), placed; their behaviour belongs to the
/// lighting pages.
struct LightPageControls {
    tessel::MControl* keyboard = nullptr;
    tessel::MControl* modeList = nullptr;
    /// Creates the controls in the sub-page.
    void Create(tessel::MTabLayout& page, TextBinder& texts);
};

/// The MACRO page: its controls; the macro page handler, set with SetBehaviour, gives it
/// its behaviour and gets the page's notifications and the window's calls.
class MacroPage : public BasicPage {
public:
    using BasicPage::BasicPage;
    ~MacroPage() override;
    void Create(TextBinder& texts);
    /// Empties the delay and Key fields and selects the first command and mouse button (after a
    /// factory reset).
    void ClearStepSettings();
    const macro::MacroPageControls& GetControls() const { return m_controls; }
    void SetBehaviour(std::unique_ptr<macro::MacroPageBehaviour> behaviour);
    macro::MacroPageBehaviour* GetBehaviour() const { return m_behaviour.get(); }

    tessel::LRESULT OnControlMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                                     tessel::LPARAM lParam) override;
    void OnLeave() override;
    void OnEnter() override;
    /// The items of the command and mouse button lists in the current language.
    void ApplyTexts() override;
    void OnPageRefresh(host::PageRefresh refresh, uintptr_t data) override;
    void OnMenuCommand(int command) override;
    void OnWindowHidden() override;

private:
    tessel::MControl* m_delay = nullptr;
    tessel::MControl* m_command = nullptr;
    tessel::MControl* m_key = nullptr;
    tessel::MControl* m_mouse = nullptr;
    macro::MacroPageControls m_controls;
    std::unique_ptr<macro::MacroPageBehaviour> m_behaviour;
};

/// The MUSIC page: its controls, given their behaviour by the music page's handlers. While it
/// is shown the music lighting is on; leaving it turns the lighting off and sends the light mode
/// again.
class MusicPage : public BasicPage {
public:
    MusicPage(tessel::MTabLayout* container, host::MainWindowHost& host);
    ~MusicPage() override;
    void Create(const model::ConfigIni& config, TextBinder& texts);
    /// Gives the controls their behaviour: the lists, the sliders and the music colours, over the
    /// host's store and analyser (nothing without an analyser).
    void AttachHandlers(const model::ConfigIni& config);
    tessel::LRESULT OnControlMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                                     tessel::LPARAM lParam) override;
    void OnEnter() override;
    void OnLeave() override;
    void ApplyTexts() override;
    /// A music layer changed from outside the window: the lists and sliders show it.
    void OnPageRefresh(host::PageRefresh refresh, uintptr_t data) override;
    void OnMusicColors(const std::vector<device::KeyColorValue>& colors) override;
    /// The music page's own keyboard drawing (id 64, the id of the key page's drawing).
    tessel::MControl* GetKeyboard() const { return m_keyboard; }

private:
    host::MainWindowHost& m_host;
    music::Visualizer* m_visualizer = nullptr;
    tessel::MControl* m_keyboard = nullptr;
    std::unique_ptr<music::MusicPageControls> m_handlers;
};

} // namespace ui
