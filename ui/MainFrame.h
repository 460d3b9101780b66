// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/PageIds.h"
#include "model/ConfigIni.h"
#include "ui/ControlHelpers.h"

#include <map>

namespace tessel {
class CTabCtrlEx;
class MTabLayout;
} // namespace tessel

namespace ui {

/// The main window's frame: background, logo, caption texts, system buttons, the page tabs, the
/// page containers (HOME, DEVICE with its KEY and LIGHT sub-pages, MACRO, MUSIC, SETTING), the
/// HOME picture and the DEVICE page's two select buttons. The controls belong to the window;
/// the frame keeps plain pointers to them.
class MainFrame {
public:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 800;

    /// Creates the frame's controls and the empty page containers (only HOME visible).
    void Create(tessel::MDialog& dialog, const model::ConfigIni& config, TextBinder& texts);
    /// Places the frame's controls in the client rectangle.
    void Place(const tessel::CRect& client);
    /// Sets the tab texts again (the other texts are bound in the TextBinder).
    void ApplyTexts();

    /// A page or sub-page container (host/PageIds.h); null for other ids.
    tessel::MTabLayout* GetPage(int id) const;
    tessel::CTabCtrlEx* GetTabs() const { return m_tabs; }
    /// Selects the tab of the page (HOME when the page has none).
    void SelectTab(int page);
    /// The page id of the selected tab, 0 when none.
    int GetSelectedTabPage() const;

    /// The DEVICE page's select buttons (KEY and LIGHT).
    tessel::MControl* GetSelectButton(int id) const;
    /// The select button whose sub-page is shown.
    int GetCurrentSelect() const { return m_currentSelect; }
    /// Shows the sub-page of the select button, hides the other, checks and unchecks the buttons.
    void ShowSubPage(int selectButton);

private:
    tessel::MDialog* m_dialog = nullptr;
    tessel::MControl* m_background = nullptr;
    tessel::MControl* m_logo = nullptr;
    tessel::MControl* m_caption = nullptr;
    tessel::MControl* m_version = nullptr;
    model::ConfigIni m_config;
    tessel::MControl* m_close = nullptr;
    tessel::MControl* m_minimize = nullptr;
    tessel::MControl* m_settings = nullptr;
    tessel::CTabCtrlEx* m_tabs = nullptr;
    tessel::MControl* m_homePicture = nullptr;
    tessel::MControl* m_selectKey = nullptr;
    tessel::MControl* m_selectLight = nullptr;
    std::map<int, tessel::MTabLayout*> m_pages;
    int m_currentSelect = host::frame::kKeySelectButton;
    int m_homeX = 0;
    int m_homeY = 0;
};

/// Checks or unchecks a check-type button (select, layer, check, radio buttons).
void SetButtonCheck(tessel::MControl* button, bool on);
/// Whether a check-type button is checked.
bool GetButtonCheck(tessel::MControl* button);

} // namespace ui
