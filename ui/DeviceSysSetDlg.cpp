// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DeviceSysSetDlg.h"

#include "base/Log.h"
#include "base/Utf.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "toolkit/controls/CCheckButton.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "ui/ControlHelpers.h"
#include "ui/MainFrame.h"

#include <algorithm>
#include <cstdio>

namespace ui {

using namespace tessel;

namespace {

// Language text ids read through model::GetText; ApplyTexts and the message boxes look them up
// each time they run, so they follow the current language.
constexpr int kTextTitle = 501;
constexpr int kTextUpgrade = 502;
constexpr int kTextAutoRun = 503;
constexpr int kTextLanguage = 505;
constexpr int kTextClose = 5;
constexpr int kTextUpdateNotice = 511;
constexpr int kTextAutoRunFailed = 512;
constexpr Argb kAccent = 0xFFFF3300;
// The language list's width, and where a check box's title starts after its box.
constexpr int kListWidth = 200;
constexpr int kCheckTitleLeft = CCheckButton::kTitleLeft;

struct LanguageKey {
    std::u16string_view key;
    LanguageChoice choice;
};
// The order here is the order of the language list; each key is a config.ini entry that must read
// 1 for its language to be offered.
const LanguageKey kLanguages[] = {
    {model::config::kLanChinese, {u"简体中文", model::kLanguageChinese}},
    {model::config::kLanEnglish, {u"English", model::kLanguageEnglish}},
    {model::config::kLanRussian, {u"Русский язык", model::kLanguageRussian}},
    {model::config::kLanFrench, {u"Français", model::kLanguageFrench}},
    {model::config::kLanThai, {u"ภาษาไทย(Thai)", model::kLanguageThai}},
};

// Replaces only the first "%s": "v%s %s" with "1.2" gives "v1.2 %s". A format without "%s" comes
// back unchanged.
std::u16string FormatOne(std::u16string format, const std::u16string& value) {
    if (const size_t at = format.find(u"%s"); at != std::u16string::npos) {
        format.replace(at, 2, value);
    }
    return format;
}

// Every control pointer may be null when its class could not be created, so placing skips those.
void Place(MControl* control, const CRect& rect) {
    if (control) {
        control->SetRect(rect);
    }
}

} // namespace

// A key that is missing or reads anything but 1 leaves its language out; with none on, the list is
// empty.
std::vector<LanguageChoice> OfferedLanguages(const model::ConfigIni& config) {
    std::vector<LanguageChoice> offered;
    for (const LanguageKey& language : kLanguages) {
        if (config.GetInt(language.key) == 1) {
            offered.push_back(language.choice);
        }
    }
    return offered;
}

// Every control is created with an empty rect and placed only by the UISize at the end. ApplyTexts
// must run first, because the label, button and box widths are measured from their titles.
void DeviceSysSetDlg::InitUI(const CRect& client) {
    // The window's own face: the main window's dark grey inside a lighter line.
    GetPaintManager().SetBackColor(0x201E1E, 0x484444);
    ControlMaker make(*this);
    const CRect none{0, 0, 0, 0};
    m_title = make.Area(u"MText", kTitle, none);
    if (MControlFont* font = AsFont(m_title)) {
        font->SetAlignment(1, 4);
        font->SetFontWidth(20);
        font->SetFontStyle(1);
        font->SetTextColor(0xFFFFFFFF);
    }
    m_close = make.Control(u"CImageButton", kCloseButton, none);
    SetImageStem(m_close, u"sysbtn_close");
    m_logo = make.Area(u"MPicture", kLogo, none);
    SetImage(m_logo, u"logo.png");
    m_languageLabel = make.Area(u"MText", kLanguageLabel, none);
    if (MControlFont* font = AsFont(m_languageLabel)) {
        font->SetTextColor(kAccent);
        font->SetAlignment(2, 4);
    }
    m_languages = make.Control(u"MComboBox2", kLanguageList, none);
    if (auto* list = dynamic_cast<MComboBox2*>(m_languages)) {
        SetStateImages(list, u"img_macro_combox.png", u"img_macro_combox.png", u"img_macro_combox.png",
                       u"img_macro_combox.png");
        list->SetTextColor(kAccent);
        // Each item carries its language id as data; ChooseLanguage reads it back through
        // GetCurData.
        for (const LanguageChoice& language : OfferedLanguages(m_config)) {
            list->AddItem(language.name, language.languageId);
        }
        list->SelectData(model::GetCurrentLanguage());
    }
    m_update = make.Control(u"MButton", kUpdateButton, none);
    SetAllStateImages(m_update, u"btn_button.png");
    if (MControlFont* font = AsFont(m_update)) {
        font->SetTextColor(0xFFFFFFFF);
    }
    m_autoRun = make.Control(u"CCheckButton", kAutoRunBox, none);
    SetStateImages(m_autoRun, u"btn_checkbox.png", u"btn_checkbox.png", u"btn_checkbox_check.png",
                   u"btn_checkbox.png");
    if (MControlFont* font = AsFont(m_autoRun)) {
        font->SetTextColor(0xFFFFFFFF);
    }
    // An empty isEnabled function is not called, and the box then starts unchecked.
    if (m_autostart.isEnabled && m_autostart.isEnabled()) {
        SetButtonCheck(m_autoRun, true);
    }
    m_version = make.Control(u"MText", kVersion, none);
    m_firmware = make.Control(u"MText", kFirmware, none);
    char firmware[32];
    // Printed in hex into a 32-byte buffer, which snprintf truncates if needed: firmware 0x1A
    // shows as "Fw Ver: 1a".
    std::snprintf(firmware, sizeof firmware, "Fw Ver: %x", unsigned(m_host.GetFirmwareVersion()));
    // The version and firmware lines share the same styling, and differ only in their text.
    for (auto [control, text] : {std::pair{m_version, m_config.GetText(model::config::kVersion)},
                                 std::pair{m_firmware, base::ToUtf16(firmware)}}) {
        if (MControlFont* font = AsFont(control)) {
            font->SetTitle(text);
            font->SetTextColor(0xFFFFFFFF);
            font->SetAlignment(1, 4);
        }
    }
    m_notice = make.Area(u"MText", kNotice, none);
    if (MControlFont* font = AsFont(m_notice)) {
        font->SetTitle(m_config.GetText(model::config::kCopyright));
        font->SetTextColor(0xFF808080);
        font->SetFontWidth(12); // the whole notice fits the line it is given
        font->SetAlignment(1, 4);
    }
    ApplyTexts();
    UISize(client);
}

// Example with w = 600: x0 = 200. A label title 90 wide gives max(115, 92) = 115, so the label
// spans 80..195. An update title 170 wide gives 194, so the button spans 203..397.
void DeviceSysSetDlg::UISize(const CRect& client) {
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // The title's top comes from config.ini, not from the layout.
    const int y = m_config.GetInt(model::config::kCaptionY);
    Place(m_title, CRect{w / 2 - 100, y, w / 2 + 100, y + 30});
    Place(m_close, CRect{w - 40, 15, w - 21, 34});
    // The logo is centred on its own image size; a logo control without a title font is left
    // unplaced.
    if (MControlFont* logo = AsFont(m_logo)) {
        const SIZE size = logo->GetImageSize();
        Place(m_logo, CRect{(w - size.cx) / 2, 80, (w - size.cx) / 2 + size.cx, 80 + size.cy});
    }
    // The language list is wide enough for every language's own name; the label, button and
    // box widths follow the texts of the language shown (see ApplyTexts), and the box ends
    // above the version line.
    const int x0 = (w - kListWidth) / 2;
    const int labelWidth = std::max(115, TitleWidth(m_languageLabel) + 2);
    Place(m_languageLabel, CRect{x0 - labelWidth - 5, 160, x0 - 5, 196});
    Place(m_languages, CRect{x0, 160, x0 + kListWidth, 196});
    const int updateWidth = std::max(167, TitleWidth(m_update) + 24);
    Place(m_update, CRect{(w - updateWidth) / 2, 206, (w + updateWidth) / 2, 242});
    const int autoRunWidth = std::max(167, TitleWidth(m_autoRun) + kCheckTitleLeft + 2);
    Place(m_autoRun, CRect{(w - autoRunWidth) / 2, 254, (w + autoRunWidth) / 2, 290});
    // The version, firmware and notice lines are each 30 high, stacked from h - 90 down to the
    // bottom edge.
    Place(m_version, CRect{w / 2 - 200, h - 90, w / 2 + 200, h - 60});
    Place(m_firmware, CRect{w / 2 - 200, h - 60, w / 2 + 200, h - 30});
    Place(m_notice, CRect{w / 2 - 200, h - 30, w / 2 + 200, h});
}

// Runs at setup and after each language change; the close button's text goes to its tooltip, since
// it has no title.
void DeviceSysSetDlg::ApplyTexts() {
    if (MControlFont* font = AsFont(m_title)) {
        font->SetTitle(model::GetText(kTextTitle));
    }
    if (m_close) {
        m_close->SetTooltip(model::GetText(kTextClose).c_str());
    }
    if (MControlFont* font = AsFont(m_languageLabel)) {
        font->SetTitle(model::GetText(kTextLanguage));
    }
    if (MControlFont* font = AsFont(m_update)) {
        font->SetTitle(model::GetText(kTextUpgrade));
    }
    if (MControlFont* font = AsFont(m_autoRun)) {
        font->SetTitle(model::GetText(kTextAutoRun));
    }
}

// Only clicks are handled; 1 means handled, and 0 lets any other notification or control id go on
// unhandled. The language list acts on its click notification.
LRESULT DeviceSysSetDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
    if (code != NM_CLICKED) {
        return 0;
    }
    switch (id) {
    case kCloseButton:
        DoCancel();
        return 1;
    case kLanguageList:
        ChooseLanguage();
        return 1;
    case kAutoRunBox:
        ToggleAutoRun();
        return 1;
    case kUpdateButton:
        ShowUpdateNotice();
        return 1;
    default:
        return 0;
    }
}

// Only a key-down addressed to the dialog window itself matches; keys sent to a child window go on
// to MDialog's own handling.
BOOL DeviceSysSetDlg::PreTranslateMessage(const MSG* msg) {
    // Escape closes the dialog, as its close button does.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && msg->hwnd == m_hwnd) {
        DoCancel();
        return 1;
    }
    return MDialog::PreTranslateMessage(msg);
}

// A data value of 0 is taken as no choice, and the current language is ignored. The order matters:
// the host switches the language first so GetText returns the new texts, then the titles are
// reset, then UISize re-measures widths from them, then everything is repainted.
void DeviceSysSetDlg::ChooseLanguage() {
    auto* list = dynamic_cast<MComboBox2*>(m_languages);
    if (!list) {
        return;
    }
    const int language = list->GetCurData();
    if (language == 0 || language == model::GetCurrentLanguage()) {
        return;
    }
    m_host.ChangeLanguage(language);
    ApplyTexts();
    RECT client{};
    if (GetClientRect(&client)) {
        UISize(CRect{client.left, client.top, client.right, client.bottom}); // widths follow the texts
    }
    GetPaintManager().Invalidate();
}

// After the click the box's state is the state wanted. An empty enable or disable function counts
// as a failure, just like one that returns false.
void DeviceSysSetDlg::ToggleAutoRun() {
    const bool wanted = GetButtonCheck(m_autoRun);
    const std::function<bool()>& change = wanted ? m_autostart.enable : m_autostart.disable;
    if (change && change()) {
        return;
    }
    // The entry did not follow the box: the box says what is true, and the user learns why.
    base::LogWarning("settings", wanted ? "the autostart entry could not be written"
                                        : "the autostart entry could not be removed");
    // The box is set back so that it shows what is really in place before the user is told.
    SetButtonCheck(m_autoRun, !wanted);
    m_host.ShowMessageBox(model::GetText(kTextAutoRunFailed), model::GetText(kTextTitle),
                          host::MessageBoxKind::Ok);
}

// The configured version is put in place of the notice text's first "%s".
void DeviceSysSetDlg::ShowUpdateNotice() {
    m_host.ShowMessageBox(
        FormatOne(model::GetText(kTextUpdateNotice), m_config.GetText(model::config::kVersion)),
        model::GetText(kTextTitle), host::MessageBoxKind::Ok);
}

// The dialog lives on the stack and holds its own copy of the config. If Create fails, nothing is
// shown. After the modal loop, the window is destroyed if it still exists, before the object goes
// out of scope.
void ShowSystemSettings(host::MainWindowHost& host, const model::ConfigIni& config,
                        AutostartAccess autostart) {
    DeviceSysSetDlg dialog(host, config, std::move(autostart));
    if (!dialog.Create(host.GetOwnerWindow(), u"DeviceSysSetDlg",
                       WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                       RECT{0, 0, DeviceSysSetDlg::kWidth, DeviceSysSetDlg::kHeight})) {
        return;
    }
    dialog.CenterWindow();
    dialog.ShowModal(SW_SHOWNORMAL);
    if (dialog.GetSafeHwnd() && IsWindow(dialog.GetSafeHwnd())) {
        dialog.DestroyWindow();
    }
}

} // namespace ui
