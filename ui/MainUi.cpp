// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainUi.h"

#include "host/KeyPageIds.h"
#include "host/PageIds.h"
#include "lighting/LightPage.h"
#include "model/KeyLayout.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/keyboard/KeyboardCtrl.h"

namespace ui {

using namespace tessel;
namespace frame = host::frame;

// Owns the frame, the shared TextBinder and each page object, and passes the window's work on to
// them. Create must come first: it builds the frame before anything else because each page is made
// inside the frame's container for its id, and the KEY and LIGHT parts are created only when their
// containers exist. Place and ApplyTexts go on to the frame and then to the key page or the
// binder. LoadKeyLayout fills the keyboard drawings from one table, and Route hands a control
// notification to the page the routing table names.
MainUi::MainUi(host::MainWindowHost& host) : m_host(host), m_key(host) {}

MainUi::~MainUi() = default;

void MainUi::Create(MDialog& dialog, const model::ConfigIni& config) {
    m_frame.Create(dialog, config, m_texts);
    m_home = std::make_unique<BasicPage>(m_frame.GetPage(host::kPageHome));
    if (MTabLayout* key = m_frame.GetPage(frame::kKeySubPage)) {
        m_key.Create(*key, m_texts);
    }
    if (MTabLayout* light = m_frame.GetPage(frame::kLightSubPage)) {
        m_light.Create(*light, m_texts);
        // LightPage exists only with the LIGHT container, so m_lightPage may stay null; DevicePage
        // gets it as a possibly null pointer and Route checks it.
        m_lightPage = std::make_unique<lighting::LightPage>(*light, m_host);
    }
    // DevicePage takes the KEY page and the LightPage, so it is made after both.
    m_device = std::make_unique<DevicePage>(m_frame.GetPage(host::kPageDevice), m_key, m_lightPage.get());
    m_macro = std::make_unique<MacroPage>(m_frame.GetPage(host::kPageMacro));
    m_macro->Create(m_texts);
    m_music = std::make_unique<MusicPage>(m_frame.GetPage(host::kPageMusic), m_host);
    m_music->Create(config, m_texts);
    m_music->AttachHandlers(config);
    m_setting = std::make_unique<SettingPage>(m_frame.GetPage(host::kPageSetting), m_host);
    m_setting->Create(m_texts);
    // The setting page keeps a pointer to the macro page, which is why MACRO is created before
    // SETTING.
    m_setting->SetMacroPage(m_macro.get());
}

void MainUi::Place(const CRect& client) {
    m_frame.Place(client);
    m_key.Place();
}

void MainUi::ApplyTexts() {
    m_frame.ApplyTexts();
    m_texts.ApplyAll();
}

void MainUi::LoadKeyLayout() {
    // The order matters: index 3 is the setting page's drawing, the only one given a light mode
    // below. A missing page or a failed cast leaves a null slot that each loop skips.
    KeyboardCtrl* drawings[] = {m_key.GetKeyboard(), dynamic_cast<KeyboardCtrl*>(m_light.keyboard),
                                m_music ? dynamic_cast<KeyboardCtrl*>(m_music->GetKeyboard()) : nullptr,
                                m_setting ? dynamic_cast<KeyboardCtrl*>(m_setting->GetKeyboard()) : nullptr};
    for (KeyboardCtrl* drawing : drawings) {
        if (!drawing) {
            continue;
        }
        // Each drawing gets the same rectangle, background, key offset and image, so all of them
        // show the same keyboard.
        drawing->ClearItem();
        drawing->SetRect(CRect{135, 245, 981, 560});
        drawing->SetKeyboardBkgColor(0x565656, CRect{0, 0, 846, 315});
        drawing->SetKeyPosition(15, 16);
        drawing->SetKeyboardImage(u"device_kb.png");
    }
    // Each key entry goes to every drawing, with its name used as both texts and its code as the
    // item id.
    for (const model::KeyEntry& key : model::KeyLayout()) {
        const std::u16string name(key.name);
        const CRect rect{key.rect.left, key.rect.top, key.rect.right, key.rect.bottom};
        for (KeyboardCtrl* drawing : drawings) {
            if (drawing) {
                drawing->AddKeyItem(name, name, key.code, rect);
            }
        }
    }
    if (drawings[3]) {
        drawings[3]->SetLightModeColor(1, 0);
    }
}

std::map<int, host::MainPage*> MainUi::GetPages() {
    return {{host::kPageHome, m_home.get()},
            {host::kPageDevice, m_device.get()},
            {host::kPageMacro, m_macro.get()},
            {host::kPageMusic, m_music.get()},
            {host::kPageSetting, m_setting.get()}};
}

LRESULT MainUi::Route(ui::Route route, UINT id, UINT code, WPARAM wParam, LPARAM lParam, int currentPage) {
    // Apart from the key page, which always exists, a page that was not created answers 0.
    switch (route) {
    case Route::Key:
        // The music page's drawing shares the id 64: only the drawing on the shown KEY sub-page
        // drives the key editor.
        if (id == host::key_page::kKeyboard &&
            (currentPage != host::kPageDevice || m_frame.GetCurrentSelect() != frame::kKeySelectButton)) {
            return 0;
        }
        return m_key.OnControlMessage(id, code, wParam, lParam);
    case Route::Setting:
        return m_setting ? m_setting->OnControlMessage(id, code, wParam, lParam) : 0;
    case Route::Macro:
        return m_macro ? m_macro->OnControlMessage(id, code, wParam, lParam) : 0;
    case Route::Light:
        return m_lightPage ? m_lightPage->OnControlMessage(id, code, wParam, lParam) : 0;
    case Route::Music:
        return m_music ? m_music->OnControlMessage(id, code, wParam, lParam) : 0;
    default:
        return 0;
    }
}

} // namespace ui
