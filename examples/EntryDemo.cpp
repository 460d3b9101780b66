// SPDX-License-Identifier: GPL-3.0-or-later
// One dialog with the toolkit's text entry, combo boxes, lists and the pop-up menu, made by class
// name through the window factory and drawn with the program's skin (the images folder beside
// the demo). It prints what the controls report, one line each, for the GTK test to follow:
// "edit <id> end <text>", "key <vk>", "combo <id> picked <index>", "menu <command>" or
// "menu none". A right click on the list opens the menu; Escape ends the dialog with 2.
//
//   entry_demo                       runs on the display (or headless with TESSEL_BACKEND)
//   entry_demo --snapshot out.png    runs headless, paints once and writes a picture

#include "base/ProgramPaths.h"
#include "base/Utf.h"
#include "toolkit/controls/CSpinButton.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MListBox.h"
#include "toolkit/controls/MRichEdit.h"
#include "toolkit/controls/MText.h"
#include "toolkit/controls/MenuWnd.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/headless/HeadlessBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace tessel;

namespace {

// The dialog's screen rectangle, built in main as RECT{40, 40, 700, 480}.
constexpr int kLeft = 40, kTop = 40, kWidth = 660, kHeight = 440;
// Passed to MenuWnd::Create as the message the menu reports with.
constexpr UINT kMenuMessage = 1692;

// Control ids. The labels use 1 to 8, so they never share an id with these.
enum : UINT {
    kName = 101,
    kRed = 102,
    kKey = 103,
    kPassword = 104,
    kMode = 110,
    kLanguage = 111,
    kColour = 112,
    kList = 120,
    kNotes = 130,
    kSpin = 131,
};

// Each line is flushed right away so the test reading the pipe sees it at once rather than when
// the process exits.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class EntryDialog : public MDialog {
public:
    void InitUI(const CRect&) override {
        m_pm.SetBackColor(RGB(0x1E, 0x20, 0x26), RGB(0x60, 0x68, 0x78));
        // Presses beside the controls must not move the window under the GTK test's clicks.
        m_pm.EnableWndDrag(0);
        Label(1, {20, 20, 120, 56}, u"Name");
        // Controls are made by class name. The static_cast relies on the factory returning an
        // MEdit for "MEdit".
        auto* name = static_cast<MEdit*>(CreateControl(u"MEdit", kName, {120, 14, 302, 61}, u""));
        name->SetNormalImage(u"img_edit_bkg_n.png");
        name->SetHoverImage(u"img_edit_bkg_h.png");
        name->SetDownImage(u"img_edit_bkg_p.png");
        name->SetDisableImage(u"img_edit_bkg_d.png");
        name->SetTextColor(0xFF38E3ED);
        name->SetFontWidth(15);
        name->SetEditBKColor(0x2E3017);
        // The name field accepts at most 30 characters.
        name->SetLimitText(30);
        name->SetTipInfo(u"Your name");

        Label(2, {20, 76, 120, 108}, u"Red");
        // Starts at "255". Digits only and a limit of 3 keep the entry to at most three digits.
        auto* red = static_cast<MEdit*>(CreateControl(u"MEdit", kRed, {120, 76, 184, 108}, u"255"));
        red->SetNormalImage(u"img_edit.png");
        red->SetTextColor(0xFFFFFFFF);
        red->SetFontWidth(15);
        red->SetAlignment(1);
        red->SetNumberOnly(1);
        red->SetLimitText(3);
        red->SetEditBKColor(0x232323);

        Label(3, {200, 76, 250, 108}, u"Key");
        auto* key = static_cast<MEdit*>(CreateControl(u"MEdit", kKey, {250, 72, 450, 112}, u""));
        key->SetNormalImage(u"img_macro_edit.png");
        key->SetFontWidth(15);
        key->SetAlignment(1);
        // With character messages off, typing does not insert text. The key arrives as NM_EDITKEY
        // instead, and OnMessage writes the title itself.
        key->EnableCharMessage(0);
        key->SetTipInfo(u"Press a key");

        Label(4, {20, 126, 120, 158}, u"Password");
        auto* password =
            static_cast<MEdit*>(CreateControl(u"MEdit", kPassword, {120, 122, 302, 162}, u"secret"));
        password->SetNormalImage(u"img_macro_edit.png");
        password->SetFontWidth(15);
        // Masked entry, starting with the text "secret".
        password->EnablePassWord(1);

        Label(5, {20, 180, 120, 216}, u"Mode");
        auto* mode = static_cast<MComboBox*>(CreateControl(u"MComboBox", kMode, {120, 180, 320, 216}));
        for (const char16_t* text :
             {u"Static", u"Breathing", u"Wave", u"Ripple", u"Reactive", u"Rainbow", u"Spectrum", u"Music"}) {
            // GetItemCount() + 1 is read before each add, so the eight modes get item data 1
            // through 8 in order.
            mode->AddItem(text, mode->GetItemCount() + 1);
        }
        // One image serves all four states; the loop applies it through member-function pointers.
        for (auto set : {&MComboBox::SetNormalImage, &MComboBox::SetHoverImage, &MComboBox::SetDownImage,
                         &MComboBox::SetDisableImage}) {
            (mode->*set)(u"btn_combox.png");
        }
        mode->SetFontWidth(15);
        mode->SetCurSel(0);

        Label(6, {20, 230, 120, 266}, u"Language");
        // Made from the "MComboBox2" class name but used through the MComboBox interface.
        auto* language =
            static_cast<MComboBox*>(CreateControl(u"MComboBox2", kLanguage, {120, 230, 302, 266}));
        for (const char16_t* text : {u"English", u"Français", u"ไทย"}) {
            language->AddItem(text, language->GetItemCount() + 1);
        }
        language->SetNormalImage(u"img_macro_combox.png");
        language->SetTextColor(0xFFFF3300);
        language->SetFontWidth(15);
        language->SetCurSel(0);

        Label(7, {20, 280, 120, 316}, u"Colour");
        // The colour combo is built directly and handed to AddControl instead of going through the
        // name factory. The pointer AddControl returns is cast back to reach AddColor.
        auto* colour = static_cast<CColorCombo*>(
            m_pm.AddControl(std::make_unique<CColorCombo>(this, kColour, CRect{120, 280, 302, 316}, 1, 1)));
        colour->AddColor(0xFFE04040, u"Red");
        colour->AddColor(0xFF40C060, u"Green");
        colour->AddColor(0xFF4080E0, u"Blue");
        colour->SetFontWidth(15);
        // Preselects the green entry of the three colours added above.
        colour->SetColor(0xFF40C060);

        auto* list = static_cast<MListBox*>(CreateControl(u"MListBox", kList, {340, 130, 640, 300}));
        for (int i = 1; i <= 12; ++i) {
            // Rows "Macro 1" to "Macro 12", each carrying its number as item data.
            list->AddString(u"Macro " + base::ToUtf16(std::to_string(i)), i);
        }
        list->SetFontWidth(15);
        list->EnableEdit(1);
        list->SetCurSel(1);

        // The "MEditEx" class name yields an MRichEdit. Its font is set on the inner field
        // returned by GetField, and the text uses CRLF to break into two lines.
        auto* notes = static_cast<MRichEdit*>(CreateControl(u"MEditEx", kNotes, {340, 316, 640, 420}, u""));
        notes->SetText(u"Notes on two lines:\r\nthe editor opens on a click.");
        notes->GetField()->SetFontWidth(14);

        auto* spin = static_cast<CSpinButton*>(CreateControl(u"CSpinButton", kSpin, {120, 334, 200, 366}));
        spin->SetCurValue(42);
        Label(8, {20, 334, 120, 366}, u"Speed");
    }

    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM) override {
        // Any of the four edits ending reports its id and current text converted to UTF-8, for
        // example "edit 102 end 255".
        if (code == NM_EDITEND && (id == kName || id == kRed || id == kKey || id == kPassword)) {
            auto* edit = static_cast<MEdit*>(GetControl(id));
            Say("edit " + std::to_string(id) + " end " + base::ToUtf8(edit->GetTitleEx()));
        } else if (code == NM_EDITKEY && id == kKey) {
            // A key-capture box: the page writes the key's name itself.
            static_cast<MEdit*>(GetControl(kKey))->SetTitle(u"Key " + base::ToUtf16(std::to_string(wParam)));
            Say("key " + std::to_string(wParam));
        } else if (code == NM_CLICKED && (id == kMode || id == kLanguage || id == kColour)) {
            // wParam is printed as it arrives, for example "combo 110 picked 2".
            Say("combo " + std::to_string(id) + " picked " + std::to_string(wParam));
        } else if (code == NM_RCLICK && id == kList) {
            // The menu runs modally from inside this handler, so OnMessage returns only after it
            // closes.
            ShowMenu();
        }
        return 0;
    }

    BOOL PreTranslateMessage(const MSG* msg) override {
        // Only Escape addressed to the dialog's own window ends it. Escape sent to any other
        // window goes on to the base class.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && msg->hwnd == GetSafeHwnd()) {
            DoCancel();
            return 1;
        }
        return MDialog::PreTranslateMessage(msg);
    }

private:
    // Label ids are not handled in OnMessage; labels only display text.
    void Label(UINT id, const CRect& rect, const char16_t* text) {
        auto* label = static_cast<MText*>(CreateControl(u"MText", id, rect, text));
        label->SetTextColor(0xFFC8C8C8);
        label->SetFontWidth(15);
    }

    // The macro list's menu: four entries at the cursor, reporting with message 1692.
    void ShowMenu() {
        POINT at{};
        // The menu opens at the cursor's current screen position.
        GetCursorPos(&at);
        MenuWnd menu(this);
        // If the menu cannot be created, nothing is printed, not even "menu shown".
        if (!menu.Create(GetSafeHwnd(), at, kMenuMessage, u"img_menubkg.png", 4, 150, BACK_MODE_FRAME)) {
            return;
        }
        // Command ids 605 to 608, in the order the entries are listed.
        menu.AddMenu(u"Rename", 605);
        menu.AddMenu(u"Import Macro", 606);
        menu.AddMenu(u"Export Macro", 607);
        menu.AddMenu(u"Del", 608);
        Say("menu shown");
        // Blocks until an entry is chosen or the menu is dismissed.
        menu.ShowModal(SW_SHOW);
        // A chosen id of 0 means nothing was picked. Otherwise the id is printed, for example
        // "menu 606".
        Say(menu.GetChosenId() ? "menu " + std::to_string(menu.GetChosenId()) : "menu none");
    }
};

} // namespace

int main(int argc, char** argv) {
    const char* snapshot = argc == 3 && std::strcmp(argv[1], "--snapshot") == 0 ? argv[2] : nullptr;
    // The skin is drawn at build time into the images folder beside the demo.
    const std::filesystem::path data = base::ExecutableDir();
    // A missing skin only produces a warning, and the demo runs on.
    if (!std::filesystem::exists(data / "images" / "btn_combox.png")) {
        std::fprintf(stderr, "no skin images beside the demo: controls draw their plain look\n");
    }
    // Overwrites any existing value, since the third argument is 1, and is set before the platform
    // starts or any control is created.
    setenv("QUILLON_DATA_DIR", data.c_str(), 1);
    if (!InitPlatform(snapshot ? BackendKind::Headless : BackendKind::Automatic)) {
        std::fprintf(stderr, "no windowing backend could start\n");
        return 1;
    }
    EntryDialog dialog;
    if (!dialog.Create(nullptr, u"Tessel entry", WS_POPUP, 0,
                       RECT{kLeft, kTop, kLeft + kWidth, kTop + kHeight})) {
        std::fprintf(stderr, "the dialog could not be made\n");
        return 1;
    }
    if (snapshot) {
        dialog.ShowWindow(SW_SHOW);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        // Exits with 1 when the PNG could not be written.
        return HeadlessBackend::Active()->SavePng(dialog.GetSafeHwnd(), snapshot) ? 0 : 1;
    }
    Say("ready");
    const UINT result = dialog.ShowModal(SW_SHOW);
    // The dialog's result is printed through Say, and the exit status stays 0 whatever it was.
    Say("result " + std::to_string(result));
    return 0;
}
