// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainFrame.h"

#include "base/Utf.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "toolkit/controls/CArea.h"
#include "toolkit/controls/CTabCtrlEx.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/controls/MPicture.h"

namespace ui {

using namespace tessel;
namespace frame = host::frame;

namespace {

// Builds and positions the main window's frame controls and the page containers. Create makes each
// control through a ControlMaker and nests the KEY and LIGHT sub-pages and the two select buttons
// inside DEVICE, and the picture inside HOME, keeping plain pointers to all of them. Place then
// sizes everything from the client rectangle, and ApplyTexts renames the caption and the tabs
// after a language change. ShowSubPage keeps the two sub-pages, the buttons' check states and
// m_currentSelect in step. Pointers stay null when a creation or a cast fails, so most uses test
// them first.
constexpr Argb kWhite = 0xFFFFFFFF;

// The page tabs in order: language text and page id.
struct TabItem {
    int textId;
    int page;
};
constexpr TabItem kTabItems[] = {{30, host::kPageHome},
                                 {31, host::kPageDevice},
                                 {32, host::kPageMacro},
                                 {33, host::kPageMusic},
                                 {34, host::kPageSetting}};

// Does nothing for a control without a font interface. The vertical alignment is 4 for every
// caller; only the width, style and horizontal alignment vary.
void SetWhiteText(MControl* control, int fontWidth, int alignment, int style) {
    MControlFont* font = AsFont(control);
    if (!font) {
        return;
    }
    font->SetTextColor(kWhite);
    font->SetFontWidth(fontWidth);
    font->SetFontStyle(style);
    font->SetAlignment(UINT(alignment));
    font->SetVAlignment(4);
}

} // namespace

void MainFrame::Create(MDialog& dialog, const model::ConfigIni& config, TextBinder& texts) {
    m_dialog = &dialog;
    ControlMaker make(dialog);
    const CRect none{0, 0, 0, 0};

    // Controls are made with an empty rectangle; Place gives them their positions later.
    m_background = make.Area(u"MPicture", frame::kBackground, none);
    SetImage(m_background, u"bkg.png");
    m_logo = make.Area(u"MPicture", frame::kLogo, none);
    SetImage(m_logo, u"logo.png");
    if (auto* area = dynamic_cast<CArea*>(make.Area(u"CArea", frame::kTransparentArea, none))) {
        area->SetTransparent(0, 0, 0xFFFFFF);
    }

    // The caption and the brand text get no place: the logo says both.
    m_config = config;
    m_caption = make.Area(u"MText", frame::kCaption, none);
    SetWhiteText(m_caption, 25, 0, 1);
    m_version = make.Area(u"MText", frame::kVersion, none);
    if (MControlFont* font = AsFont(m_version)) {
        font->SetTitle(u"Verison: Beta " + config.GetText(model::config::kVersion));
    }
    SetWhiteText(m_version, 20, 2, 0);
    MControl* brand = make.Area(u"MText", frame::kBrand, none);
    if (MControlFont* font = AsFont(brand)) {
        font->SetTitle(u"TAMBRIL");
    }
    SetWhiteText(brand, 20, 2, 0);

    m_close = make.Control(u"CImageButton", frame::kCloseButton, none);
    SetImageStem(m_close, u"sysbtn_close");
    texts.Tooltip(m_close, 5);
    m_minimize = make.Control(u"CImageButton", frame::kMinimizeButton, none);
    SetImageStem(m_minimize, u"sysbtn_min");
    texts.Tooltip(m_minimize, 6);
    m_settings = make.Control(u"CImageButton", frame::kSettingsButton, none);
    SetImageStem(m_settings, u"sysbtn_setting");
    texts.Tooltip(m_settings, 7);

    // m_tabs stays null when the control made is not a CTabCtrlEx; every tab use below checks it.
    m_tabs = dynamic_cast<CTabCtrlEx*>(make.Control(u"CTabCtrlEx", frame::kPageTabs, none));
    if (m_tabs) {
        m_tabs->SetImage(u"img_tabline.png", 1);
        m_tabs->SetFontWidth(25);
        // Each tab carries its page id as item id, which SelectTab, GetSelectedTabPage and
        // ApplyTexts look up later; the first tab starts selected.
        for (const TabItem& item : kTabItems) {
            m_tabs->AddItem(model::GetText(item.textId), item.page);
        }
        m_tabs->SetSelectItem(0);
    }

    // Only the HOME container is created visible, through the last argument.
    for (const TabItem& item : kTabItems) {
        m_pages[item.page] = dynamic_cast<MTabLayout*>(
            make.Control(u"MTabLayout", item.page, none, item.page == host::kPageHome));
    }
    // The KEY sub-page is made visible and its button checked, matching m_currentSelect's initial
    // value.
    if (MTabLayout* device = m_pages[host::kPageDevice]) {
        ControlMaker deviceMaker(*device);
        m_pages[frame::kKeySubPage] =
            dynamic_cast<MTabLayout*>(deviceMaker.Control(u"MTabLayout", frame::kKeySubPage, none, true));
        m_pages[frame::kLightSubPage] =
            dynamic_cast<MTabLayout*>(deviceMaker.Control(u"MTabLayout", frame::kLightSubPage, none, false));
        m_selectKey =
            deviceMaker.Control(u"CSelectButton", frame::kKeySelectButton, RectOf(35, 125, 150, 34));
        m_selectLight =
            deviceMaker.Control(u"CSelectButton", frame::kLightSelectButton, RectOf(195, 125, 150, 34));
        // Both buttons get the same four images, so they differ only in text and position.
        for (MControl* button : {m_selectKey, m_selectLight}) {
            SetStateImages(button, u"btn_tab_device.png", u"btn_tab_device.png", u"btn_tab_device_check.png",
                           u"btn_tab_device.png");
        }
        texts.Title(m_selectKey, 101);
        texts.Title(m_selectLight, 102);
        SetButtonCheck(m_selectKey, true);
    }

    if (MTabLayout* home = m_pages[host::kPageHome]) {
        ControlMaker homeMaker(*home);
        m_homePicture = homeMaker.Control(u"MPicture", frame::kHomePicture, none);
        if (auto* picture = dynamic_cast<MPicture*>(m_homePicture)) {
            picture->SetImage(u"device_kb.png", 1);
            picture->SetAlignment(1);
            picture->SetVAlignment(4);
        }
    }
    // Runs after m_config is set and the tabs are filled, since it reads both.
    ApplyTexts();
    // The HOME picture's origin is read here but only applied in Place.
    m_homeX = config.GetInt(model::config::kKbImageX);
    m_homeY = config.GetInt(model::config::kKbImageY);
}

void MainFrame::Place(const CRect& client) {
    // a to d are the client edges; the right edge c anchors the system buttons, the version text
    // and the tab width, so they follow the window's width.
    const int a = client.left, b = client.top, c = client.right, d = client.bottom;
    if (m_background) {
        m_background->SetRect(CRect{a, b, c, d});
    }
    if (MControlFont* logo = AsFont(m_logo)) {
        const SIZE size = logo->GetImageSize();
        // The logo keeps its image's own size, with its top-left corner at (20, 18).
        logo->SetRect(CRect{20, 18, 20 + size.cx, 18 + size.cy});
    }
    if (m_close) {
        m_close->SetRect(CRect{c - 75, 20, c - 56, 39});
    }
    if (m_minimize) {
        m_minimize->SetRect(CRect{c - 114, 20, c - 95, 39});
    }
    if (m_settings) {
        m_settings->SetRect(CRect{c - 153, 20, c - 135, 38});
    }
    if (m_version) {
        m_version->SetRect(CRect{c - 550, d - 35, c - 50, d - 5});
    }
    if (m_tabs) {
        m_tabs->SetRect(CRect{1, 60, c - 1, 120});
    }
    for (auto& [id, page] : m_pages) {
        if (!page) {
            continue;
        }
        const bool subPage = id == frame::kKeySubPage || id == frame::kLightSubPage;
        // Sub-pages start at top 160 rather than the pages' 120; all of them span the width less
        // one pixel on each side.
        page->SetRect(subPage ? CRect{1, 160, c - 1, d - 1} : CRect{1, 120, c - 1, d - 1});
    }
    if (MControlFont* picture = AsFont(m_homePicture)) {
        const SIZE size = picture->GetImageSize();
        picture->SetRect(CRect{m_homeX, m_homeY, m_homeX + size.cx, m_homeY + size.cy});
    }
}

void MainFrame::ApplyTexts() {
    // The caption is config.ini's text for the language (it has no place on the frame).
    if (MControlFont* font = AsFont(m_caption)) {
        // The caption's config key is the current language id written in decimal; for example,
        // language 2 reads the key "2".
        font->SetTitle(m_config.GetText(base::ToUtf16(std::to_string(model::GetCurrentLanguage()))));
    }
    if (!m_tabs) {
        return;
    }
    // Tabs are matched by item id rather than by position, so each tab gets its own page's text
    // whatever its index.
    for (int index = 0; index < m_tabs->GetItemCount(); ++index) {
        for (const TabItem& item : kTabItems) {
            if (m_tabs->GetItemID(index) == item.page) {
                m_tabs->SetItemText(index, model::GetText(item.textId));
            }
        }
    }
}

MTabLayout* MainFrame::GetPage(int id) const {
    auto it = m_pages.find(id);
    return it == m_pages.end() ? nullptr : it->second;
}

void MainFrame::SelectTab(int page) {
    if (!m_tabs) {
        return;
    }
    // A page without a tab falls back to the first tab.
    for (int index = 0; index < m_tabs->GetItemCount(); ++index) {
        if (m_tabs->GetItemID(index) == page) {
            m_tabs->SetSelectItem(index);
            return;
        }
    }
    m_tabs->SetSelectItem(0);
}

int MainFrame::GetSelectedTabPage() const {
    // 0 comes only from a missing tab control; otherwise the result is the id of the item
    // GetSelectItem names.
    return m_tabs ? m_tabs->GetItemID(m_tabs->GetSelectItem()) : 0;
}

MControl* MainFrame::GetSelectButton(int id) const {
    // Any other id gives null.
    return id == frame::kKeySelectButton     ? m_selectKey
           : id == frame::kLightSelectButton ? m_selectLight
                                             : nullptr;
}

void MainFrame::ShowSubPage(int selectButton) {
    // Any id other than the LIGHT button, unknown ones included, shows the KEY sub-page.
    const bool light = selectButton == frame::kLightSelectButton;
    if (MTabLayout* key = GetPage(frame::kKeySubPage)) {
        key->SetVisible(!light);
    }
    if (MTabLayout* lightPage = GetPage(frame::kLightSubPage)) {
        lightPage->SetVisible(light);
    }
    SetButtonCheck(m_selectKey, !light);
    SetButtonCheck(m_selectLight, light);
    m_currentSelect = light ? frame::kLightSelectButton : frame::kKeySelectButton;
}

} // namespace ui
