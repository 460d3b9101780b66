// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard control with the program's 88 keys over the keyboard picture of the skin, and a
// few buttons of each kind beside it: select buttons switch the drawing mode, check boxes turn
// RGB lights, frame selection and key balloons on and off, radio buttons pick a colour layout,
// colour buttons colour the selected and checked keys, and the layer buttons, a text button, an
// image button and a help button show the rest of the family. Escape ends the dialog with 2.
//
//   keyboard_demo [--mode N] [--staged]          runs on the display (or headless with TESSEL_BACKEND)
//   keyboard_demo --snapshot out.png [--mode N]  runs headless, paints once and writes a picture
//
// --staged (implied by --snapshot) puts the keyboard in a fixed state for pictures: a hovered,
// a selected and four checked keys, two keys with tips, and a frame being dragged.

#include "base/ProgramPaths.h"
#include "model/KeyLayout.h"
#include "toolkit/controls/CCheckButton.h"
#include "toolkit/controls/CColorButton.h"
#include "toolkit/controls/MButton.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/headless/HeadlessBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace tessel;

namespace {

constexpr int kLeft = 16, kTop = 16, kWidth = 990, kHeight = 640;
// The picture's keys start at (15, 16) inside it.
constexpr int kKeyOffsetX = 15, kKeyOffsetY = 16;
constexpr CRect kBoardRect{20, 70, 20 + 846, 70 + 315};

enum : UINT {
    kPanel = 10,
    kBoard = 64,
    kModeKeys = 101, // + 0..3 for the four modes
    kRgb = 110,
    kFrames = 111,
    kTips = 112,
    kRainbow = 120,
    kMono = 121,
    kOneColour = 122,
    kSwatch = 130, // + 0..3
    kClear = 140,
    kAdd = 141,
    kHelp = 142,
    kStandard = 150,
    kFn = 151,
    kReset = 152,
};

constexpr int kModes[] = {KEYBOARD_TYPE_KEYS, KEYBOARD_TYPE_LIGHT, KEYBOARD_TYPE_MUSIC, KEYBOARD_TYPE_PLAIN};
constexpr const char16_t* kModeNames[] = {u"Keys", u"Lighting", u"Music", u"Plain"};
constexpr COLORREF kSwatches[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

class KeyboardDialog : public MDialog {
public:
    KeyboardDialog(int mode, bool staged) : m_mode(mode), m_staged(staged) {}

    void InitUI(const CRect&) override {
        m_pm.SetBackColor(RGB(0x1E, 0x20, 0x26), RGB(0x60, 0x68, 0x78));
        BuildModeButtons();
        BuildKeyboard();
        BuildOptions();
        BuildSidePanel();
        if (m_staged) {
            Stage();
        }
    }

    LRESULT OnMessage(UINT id, UINT code, WPARAM, LPARAM) override {
        if (id >= kModeKeys && id < kModeKeys + 4 && code == NM_CLICKED) {
            m_board->SetKeyboardType(kModes[id - kModeKeys]);
            m_board->UpdateControl(0);
        } else if (id == kRgb && (code == NM_CLICKED || code == NM_KEYCHECK)) {
            m_board->SetRGBMode(Check(kRgb));
        } else if (id == kFrames && (code == NM_CLICKED || code == NM_KEYCHECK)) {
            m_board->EnableFrameSelect(Check(kFrames));
        } else if (id == kTips && (code == NM_CLICKED || code == NM_KEYCHECK)) {
            m_board->EnableKBTips(Check(kTips));
        } else if (id >= kRainbow && id <= kOneColour && (code == NM_CLICKED || code == NM_KEYCHECK)) {
            m_board->SetLightModeColor(id == kRainbow ? 1 : 0, 0x00C0FF);
            if (id == kMono) {
                // The monochrome layout is what a keyboard without RGB lights shows.
                const BOOL rgb = m_board->GetRGBMode();
                m_board->SetRGBMode(0);
                m_board->SetLightModeColor(0, 0);
                m_board->SetRGBMode(rgb);
            }
        } else if (id >= kSwatch && id < kSwatch + 4 && code == NM_PRESSED) {
            m_board->SetAllSelectColor(kSwatches[id - kSwatch]);
        } else if ((id == kClear || id == kReset) && code == NM_CLICKED) {
            m_board->ResetAllItemCheck(0);
        } else if ((id == kStandard || id == kFn) && code == NM_CLICKED) {
            m_layerButtons[0]->SetCheck(id == kStandard);
            m_layerButtons[1]->SetCheck(id == kFn);
        }
        return 0;
    }

    BOOL PreTranslateMessage(const MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            DoCancel();
            return 1;
        }
        return MDialog::PreTranslateMessage(msg);
    }

private:
    BOOL Check(UINT id) { return static_cast<CCheckButton*>(GetControl(id))->GetCheck(); }

    void BuildModeButtons() {
        for (int i = 0; i < 4; ++i) {
            auto* button = static_cast<CSelectButton*>(CreateControl(
                u"CSelectButton", kModeKeys + i, {20 + i * 160, 20, 170 + i * 160, 54}, kModeNames[i]));
            button->SetNormalImage(u"btn_tab_device.png");
            button->SetHoverImage(u"btn_tab_device.png");
            button->SetDownImage(u"btn_tab_device_check.png");
            button->SetDisableImage(u"btn_tab_device.png");
            button->SetFontWidth(15);
            button->SetGroupName(u"mode");
            button->SetCheck(kModes[i] == m_mode);
        }
    }

    void BuildKeyboard() {
        // The keyboard control is made by the panel factory: a page panel holds it.
        auto* page = static_cast<MPanel*>(CreateControl(u"MTabLayout", kPanel, {0, 60, kWidth, kHeight}));
        m_board = static_cast<KeyboardCtrl*>(
            page->CreateControl(1, this, u"KeyboardCtrl", kBoard, kBoardRect, u"", 1, 1));
        m_board->SetKeyPosition(kKeyOffsetX, kKeyOffsetY);
        for (const model::KeyEntry& key : model::KeyLayout()) {
            const std::u16string name(key.name);
            m_board->AddKeyItem(name, name, key.code,
                                {key.rect.left, key.rect.top, key.rect.right, key.rect.bottom});
        }
        m_board->SetKeyboardImage(u"device_kb.png");
        m_board->SetKeyboardType(m_mode);
        m_board->SetRGBMode(1);
        m_board->SetLightModeColor(1, 0);
        m_board->EnableFrameSelect(1);
        m_board->EnableKBTips(1);
        m_board->SetTipKey(58, u"", u"Mute");
        m_board->SetTipKey(59, u"", u"Volume down");
    }

    CCheckButton* MakeBox(const std::u16string& className, UINT id, const CRect& rect,
                          const char16_t* title) {
        auto* box = static_cast<CCheckButton*>(CreateControl(className, id, rect, title));
        box->SetNormalImage(u"btn_checkbox.png");
        box->SetHoverImage(u"btn_checkbox.png");
        box->SetDownImage(u"btn_checkbox_check.png");
        box->SetDisableImage(u"btn_checkbox.png");
        box->SetTextColor(0xFFE0E0E0);
        box->SetFontWidth(14);
        return box;
    }

    void BuildOptions() {
        const int top = kBoardRect.bottom + 20;
        MakeBox(u"CCheckButton", kRgb, {20, top, 200, top + 30}, u"RGB lights")->SetCheck(1);
        MakeBox(u"CCheckButton", kFrames, {20, top + 36, 200, top + 66}, u"Frame selection")->SetCheck(1);
        MakeBox(u"CCheckButton", kTips, {20, top + 72, 200, top + 102}, u"Key balloons")->SetCheck(1);
        const char16_t* layouts[] = {u"Rainbow", u"Monochrome", u"One colour"};
        for (int i = 0; i < 3; ++i) {
            CCheckButton* radio = MakeBox(u"CRadioButton", kRainbow + i,
                                          {230, top + i * 36, 410, top + 30 + i * 36}, layouts[i]);
            static_cast<CRadioButton*>(radio)->SetGroupName(u"layout");
        }
        static_cast<CRadioButton*>(GetControl(kRainbow))->SetCheck(1);
        for (int i = 0; i < 4; ++i) {
            auto* swatch = static_cast<CColorButton*>(
                CreateControl(u"CColorButton", kSwatch + i, {440 + i * 44, top, 476 + i * 44, top + 36}));
            swatch->SetColor(kSwatches[i]);
            swatch->SetGroupName(u"colour");
        }
        auto* clear = static_cast<CTextButton*>(
            CreateControl(u"CTextButton", kClear, {440, top + 50, 610, top + 80}, u"Clear the checks"));
        clear->SetFontWidth(15);
        auto* add = static_cast<CImageButton*>(
            CreateControl(u"CImageButton", kAdd, {630, top, 666, top + 36}, u"Add"));
        add->SetNormalImage(u"btn_add_n.png");
        add->SetHoverImage(u"btn_add_h.png");
        add->SetDownImage(u"btn_add_p.png");
        add->SetDisableImage(u"btn_add_d.png");
        add->SetAlrBladderMode(1);
        auto* help =
            static_cast<CHelpButton*>(CreateControl(u"CHelpButton", kHelp, {680, top + 9, 698, top + 27},
                                                    u"Drag with the right button to check keys"));
        help->SetNormalImage(u"sysbtn_setting_n.png");
    }

    // The layer buttons and the second push button are made by the panel factory only.
    void BuildSidePanel() {
        auto* side = static_cast<MPanel*>(GetControl(kPanel));
        const char16_t* layers[] = {u"Base", u"FN"};
        for (int i = 0; i < 2; ++i) {
            auto* layer = static_cast<LayerButton*>(
                side->CreateControl(1, this, u"LayerButton", kStandard + i,
                                    {880, 80 + i * 50, 980, 116 + i * 50}, layers[i], 1, 1));
            layer->SetNormalImage(u"btn_button.png");
            layer->SetHoverImage(u"btn_button.png");
            layer->SetDownImage(u"btn_button.png");
            layer->SetDisableImage(u"btn_button.png");
            layer->SetNormalIcon(u"icon/icon_layerbutton_n.png");
            layer->SetHoverIcon(u"icon/icon_layerbutton_n.png");
            layer->SetDownIcon(u"icon/icon_layerbutton_p.png");
            layer->SetDisableIcon(u"icon/icon_layerbutton_n.png");
            layer->SetFontWidth(14);
            m_layerButtons[i] = layer;
        }
        m_layerButtons[0]->SetCheck(1);
        auto* reset = static_cast<MButton2*>(
            side->CreateControl(1, this, u"MButton2", kReset, {880, 200, 980, 236}, u"Reset", 1, 1));
        for (auto setter : {&MButton2::SetNormalImage, &MButton2::SetHoverImage, &MButton2::SetDownImage,
                            &MButton2::SetDisableImage}) {
            (reset->*setter)(u"btn_button.png");
        }
        reset->SetFontWidth(15);
    }

    // A fixed state for pictures: hover over F5, Esc selected, a frame being dragged over the
    // arrows, and W A S D checked.
    void Stage() {
        const CRect& r = m_board->GetRect();
        auto at = [&](UINT code) {
            const model::KeyEntry* key = model::FindKey(code);
            return CPoint{r.left + kKeyOffsetX + (key->rect.left + key->rect.right) / 2,
                          r.top + kKeyOffsetY + (key->rect.top + key->rect.bottom) / 2};
        };
        m_board->OnControlLButtonDown(MK_LBUTTON, at(41));
        m_board->OnControlLButtonUp(0, at(41));
        m_board->OnControlMouseMove(0, at(62));
        // The frame checks what it meets; the four keys are checked besides.
        m_board->OnControlRButtonDown(MK_RBUTTON, {at(80).x - 25, at(82).y - 30});
        m_board->OnControlMouseMove(MK_RBUTTON, {at(79).x + 5, at(79).y + 10});
        for (const UINT code : {26u, 4u, 22u, 7u}) {
            m_board->SetKeyCheck(code, 1);
        }
        m_board->UpdateControl(1);
    }

    int m_mode;
    bool m_staged;
    KeyboardCtrl* m_board = nullptr;
    LayerButton* m_layerButtons[2] = {};
};

} // namespace

int main(int argc, char** argv) {
    const char* snapshot = nullptr;
    int mode = KEYBOARD_TYPE_KEYS;
    bool staged = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) {
            snapshot = argv[++i];
            staged = true;
        } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            mode = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--staged") == 0) {
            staged = true;
        } else {
            std::fprintf(stderr, "usage: keyboard_demo [--snapshot out.png] [--mode 1|2|3|100] [--staged]\n");
            return 2;
        }
    }
    // The skin lies beside the demo in the build tree.
    if (!std::getenv("QUILLON_DATA_DIR")) {
        setenv("QUILLON_DATA_DIR", base::ExecutableDir().c_str(), 1);
    }
    if (!InitPlatform(snapshot ? BackendKind::Headless : BackendKind::Automatic)) {
        std::fprintf(stderr, "no windowing backend could start\n");
        return 1;
    }
    KeyboardDialog dialog(mode, staged);
    if (!dialog.Create(nullptr, u"Tessel keyboard", WS_POPUP, 0,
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
        return HeadlessBackend::Active()->SavePng(dialog.GetSafeHwnd(), snapshot) ? 0 : 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const UINT result = dialog.ShowModal(SW_SHOW);
    std::printf("result %u\n", result);
    std::fflush(stdout);
    return 0;
}
