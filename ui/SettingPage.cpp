// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingPage.h"

#include "base/Log.h"
#include "base/Utf.h"
#include "host/SettingPageIds.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "ui/GameModeOperations.h"
#include "ui/MainFrame.h"

namespace ui {

using namespace tessel;
using namespace host::setting_page;

namespace {

constexpr int kTextRestoreFactory = 370;
constexpr int kTextRestoreQuestion = 380;

} // namespace

void SettingPage::Create(TextBinder& texts) {
    // Without a container no control is made, and m_keyboard and m_boxes stay as they were.
    if (!m_container) {
        return;
    }
    ControlMaker make(*m_container);
    m_keyboard = make.Control(u"KeyboardCtrl", kKeyboard, CRect{135, 245, 981, 560});
    // The keyboard settings are applied only when the control made is a KeyboardCtrl.
    if (auto* keyboard = dynamic_cast<KeyboardCtrl*>(m_keyboard)) {
        keyboard->SetKeyboardType(100);
        keyboard->SetRGBMode(1);
    }
    SetImage(make.Control(u"MPicture", kConfigArea, CRect{35, 568, 1165, 758}), u"img_config_area.png");
    MControl* reset = make.Control(u"MButton", kRestoreFactory, RectOf(80, 600, 320, 36));
    SetAllStateImages(reset, u"btn_button.png");
    if (MControlFont* font = AsFont(reset)) {
        font->SetTextColor(0xFFFFFFFF);
    }
    texts.Title(reset, 370);
    MControl* caption = make.Control(u"MText", kGameModeCaption, RectOf(420, 590, 400, 30));
    if (MControlFont* font = AsFont(caption)) {
        font->SetTextColor(0xFFFFFFFF);
        font->SetVAlignment(4);
    }
    texts.Title(caption, 371);
    // The three boxes take consecutive ids from kDisableWindowsKeys and consecutive text ids from
    // 372. They sit in rows 38 pixels apart, starting at y 625.
    for (int i = 0; i < 3; ++i) {
        m_boxes[i] =
            make.Control(u"CCheckButton", kDisableWindowsKeys + i, RectOf(420, 625 + 38 * i, 400, 35));
        SetStateImages(m_boxes[i], u"btn_checkbox.png", u"btn_checkbox.png", u"btn_checkbox_check.png",
                       u"btn_checkbox.png");
        if (MControlFont* font = AsFont(m_boxes[i])) {
            font->SetTextColor(0xFFFFFFFF);
        }
        texts.Title(m_boxes[i], 372 + i);
    }
}

LRESULT SettingPage::OnControlMessage(UINT id, UINT code, WPARAM, LPARAM) {
    // Only clicks are handled. A return of 1 means the click was taken, and 0 means it was not.
    if (code != NM_CLICKED) {
        return 0;
    }
    if (id == kRestoreFactory) {
        RestoreFactory();
        return 1;
    }
    // This range holds the three box ids because Create gives them consecutively from
    // kDisableWindowsKeys.
    if (id >= kDisableWindowsKeys && id <= kDisableAltF4) {
        ToggleGameMode(int(id));
        return 1;
    }
    return 0;
}

void SettingPage::OnPageRefresh(host::PageRefresh refresh, uintptr_t data) {
    if (refresh != host::PageRefresh::GameModeBoxes) {
        return;
    }
    // Bit i of data is box i's check. For example, data 5 (binary 101) checks the first and third
    // boxes and clears the second.
    for (int i = 0; i < 3; ++i) {
        SetButtonCheck(m_boxes[i], (data >> i) & 1);
    }
}

void SettingPage::ToggleGameMode(int id) {
    // The id minus the first box id is the switch index, 0 to 2. The box's check state at this
    // point is passed as the new setting.
    const int index = id - kDisableWindowsKeys;
    GameModeOperations(m_host, host::ChangeOrigin::Page)
        .Set(GameModeSwitch(index), GetButtonCheck(m_boxes[index]));
}

void SettingPage::RestoreFactory() {
    // Only the positive button resets: every other way of closing the question is "no".
    if (m_host.ShowMessageBox(model::GetText(kTextRestoreQuestion), model::GetText(kTextRestoreFactory),
                              host::MessageBoxKind::YesNo) != 1) {
        return;
    }
    base::LogInfo("window", "factory reset");
    // A failed emptying is only logged, and the steps below still run.
    if (!m_host.GetStore().DeleteAll()) {
        base::LogWarning("window", "the store could not be emptied");
    }
    if (m_macro) {
        m_macro->ClearStepSettings();
    }
    // A factory reset is queued for the device, and the device is marked as not synchronised.
    m_host.QueueDeviceTask(host::DeviceTask::FactoryReset);
    m_host.SetSynchronised(false);
    // Without a keyboard the reset task does not run, so the pages are refreshed from the
    // emptied store here; with one, its synchronisation refreshes them.
    if (!m_host.IsConnected()) {
        m_host.RefreshPagesFromStore();
    }
}

} // namespace ui
