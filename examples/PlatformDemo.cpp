// SPDX-License-Identifier: GPL-3.0-or-later
// A borderless window drawn with the toolkit's drawing layer: shapes, an image, text in several
// alignments and ellipsis modes, a marker that follows the mouse, an edit window, and a modal
// dialog whose result is shown. Drag the top band to move the window; Escape quits.
//
//   platform_demo                       runs on the display (or headless with TESSEL_BACKEND)
//   platform_demo --snapshot out.png    runs headless, paints once and writes a picture

#include "base/Utf.h"
#include "toolkit/platform/EditWindow.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/draw/Graphics.h"
#include "toolkit/platform/draw/Surface.h"
#include "toolkit/platform/headless/HeadlessBackend.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace tessel;

namespace {

// Size of the main window as created in main; the caption band and its text span the whole kWidth.
constexpr int kWidth = 640;
constexpr int kHeight = 400;
// Height of the top band: it is painted this tall, and a left press with y below it starts a move,
// so the drawing and the hit test stay in step.
constexpr int kCaptionHeight = 28;
// Child id given to the edit window; WM_COMMAND compares the low word of wParam with it to
// recognise the edit's change notices.
constexpr uintptr_t kEditId = 100;
// Serves both to paint the button and to hit-test the mouse release, so moving it moves both.
const IntRect kDialogButton{440, 330, 170, 40};
// Where WM_CREATE places the edit window, below the last text sample box, which ends at y 304.
const IntRect kEditRect{20, 330, 300, 28};

// State shared by main, MainProc, PaintMain and MakePicture's result; only the UI message handlers
// change it after start-up.
struct DemoState {
    // Starts off the window, so the 12-pixel marker, drawn from -106 to -94, stays out of sight
    // until the first mouse move.
    POINT mouse{-100, -100};
    std::u16string typed;
    // -1 means no result yet; RunDialog also returns -1 when the dialog could not be made, which
    // likewise shows as "not run".
    int dialogResult = -1;
    // Set in WM_CREATE and used in WM_COMMAND to read back the typed text.
    HWND edit = nullptr;
    // Made once in main before the window exists; PaintMain dereferences it without a check.
    std::unique_ptr<Surface> picture;
};
DemoState g_state;

std::unique_ptr<Surface> MakePicture() {
    // A small generated image: a checkerboard with a colour ramp, drawn as an image would be.
    std::unique_ptr<Surface> picture = Surface::Create(64, 64);
    for (int y = 0; y < 64; ++y) {
        uint32_t* row = picture->Row(y);
        for (int x = 0; x < 64; ++x) {
            // Squares are 8 pixels wide; a square is dark when the sum of its column and row index
            // is odd.
            bool dark = ((x / 8) + (y / 8)) % 2;
            uint32_t r = static_cast<uint32_t>(x * 4);
            uint32_t b = static_cast<uint32_t>(y * 4);
            // Dark squares take red rising with x and blue rising with y, each at most 63 * 4 =
            // 252 so it fits its byte; light squares are white. For x 10, y 3: squares 1 + 0 is
            // odd, so dark, with r 40 and b 12, giving 0xFF28000C.
            row[x] = dark ? (0xFF000000 | r << 16 | b) : 0xFFFFFFFF;
        }
    }
    picture->MarkDirty();
    return picture;
}

void PaintMain(HWND hwnd) {
    PAINTSTRUCT paint;
    // With no surface nothing is drawn and the function returns without calling EndPaint.
    Surface* surface = BeginPaint(hwnd, &paint);
    if (!surface) {
        return;
    }
    Graphics g(*surface);
    Font font(u"Open Sans", 14);
    Font title(u"Open Sans", 16, FontWeightBold);
    // Every WM_PAINT redraws the whole window from a full clear, so the marker's old position and
    // old text vanish.
    g.Clear(0xFF20242C);
    g.FillRect(IntRect{0, 0, kWidth, kCaptionHeight}, 0xFF3A6EA5);
    g.DrawText(u"Tessel demo - drag here to move, Esc quits", IntRect{10, 0, kWidth - 20, kCaptionHeight},
               title, 0xFFFFFFFF, DT_SINGLELINE | DT_VCENTER);

    // Shapes.
    g.FillRect(IntRect{20, 50, 80, 60}, 0xFFE04040);
    g.FillEllipse(Brush::Solid(0xFF40C060), RectF(120, 50, 80, 60));
    g.FillRoundedRectangle(Brush::LinearGradient(220, 50, 300, 110, 0xFF4060E0, 0xFFE0E040),
                           RectF(220, 50, 80, 60), 10, 10);
    g.DrawLine(Pen{0xFFFFFFFF, 3}, 320, 50, 400, 110);
    // An image, once plain and once half transparent.
    g.DrawImage(*g_state.picture, 420, 48);
    g.DrawImage(*g_state.picture, 500, 48, 128);

    // Text in several alignments and ellipsis modes, each in a framed box.
    const struct {
        const char16_t* text;
        uint32_t format;
    } samples[] = {
        {u"Left aligned", DT_LEFT | DT_SINGLELINE | DT_VCENTER},
        {u"Centred", DT_CENTER | DT_SINGLELINE | DT_VCENTER},
        {u"Right aligned", DT_RIGHT | DT_SINGLELINE | DT_VCENTER},
        {u"An end ellipsis cuts this long sentence short",
         DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS},
        {u"A word ellipsis cuts this long sentence short",
         DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS},
    };
    int y = 130;
    for (const auto& sample : samples) {
        IntRect box{20, y, 260, 30};
        // A 1-pixel pen centred on half-pixel coordinates covers whole pixels inside the box: the
        // left edge at 20.5 fills column 20, the right edge at 20.5 + 259 = 279.5 fills column
        // 279, the box's last.
        g.DrawRectangle(Pen{0xFF60708A, 1}, RectF(box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1));
        g.DrawText(sample.text, IntRect{box.x + 4, box.y, box.width - 8, box.height}, font, 0xFFE8E8E8,
                   sample.format);
        // Boxes start at y 130, 166, 202, 238 and 274, so the fifth ends at 304, above the edit at
        // 330.
        y += 36;
    }

    // What was typed and what the dialog answered.
    g.DrawText(u"Typed: " + g_state.typed, IntRect{300, 130, 320, 30}, font, 0xFFE8E8E8, DT_SINGLELINE);
    // Any negative value, from no run or a failed dialog creation, reads "not run"; otherwise the
    // number is shown.
    std::u16string answer = g_state.dialogResult < 0
                                ? u"Dialog: not run"
                                : u"Dialog result: " + base::ToUtf16(std::to_string(g_state.dialogResult));
    g.DrawText(answer, IntRect{300, 166, 320, 30}, font, 0xFFE8E8E8, DT_SINGLELINE);

    g.FillRect(kDialogButton, 0xFF5A8A3A);
    g.DrawText(u"Open dialog", kDialogButton, font, 0xFFFFFFFF, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // The marker that follows the mouse.
    g.FillEllipse(Brush::Solid(0xFFFFC000), RectF(g_state.mouse.x - 6, g_state.mouse.y - 6, 12, 12));
    EndPaint(hwnd, &paint);
}

// The modal dialog: "OK" on the left half, "Cancel" on the right; Enter is OK, Escape cancels.
LRESULT DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (Surface* surface = BeginPaint(hwnd, &paint)) {
            Graphics g(*surface);
            Font font(u"Open Sans", 14);
            g.Clear(0xFFF0F0F0);
            g.DrawText(u"A modal dialog", IntRect{0, 10, 300, 30}, font, 0xFF000000,
                       DT_CENTER | DT_SINGLELINE);
            g.FillRect(IntRect{20, 80, 120, 40}, 0xFF3A6EA5);
            g.FillRect(IntRect{160, 80, 120, 40}, 0xFF8A3A3A);
            g.DrawText(u"OK", IntRect{20, 80, 120, 40}, font, 0xFFFFFFFF,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            g.DrawText(u"Cancel", IntRect{160, 80, 120, 40}, font, 0xFFFFFFFF,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONUP:
        // Only releases on the button row, y 80 to 119, count; the split at x 150 falls in the gap
        // between the buttons, so 140 to 149 still means OK.
        if (GET_Y_LPARAM(lParam) >= 80 && GET_Y_LPARAM(lParam) < 120) {
            // Posted rather than handled here because RunDialog picks the result out of the queued
            // WM_CLOSE's wParam.
            PostMessageW(hwnd, WM_CLOSE, GET_X_LPARAM(lParam) < 150 ? IDOK : IDCANCEL, 0);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            PostMessageW(hwnd, WM_CLOSE, wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

/// Runs a modal dialog the way the toolkit's dialogs do: the owner is disabled, the loop runs
/// until the dialog is gone, and its result is the wParam of the WM_CLOSE that ended it.
int RunDialog(HWND owner) {
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    // A popup owned by the main window, placed 170 and 120 pixels in from the owner's top-left
    // corner.
    HWND dialog = CreateWindowExW(0, u"DemoDialog", u"Tessel dialog", WS_POPUP, ownerRect.left + 170,
                                  ownerRect.top + 120, 300, 140, owner, 0, nullptr);
    if (!dialog) {
        return -1;
    }
    ShowWindow(dialog, SW_SHOW);
    // The owner takes no input while the dialog is up and is enabled again after the loop.
    EnableWindow(owner, 0);
    int result = 0;
    MSG msg;
    while (IsWindow(dialog)) {
        // A quit message arriving here is posted again so the main loop in main sees it and ends
        // too.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The result is taken from the queued close before it is dispatched; if the dialog goes
        // away without one, 0 is returned.
        if (msg.message == WM_CLOSE && msg.hwnd == dialog) {
            result = static_cast<int>(msg.wParam);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Without this the main window would stay disabled after the dialog.
    EnableWindow(owner, 1);
    SetFocus(owner);
    return result;
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        g_state.edit =
            CreateWindowExW(0, kEditClassName, u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, kEditRect.x,
                            kEditRect.y, kEditRect.width, kEditRect.height, hwnd, kEditId, nullptr);
        // -1 makes the window's creation fail when its edit child could not be made.
        return g_state.edit ? 0 : -1;
    case WM_PAINT:
        PaintMain(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        g_state.mouse = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The whole window is invalidated, since the marker must be erased where it was as well as
        // drawn where it is.
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_LBUTTONDOWN:
        if (GET_Y_LPARAM(lParam) < kCaptionHeight) {
            // A press on the top band moves the window, as a caption would.
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &screen);
            SendMessageW(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION),
                         MAKELPARAM(screen.x, screen.y));
        }
        return 0;
    case WM_LBUTTONUP:
        if (kDialogButton.Contains(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
            // RunDialog blocks here in its own message loop, which keeps dispatching to this
            // window until the dialog closes.
            g_state.dialogResult = RunDialog(hwnd);
            std::printf("dialog result %d\n", g_state.dialogResult);
            std::fflush(stdout);
            InvalidateRect(hwnd, nullptr, 0);
        } else {
            // Clicks elsewhere take focus back from the edit so keys such as Escape come to this
            // window.
            SetFocus(hwnd);
        }
        return 0;
    case WM_COMMAND:
        // The low word is the child id, the high word the notice; the whole text is read again on
        // each change.
        if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE) {
            g_state.typed = GetWindowTextW(g_state.edit);
            std::printf("typed %s\n", base::ToUtf8(g_state.typed).c_str());
            std::fflush(stdout);
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    case WM_CTLCOLOREDIT: {
        // For this message wParam carries the colours the edit asks for; nonzero is returned after
        // filling them in.
        auto* colors = reinterpret_cast<EditColors*>(wParam);
        colors->background = 0xFFFFFFFF;
        colors->text = 0xFF101010;
        return 1;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            // This ends the main loop without destroying the window; main destroys it afterwards.
            PostQuitMessage(0);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv) {
    // A snapshot is taken only with exactly two arguments, the first being --snapshot, as in
    // "platform_demo --snapshot out.png".
    const char* snapshot = argc == 3 && std::strcmp(argv[1], "--snapshot") == 0 ? argv[2] : nullptr;
    if (!InitPlatform(snapshot ? BackendKind::Headless : BackendKind::Automatic)) {
        std::fprintf(stderr, "no windowing backend could start\n");
        return 1;
    }
    // Made before any window exists, since the first paint draws it.
    g_state.picture = MakePicture();
    WNDCLASSW mainClass;
    mainClass.lpfnWndProc = MainProc;
    mainClass.lpszClassName = u"DemoMain";
    RegisterClassW(mainClass);
    WNDCLASSW dialogClass;
    dialogClass.lpfnWndProc = DialogProc;
    dialogClass.lpszClassName = u"DemoDialog";
    // Its class name must match the one RunDialog creates its dialog with.
    RegisterClassW(dialogClass);

    HWND main = CreateWindowExW(0, u"DemoMain", u"Tessel demo", WS_POPUP | WS_VISIBLE, 40, 40, kWidth,
                                kHeight, nullptr, 0, nullptr);
    if (!main) {
        std::fprintf(stderr, "the window could not be made\n");
        return 1;
    }
    std::printf("ready\n");
    // Flushed so the line appears at once even when stdout is a pipe.
    std::fflush(stdout);
    if (snapshot) {
        MSG msg;
        // Drains what is already queued, such as the first paint, without waiting; then the
        // picture is saved once.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        bool saved = HeadlessBackend::Active()->SavePng(main, snapshot);
        DestroyWindow(main);
        // Exits 1 when the picture could not be written.
        return saved ? 0 : 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Escape quits without destroying the window, so it may still exist here.
    if (IsWindow(main)) {
        DestroyWindow(main);
    }
    // After the loop msg holds the quit message, whose wParam is the code passed to
    // PostQuitMessage.
    return static_cast<int>(msg.wParam);
}
