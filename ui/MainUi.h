// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/MainWindowHost.h"
#include "model/ConfigIni.h"
#include "ui/BasicPage.h"
#include "ui/KeyPage.h"
#include "ui/MainFrame.h"
#include "ui/PageRules.h"
#include "ui/SettingPage.h"

#include <map>
#include <memory>

namespace lighting {
class LightPage;
}

namespace ui {

/// Everything the main window shows: the frame, the pages and the texts of their controls. The
/// window creates it in InitUI, places it in UISize and hands it the notifications its routing
/// table gives the pages.
class MainUi {
public:
    explicit MainUi(host::MainWindowHost& host);
    ~MainUi();

    /// Creates the frame, then the pages in order: HOME, KEY (with LIGHT), MACRO, MUSIC, SETTING.
    void Create(tessel::MDialog& dialog, const model::ConfigIni& config);
    void Place(const tessel::CRect& client);
    /// The frame's texts and every bound title and tooltip again in the current language (the
    /// pages apply the rest of theirs).
    void ApplyTexts();
    /// Fills the four keyboard drawings from the key layout table.
    void LoadKeyLayout();

    /// The page objects by page id, for the window's page list.
    std::map<int, host::MainPage*> GetPages();
    /// A notification the routing table gives a page; `currentPage` and the shown sub-page decide
    /// which of the two drawings with id 64 spoke.
    tessel::LRESULT Route(Route route, tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                          tessel::LPARAM lParam, int currentPage);

    MainFrame& GetFrame() { return m_frame; }
    KeyPage& GetKeyPage() { return m_key; }
    SettingPage* GetSettingPage() { return m_setting.get(); }
    MacroPage* GetMacroPage() { return m_macro.get(); }

private:
    host::MainWindowHost& m_host;
    MainFrame m_frame;
    TextBinder m_texts;
    KeyPage m_key;
    LightPageControls m_light;
    std::unique_ptr<lighting::LightPage> m_lightPage;
    std::unique_ptr<BasicPage> m_home;
    std::unique_ptr<DevicePage> m_device;
    std::unique_ptr<MacroPage> m_macro;
    std::unique_ptr<MusicPage> m_music;
    std::unique_ptr<SettingPage> m_setting;
};

} // namespace ui
