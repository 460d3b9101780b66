// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/KeyLayout.h"
#include "toolkit/core/ImageCache.h"
#include "toolkit/platform/draw/Color.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using tessel::Surface;

// Where the keyboard control puts the layout's keys on its picture.
constexpr int kKeyOffsetX = 15, kKeyOffsetY = 16;

// A keycap pixel: opaque and dark; the ground (the case, 0x565656 and its shading, the caps'
// shadows) is lighter than any cap.
bool IsKeycap(const Surface& s, int x, int y) {
    const tessel::Argb c = tessel::Unpremultiply(s.PixelAt(x, y));
    return tessel::AlphaOf(c) == 0xFF &&
           std::max({tessel::RedOf(c), tessel::GreenOf(c), tessel::BlueOf(c)}) <= 0x40;
}

struct Box {
    int left, top, right, bottom; // right and bottom exclusive
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

// The bounding box of the keycap pixels connected to (x, y).
Box KeycapAround(const Surface& s, int x, int y) {
    Box box{x, y, x + 1, y + 1};
    std::vector<bool> seen(size_t(s.Width()) * s.Height());
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        if (px < 0 || py < 0 || px >= s.Width() || py >= s.Height() || seen[size_t(py) * s.Width() + px] ||
            !IsKeycap(s, px, py)) {
            continue;
        }
        seen[size_t(py) * s.Width() + px] = true;
        box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px + 1),
               std::max(box.bottom, py + 1)};
        todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return box;
}

// Each key of the layout has one keycap that spans its rectangle exactly (shifted by the key
// offset): its edges cover every pixel of the rectangle's border band but the rounding at the
// corners, and it neither stops short nor runs into a neighbour. The legend printed on the top face
// inside the band is checked apart. At 2x the same holds for the doubled rectangle.
void CheckKeycaps(const Surface& picture, int scale) {
    const int corner = int(std::ceil(1.5 * scale));
    for (const model::KeyEntry& key : model::KeyLayout()) {
        const Box rect{(key.rect.left + kKeyOffsetX) * scale, (key.rect.top + kKeyOffsetY) * scale,
                       (key.rect.right + kKeyOffsetX) * scale, (key.rect.bottom + kKeyOffsetY) * scale};
        SCOPED_TRACE(testing::Message() << "key code " << key.code << " at " << scale << "x");
        int uncovered = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                const bool inCorner = (x < rect.left + corner || x >= rect.right - corner) &&
                                      (y < rect.top + corner || y >= rect.bottom - corner);
                const bool inBand = x < rect.left + 3 * scale || x >= rect.right - 3 * scale ||
                                    y < rect.top + 2 * scale || y >= rect.bottom - 5 * scale;
                if (inBand && !inCorner && !IsKeycap(picture, x, y)) {
                    ++uncovered;
                }
            }
        }
        EXPECT_EQ(uncovered, 0);
        EXPECT_EQ(KeycapAround(picture, rect.left + scale, (rect.top + rect.bottom) / 2), rect);
    }
}

// Every key wide enough for a top face carries its legend: pixels clearly lighter than the face.
void CheckLegends(const Surface& picture, int scale) {
    for (const model::KeyEntry& key : model::KeyLayout()) {
        if (key.rect.right - key.rect.left <= 12) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "key code " << key.code << " at " << scale << "x");
        int light = 0;
        for (int y = (key.rect.top + kKeyOffsetY + 2) * scale;
             y < (key.rect.bottom + kKeyOffsetY - 5) * scale; ++y) {
            for (int x = (key.rect.left + kKeyOffsetX + 3) * scale;
                 x < (key.rect.right + kKeyOffsetX - 3) * scale; ++x) {
                const tessel::Argb c = tessel::Unpremultiply(picture.PixelAt(x, y));
                light += std::min({tessel::RedOf(c), tessel::GreenOf(c), tessel::BlueOf(c)}) >=
                         0x60; // clearly above the face (0x3A)
            }
        }
        EXPECT_GE(light, 2 * scale * scale);
    }
}

class KeyboardPicture : public ::testing::Test {
protected:
    // Loaded as the program names it, with its leading separator.
    const tessel::ImgResInfo* Load(int scale) {
        m_cache.SetScale(scale);
        return m_cache.AddImgResInfo(u"\\device_kb.png", 1);
    }
    tessel::ImageCache m_cache{SKIN_IMAGES_DIR};
};

TEST_F(KeyboardPicture, EveryKeycapLiesUnderItsKeyAtOneX) {
    const tessel::ImgResInfo* info = Load(1);
    ASSERT_TRUE(info);
    CheckKeycaps(info->Picture(), 1);
    CheckLegends(info->Picture(), 1);
}

TEST_F(KeyboardPicture, EveryKeycapLiesUnderItsKeyAtTwoX) {
    const tessel::ImgResInfo* info = Load(2);
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->Picture().HiDpi());
    CheckKeycaps(*info->Picture().HiDpi(), 2);
    CheckLegends(*info->Picture().HiDpi(), 2);
}

// Between the keys lies the ground: the caps do not merge into one dark slab.
TEST_F(KeyboardPicture, GroundShowsBetweenNeighbouringKeys) {
    const tessel::ImgResInfo* info = Load(1);
    ASSERT_TRUE(info);
    // Esc and F1, 1 and 2, the left Shift, "<>" and Z: the column right after each key's right edge.
    for (uint32_t code : {41u, 30u, 225u, 100u}) {
        const model::KeyEntry* key = model::FindKey(code);
        ASSERT_TRUE(key);
        const int x = key->rect.right + kKeyOffsetX, y = (key->rect.top + key->rect.bottom) / 2 + kKeyOffsetY;
        EXPECT_FALSE(IsKeycap(info->Picture(), x, y)) << "right of key " << code;
    }
}

} // namespace
