// SPDX-License-Identifier: GPL-3.0-or-later
// Golden pictures of the keyboard control in each drawing mode: a picture, three rows of keys
// with colours, a hovered, a selected and checked keys, a key with a tip, and a frame being
// dragged. Run with TESSEL_UPDATE_GOLDEN=1 to write the pictures anew (then look at them).
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/draw/Image.h"

#include <cstdlib>

namespace tessel::test {
namespace {

constexpr CRect kBoard{10, 10, 390, 190};
// How far a pixel may stray (per channel) before it counts as different, and how many may.
constexpr int kTolerance = 8;
constexpr int kMaxDiffering = 30;

class KeyboardGolden : public ControlsTest, public ::testing::WithParamInterface<int> {
protected:
    void Build(int mode) {
        // A dark plate with a lighter cap under each key (32 x 32, 40 apart, from (4, 24)).
        WriteImage("plate.png", 380, 180, [](int x, int y) {
            const int kx = x - 4, ky = y - 24;
            const bool cap = kx >= 0 && ky >= 0 && kx < 9 * 40 && ky < 3 * 40 && kx % 40 < 32 && ky % 40 < 32;
            return cap ? 0xFF4A4C52 : 0xFF2A2C30;
        });
        auto* board = static_cast<KeyboardCtrl*>(
            Pm().AddControl(std::make_unique<KeyboardCtrl>(&m_recorder, 64, kBoard, 1)));
        board->SetParent(&m_recorder);
        board->SetKeyPosition(4, 24);
        static constexpr COLORREF kColors[] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0};
        UINT code = 1;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 9; ++column, ++code) {
                board->AddKeyItem(u"k", u"k", code, {column * 40, row * 40, column * 40 + 32, row * 40 + 32});
                board->SetKeyColor(code, kColors[(row + column) % 7]);
            }
        }
        board->SetKeyboardImage(u"plate.png");
        board->SetKeyboardType(mode);
        board->SetRGBMode(1);
        board->EnableFrameSelect(1);
        board->SetTipKey(9, u"", u"Tip");
        auto at = [&](int row, int column) {
            return CPoint{kBoard.left + 4 + column * 40 + 16, kBoard.top + 24 + row * 40 + 16};
        };
        board->OnControlLButtonDown(MK_LBUTTON, at(1, 1));
        board->OnControlLButtonUp(0, at(1, 1));
        board->OnControlMouseMove(0, at(0, 3));
        board->OnControlRButtonDown(MK_RBUTTON, {at(1, 5).x - 10, at(1, 5).y - 10});
        board->OnControlMouseMove(MK_RBUTTON, {at(2, 7).x, at(2, 7).y});
        board->SetKeyCheck(20, 1); // row 2, column 1: no colour
        board->UpdateControl(1);
    }
};

TEST_P(KeyboardGolden, MatchesThePictureReviewedByEye) {
    const int mode = GetParam();
    Build(mode);
    Pump();
    auto window = CaptureWindow(m_dialog.GetSafeHwnd());
    ASSERT_NE(window, nullptr);
    auto board = Surface::Create(kBoard.Width(), kBoard.Height());
    for (int y = 0; y < kBoard.Height(); ++y) {
        for (int x = 0; x < kBoard.Width(); ++x) {
            board->Row(y)[x] = window->PixelAt(kBoard.left + x, kBoard.top + y);
        }
    }
    board->MarkDirty();
    const auto golden =
        std::filesystem::path(TESSEL_GOLDEN_DIR) / ("keyboard_mode_" + std::to_string(mode) + ".png");
    if (std::getenv("TESSEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(board->SavePng(golden));
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto expected = Image::Load(golden);
    ASSERT_NE(expected, nullptr) << golden;
    ASSERT_EQ(expected->Width(), board->Width());
    ASSERT_EQ(expected->Height(), board->Height());
    int differing = 0;
    for (int y = 0; y < board->Height(); ++y) {
        for (int x = 0; x < board->Width(); ++x) {
            const uint32_t a = board->PixelAt(x, y), b = expected->Frame(0).PixelAt(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kTolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    if (differing > kMaxDiffering) {
        board->SavePng(std::filesystem::temp_directory_path() / golden.filename());
    }
    EXPECT_LE(differing, kMaxDiffering) << "differs from " << golden << "; the picture drawn is in "
                                        << std::filesystem::temp_directory_path() / golden.filename();
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyboardGolden, ::testing::Values(1, 2, 3, 100),
                         [](const auto& test) { return "Mode" + std::to_string(test.param); });

} // namespace
} // namespace tessel::test
