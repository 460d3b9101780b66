// SPDX-License-Identifier: GPL-3.0-or-later
// One dialog with the toolkit's panels, lists and value and picture controls, all made by class
// name through the window and panel factories. The pictures are drawn by the demo itself into a
// data folder of its own, so it needs no skin. Moving the slider fills the progress bar, a tab
// restarts the wipe, the animation runs while the mouse is over it; Escape ends the dialog with 2.
//
//   controls_demo                       runs on the display (or headless with TESSEL_BACKEND)
//   controls_demo --snapshot out.png    runs headless, paints once and writes a picture

#include "base/Utf.h"
#include "toolkit/controls/CArea.h"
#include "toolkit/controls/CTabCtrlEx.h"
#include "toolkit/controls/CirclePalette.h"
#include "toolkit/controls/ColorPalettes.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/controls/MPicture.h"
#include "toolkit/controls/MSlider.h"
#include "toolkit/controls/MSpinButton.h"
#include "toolkit/controls/MTabCtrl.h"
#include "toolkit/controls/PictureControls.h"
#include "toolkit/controls/ValueBars.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/core/MImageList.h"
#include "toolkit/keyboard/CRecordList.h"
#include "toolkit/keyboard/MacroListBox.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/headless/HeadlessBackend.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace tessel;

namespace {

// main turns these into the dialog's rectangle: left and top, then left plus width and top plus
// height, which gives (40, 40) to (940, 660).
constexpr int kLeft = 40, kTop = 40, kWidth = 900, kHeight = 620;

// OnMessage and GetControl look controls up by these ids. The scrolled panel's stripes use 300 to
// 307, so new ids must stay clear of that range.
enum : UINT {
    kVeil = 10,
    kTabs = 11,
    kPage = 20,
    kMacros = 21,
    kSteps = 22,
    kScrolled = 30,
    kTabCtrl = 31,
    kGrid = 32,
    kPresets = 33,
    kSlider = 40,
    kProgress = 41,
    kLevel = 42,
    kSpin = 43,
    kWheel = 44,
    kPicture = 45,
    kPalette = 46,
    kPhoto = 47,
    kWipe = 48,
    kGif = 49,
    kFramed = 50,
};

// A two-frame GIF, red then blue, 4 x 4.
constexpr unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45,
    0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x21,
    0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00,
    0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x3b};

// The callback's colour for each pixel passes through Premultiply before it is stored. The
// function returns false if the surface can't be made or the PNG can't be saved.
bool WritePicture(const std::filesystem::path& file, int width, int height,
                  const std::function<Argb(int x, int y)>& color) {
    auto surface = Surface::Create(width, height);
    if (!surface) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface->Row(y)[x] = Premultiply(color(x, y));
        }
    }
    surface->MarkDirty();
    return surface->SavePng(file);
}

// Any COLORREF becomes a fully opaque Argb.
Argb Opaque(COLORREF c) {
    return ColorRefToArgb(c, 0xFF);
}

// The demo's skin: every picture the controls below name, drawn here.
bool WritePictures(const std::filesystem::path& images) {
    // create_directories also makes the images folder above the icon folder.
    std::filesystem::create_directories(images / "icon");
    // Combining results with &= means every picture is still attempted after one fails; the result
    // is true only if all of them were written.
    bool ok = true;
    // A colour wheel: the hues round a ring, bare inside and outside it.
    ok &= WritePicture(images / "wheel.png", 150, 150, [](int x, int y) -> Argb {
        // The +0.5 measures from pixel centres around the middle of the 150-pixel picture. Only
        // the ring between radius 30 and 75 gets a colour.
        const double dx = x - 75 + 0.5, dy = y - 75 + 0.5, r = std::hypot(dx, dy);
        if (r < 30 || r > 75) {
            return 0;
        }
        // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder maps that to 0 to
        // 359. For example, a pixel straight left of the centre has angle 180, so 540 % 360 gives
        // hue 180.
        const int hue = int(std::atan2(dy, dx) * 180 / M_PI + 360) % 360;
        return Opaque(MPalette::HslToColor(hue, 200, 100));
    });
    // Rows 0 and 5 form a darker edge around the track's middle rows.
    ok &= WritePicture(images / "slider_back.png", 20, 6,
                       [](int, int y) { return y == 0 || y == 5 ? 0xFF303030u : 0xFF5A5A5Au; });
    ok &= WritePicture(images / "slider_fore.png", 20, 6,
                       [](int, int y) { return y == 0 || y == 5 ? 0xFFB02800u : 0xFFFF3300u; });
    auto thumb = [](Argb fill) {
        return [fill](int x, int y) -> Argb {
            // This works out to the distance from pixel 10's centre. Beyond 10 the pixel is clear,
            // from above 8 to 10 it is a white rim, and inside it is the fill colour. For example,
            // x 10 and y 0 gives r 10, which is white.
            const double r = std::hypot(x - 10.5 + 0.5, y - 10.5 + 0.5);
            return r > 10 ? 0 : r > 8 ? 0xFFFFFFFF : fill;
        };
    };
    ok &= WritePicture(images / "thumb_n.png", 21, 21, thumb(0xFF3A6EA5));
    ok &= WritePicture(images / "thumb_h.png", 21, 21, thumb(0xFF5A8AC0));
    ok &= WritePicture(images / "thumb_p.png", 21, 21, thumb(0xFF203A60));
    // The list's "more" button: normal, highlighted, pressed.
    ok &= WritePicture(images / "more.png", 72, 24, [](int x, int y) -> Argb {
        // The 72-pixel strip holds three 24-pixel frames: normal, highlighted, pressed. That is
        // why the list below sets this picture with 3.
        const int frame = x / 24, fx = x % 24;
        const Argb colors[] = {0xFF505050, 0xFFFFFFFF, 0xFF202020};
        // Three dots in rows 11 to 13 take a different colour on the highlighted frame, and a
        // one-pixel grey edge surrounds each frame.
        const bool dot = (fx == 6 || fx == 12 || fx == 18) && y >= 11 && y <= 13;
        return dot                                          ? (frame == 1 ? 0xFFFF3300 : 0xFFFFFFFF)
               : (fx == 0 || fx == 23 || y == 0 || y == 23) ? 0xFF808080
                                                            : colors[frame];
    });
    // Step icons, two frames each (normal, marked): key down, key up, mouse down, mouse up.
    const char* icons[] = {"icon_record_key_down.png", "icon_record_key_up.png", "icon_record_mouse_down.png",
                           "icon_record_mouse_up.png"};
    // Each icon is 60 by 30: the left 30 pixels are the normal frame and the right 30 the marked
    // one.
    for (int i = 0; i < 4; ++i) {
        ok &= WritePicture(images / "icon" / icons[i], 60, 30, [i](int x, int y) -> Argb {
            const bool marked = x >= 30;
            const int fx = x % 30;
            // Even indices (the down steps) get a triangle whose point is at the top (fx 15, y 8).
            // Odd indices get one whose point is at the bottom (y 22).
            const bool arrow =
                i % 2 == 0 ? (y >= 8 + std::abs(fx - 15) && y < 22) : (y <= 22 - std::abs(fx - 15) && y > 8);
            // The mouse icons add bars along the left and right edges of each frame.
            const bool mouse = i >= 2 && (fx < 4 || fx > 25);
            if (arrow || mouse) {
                return marked ? 0xFF101010 : 0xFFFF3300;
            }
            return 0;
        });
    }
    // A plain white 2 by 30 strip.
    ok &= WritePicture(images / "tabline.png", 2, 30, [](int, int) { return 0xFFFFFFFFu; });
    // A picture of keys.
    ok &= WritePicture(images / "keys.png", 200, 80, [](int x, int y) -> Argb {
        // The picture is cut into 25-pixel cells with 3-pixel clear gaps, and its last two rows
        // are clear. The red and green channels rise with x and y.
        const bool gap = x % 25 < 3 || y % 25 < 3 || y > 77;
        return gap ? 0 : MakeArgb(0xFF, uint8_t(60 + x / 2), uint8_t(60 + y), 0xC0);
    });
    // At 60 by 40, x times 4 and y times 6 peak at 236 and 234, so neither channel wraps past 255.
    ok &= WritePicture(images / "photo.png", 60, 40,
                       [](int x, int y) { return MakeArgb(0xFF, uint8_t(x * 4), 0x80, uint8_t(y * 6)); });
    // A frame strip of three states, a 12-pixel border each.
    ok &= WritePicture(images / "frame.png", 96, 32, [](int x, int y) -> Argb {
        const int frame = x / 32, fx = x % 32;
        const bool border = fx < 4 || fx >= 28 || y < 4 || y >= 28;
        const Argb colors[] = {0xFF808080, 0xFFFFFFFF, 0xFFFF3300};
        return border ? colors[frame] : 0;
    });
    // The red channel rises from 40 to 236 across the 50 pixels.
    ok &= WritePicture(images / "wipe.png", 50, 20,
                       [](int x, int) { return MakeArgb(0xFF, uint8_t(40 + x * 4), 0xC0, 0x40); });
    // The GIF bytes are written unchanged, and the stream's state decides the result.
    std::ofstream gif(images / "two.gif", std::ios::binary);
    gif.write(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif);
    return ok && bool(gif);
}

// The dialog builds its controls in InitUI and ties the slider to the progress bar and the tabs to
// the wipe in OnMessage.
class ControlsDialog : public MDialog {
public:
    // Only the step icons are loaded by full path from m_images. The other pictures are named by
    // file name and found in the data folder.
    explicit ControlsDialog(std::filesystem::path images) : m_images(std::move(images)) {}

    void InitUI(const CRect& client) override {
        m_pm.SetBackColor(RGB(0x1E, 0x20, 0x26), RGB(0x60, 0x68, 0x78));
        auto* veil = static_cast<CArea*>(CreateArea(u"CArea", kVeil, {0, 0, client.right, 44}));
        veil->SetTransparent(40, 90, RGB(0x40, 0x50, 0x70));

        auto* tabs = static_cast<CTabCtrlEx*>(CreateControl(u"CTabCtrlEx", kTabs, {0, 0, 600, 40}));
        for (const char16_t* text : {u"Panels", u"Values", u"Palettes", u"Pictures"}) {
            // Passing the current count as the index appends, so the tabs get 0 to 3 in this
            // order.
            tabs->AddItem(text, tabs->GetItemCount());
        }
        tabs->SetImage(u"tabline.png", 1);
        tabs->SetFontWidth(16);
        tabs->SetSelectItem(0);

        // All three builders add to the same dialog, so their rectangles must not overlap except
        // where a container holds its children.
        BuildPage();
        BuildValues();
        BuildPictures();
    }

    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM) override {
        // The slider runs 0 to 20, and times 5 gives 0 to 100. Its starting value of 8 matches the
        // bar's starting value of 40.
        if (id == kSlider && code == NM_SCROLLED) {
            static_cast<MProgress*>(GetControl(kProgress))->SetProgress(int(wParam) * 5);
        }
        if (id == kTabs && code == NM_CLICKED) {
            // The modes cycle 1, 2, 3, 1 for wParam 0 to 3.
            static_cast<CSliderPicture*>(GetControl(kWipe))->SetRun(1, SLIDER_MODE(1 + wParam % 3));
        }
        return 0;
    }
    BOOL PreTranslateMessage(const MSG* msg) override {
        // Escape is caught before the dialog's own key handling sees it.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            DoCancel();
            return 1;
        }
        return MDialog::PreTranslateMessage(msg);
    }

private:
    // A page with the two lists, a scrolled panel and the tabs with pages.
    void BuildPage() {
        // The lists are made through the page, so they belong to it rather than to the dialog.
        auto* page = static_cast<MPanel*>(CreateControl(u"MTabLayout", kPage, {10, 50, 450, 610}));
        auto* macros =
            static_cast<MacroListBox*>(page->CreateControl(u"MacroListBox", kMacros, {20, 60, 220, 330}));
        macros->SetImage(u"more.png", 3);
        macros->SetFontWidth(18);
        const char16_t* names[] = {u"Copy and paste", u"Build",     u"Screenshot",
                                   u"Greeting",       u"Volume up", u"Lock screen"};
        for (int i = 0; i < 6; ++i) {
            macros->AddString(names[i], i % 3, 100 + i);
        }
        // Index 1 selects "Build".
        macros->SetCurSel(1);

        auto* steps =
            static_cast<CRecordList*>(page->CreateControl(u"CRecordList", kSteps, {230, 60, 440, 330}));
        for (const char* icon : {"icon_record_key_down.png", "icon_record_key_up.png",
                                 "icon_record_mouse_down.png", "icon_record_mouse_up.png"}) {
            m_icons.AddImage(m_images / "icon" / icon, 0, 2);
        }
        // The list keeps a pointer to m_icons, which lives as long as the dialog.
        steps->SetImageList(&m_icons);
        steps->SetFontWidth(16);
        const char16_t* keys[] = {u"Ctrl", u"C", u"Ctrl", u"V", u"Left", u"Left"};
        for (int i = 0; i < 30; ++i) {
            // Thirty rows cycle through the six key names. The second argument cycles 2 to 5, and
            // the last grows 10, 15 and so on up to 155.
            steps->AddString(keys[i % 6], 2 + i % 4, 65, 10 + 5 * i);
        }
        steps->SetCurSel(2);

        // This panel is built directly and added to the manager instead of through the class-name
        // factory.
        auto* scrolled = static_cast<MPanel*>(
            m_pm.AddControl(std::make_unique<MPanel>(this, kScrolled, CRect{20, 340, 220, 600}, 1)));
        // The eight stripes run from 344 to 859, which is past the panel's bottom at 600. 520
        // pixels down from the panel's top at 340 reaches 860, so the virtual height covers them.
        scrolled->SetVirtualHeight(520);
        for (int i = 0; i < 8; ++i) {
            auto* stripe = static_cast<CArea*>(
                scrolled->CreateControl(u"CArea", 300 + i, {24, 344 + 65 * i, 210, 404 + 65 * i}));
            // The hues step 0, 45 and so on up to 315.
            stripe->SetTransparent(0, 0, MPalette::HslToColor(i * 45, 150, 90));
            stripe->SetFrame(1, 0xFEE0E0E0);
        }
        scrolled->GetScrollVertical()->SetScrollInfo(1000, 0, 500, 50);
        scrolled->GetScrollVertical()->SetVisible(1);

        auto* tabCtrl = static_cast<MTabCtrl*>(CreateControl(u"MTabCtrl", kTabCtrl, {230, 340, 440, 600}));
        tabCtrl->SetFontWidth(15);
        // Both pages are made at dialog level and share the area under the tab headers; the tab
        // control is handed each one as a page.
        MControl* grid = CreateControl(u"CColorSelect", kGrid, {236, 378, 434, 440});
        MControl* presets = CreateControl(u"CColorPalette", kPresets, {236, 378, 434, 594});
        tabCtrl->AddItem(1, u"Grid", u"Colour buttons", grid);
        tabCtrl->AddItem(2, u"Palette", u"Hue, saturation, lightness", presets);
        tabCtrl->SetSelectItem(0);
    }

    void BuildValues() {
        auto* slider = static_cast<MSlider*>(CreateControl(u"MSlider", kSlider, {460, 60, 700, 100}));
        slider->SetBackGroundImage(u"slider_back.png");
        slider->SetForeGroundImage(u"slider_fore.png");
        slider->SetNormalImage(u"thumb_n.png");
        slider->SetHoverImage(u"thumb_h.png");
        slider->SetDownImage(u"thumb_p.png");
        slider->SetThumbSize(0, 0);
        // With a maximum of 20, each step moves the progress bar by 5 through OnMessage.
        slider->SetMaxProgress(20);
        slider->SetProgress(8);

        auto* progress =
            static_cast<MProgress*>(CreateControl(u"MProgress", kProgress, {460, 110, 700, 134}));
        progress->SetProgress(40);
        progress->EnableShowText(1);
        progress->SetFontWidth(13);
        static_cast<MLevelCtrl*>(CreateControl(u"MLevelCtrl", kLevel, {460, 140, 700, 170}))
            ->SetLevelValue(9);
        auto* spin = static_cast<MSpinButton*>(CreateControl(u"MSpinButton", kSpin, {710, 60, 800, 90}));
        spin->SetCurValue(42);
        spin->SetFontWidth(16);
        static_cast<CirclePalette*>(CreateControl(u"CirclePalette", kWheel, {720, 100, 870, 250}))
            ->SetImage(u"wheel.png", 1);
        CreateControl(u"MPalette", kPalette, {460, 310, 700, 460});
        auto* framed = static_cast<CArea*>(CreateControl(u"CArea", kFramed, {460, 470, 700, 600}));
        framed->SetTransparent(0, 0, RGB(0x2A, 0x2C, 0x34));
        framed->SetFrame(1, 0xFEA0A0A0);
    }

    void BuildPictures() {
        auto* picture = static_cast<MPicture*>(CreateControl(u"MPicture", kPicture, {460, 180, 700, 300}));
        picture->SetImage(u"keys.png", 1);
        picture->SetAlignment(1, 4);
        auto* photo = static_cast<CPhotoFrame*>(CreateControl(u"CPhotoFrame", kPhoto, {720, 260, 870, 380}));
        photo->SetPhotoFrame(u"photo.png");
        // The 3 matches the three frames drawn into frame.png.
        photo->SetImage(u"frame.png", 3);
        static_cast<CSliderPicture*>(CreateControl(u"CSliderPicture", kWipe, {720, 390, 870, 470}))
            ->SetImage(u"wipe.png", 1);
        auto* gif = static_cast<CGifPicture*>(CreateControl(u"CGifPicture", kGif, {720, 480, 780, 540}));
        gif->SetImage(u"two.gif", 1);
        gif->SetMouseMoveActive(1);
        gif->SetRunState(1, 0);
    }

    std::filesystem::path m_images;
    // The step list points at this image list, so it must outlive the list.
    MImageList m_icons;
};

} // namespace

int main(int argc, char** argv) {
    // The snapshot is taken only with exactly two arguments whose first is --snapshot; any other
    // arguments run the dialog interactively.
    const char* snapshot = argc == 3 && std::strcmp(argv[1], "--snapshot") == 0 ? argv[2] : nullptr;
    // The demo's pictures live in a data folder of its own, which the toolkit reads its images from.
    const auto data = std::filesystem::temp_directory_path() / ("controls-demo-" + std::to_string(getpid()));
    if (!WritePictures(data / "images")) {
        std::fprintf(stderr, "the demo's pictures could not be written to %s\n", data.c_str());
        return 1;
    }
    // The variable is set, replacing any earlier value, before the platform and the dialog start,
    // because the toolkit finds the demo's images through it.
    setenv("QUILLON_DATA_DIR", data.c_str(), 1);
    int status = 0;
    // A snapshot always uses the headless backend, which is why HeadlessBackend::Active() can be
    // used below.
    if (!InitPlatform(snapshot ? BackendKind::Headless : BackendKind::Automatic)) {
        std::fprintf(stderr, "no windowing backend could start\n");
        status = 1;
    } else {
        ControlsDialog dialog(data / "images");
        if (!dialog.Create(nullptr, u"Tessel controls", WS_POPUP, 0,
                           RECT{kLeft, kTop, kLeft + kWidth, kTop + kHeight})) {
            std::fprintf(stderr, "the dialog could not be made\n");
            status = 1;
        } else if (snapshot) {
            dialog.ShowWindow(SW_SHOW);
            MSG msg;
            // The pending messages are drained without blocking so the dialog has painted before
            // its picture is saved.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&msg);
            }
            status = HeadlessBackend::Active()->SavePng(dialog.GetSafeHwnd(), snapshot) ? 0 : 1;
        } else {
            // The "ready" line is flushed at once so a process that drives the demo through stdout
            // knows the dialog is up.
            std::printf("ready\n");
            std::fflush(stdout);
            const UINT result = dialog.ShowModal(SW_SHOW);
            std::printf("result %u\n", result);
            std::fflush(stdout);
        }
    }
    // The folder is removed on every path once the pictures were written, and any error in
    // removing it is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return status;
}
