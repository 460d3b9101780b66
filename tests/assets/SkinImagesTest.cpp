// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/ImageCache.h"
#include "toolkit/platform/draw/Image.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tessel::ImageCache;
using tessel::ImgResInfo;

// One row of the image list; a row is kept only when all four fields parse, so every kept row has
// its frame count read from the file.
struct Expected {
    std::string name;
    int width = 0, height = 0, frames = 1;
};

// The list kept beside the image sources: name, width, height, frames; "#" starts a comment.
std::vector<Expected> ReadList() {
    std::vector<Expected> list;
    std::ifstream in(SKIN_IMAGE_LIST);
    // A file that cannot be opened gives an empty list rather than stopping here; the first test
    // then stops on its ASSERT_FALSE(list.empty()).
    EXPECT_TRUE(in) << SKIN_IMAGE_LIST;
    for (std::string line; std::getline(in, line);) {
        // Everything from the first '#' is dropped; with no '#' find gives npos and substr keeps
        // the whole line, so "a.png 40 20 2 # note" becomes "a.png 40 20 2 ".
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        Expected e;
        // Blank lines, comment-only lines and rows with a missing or non-numeric field fail the
        // extraction and are skipped without a message.
        if (fields >> e.name >> e.width >> e.height >> e.frames) {
            list.push_back(e);
        }
    }
    return list;
}

bool IsAnimation(const std::string& name) {
    return name.ends_with(".gif");
}

// Strips cut side by side are loaded with their frame count; an animation's frames are its own.
const ImgResInfo* Load(ImageCache& cache, const Expected& e) {
    // Each byte of the name becomes one char16_t; a GIF is asked for one frame because its frame
    // count comes from the file, while a strip's count splits its width.
    return cache.AddImgResInfo(std::u16string(e.name.begin(), e.name.end()),
                               IsAnimation(e.name) ? 1 : e.frames);
}

TEST(SkinImages, EveryNamedImageHasItsSizeAndFrames) {
    const auto list = ReadList();
    ASSERT_FALSE(list.empty());
    ImageCache cache(SKIN_IMAGES_DIR);
    std::set<std::string> seen;
    for (const Expected& e : list) {
        SCOPED_TRACE(e.name);
        // insert reports false for a name already in the set, which flags a row listed twice.
        EXPECT_TRUE(seen.insert(e.name).second) << "listed twice";
        const ImgResInfo* info = Load(cache, e);
        ASSERT_TRUE(info) << "missing or undecodable";
        EXPECT_EQ(info->image->Width(), e.width);
        EXPECT_EQ(info->height, e.height);
        // A GIF's frames are checked through the image's own frame count; a strip's frames must
        // split its width evenly, e.g. 120 wide with 4 frames gives frameWidth 30.
        if (IsAnimation(e.name)) {
            EXPECT_EQ(info->image->FrameCount(), e.frames);
        } else {
            EXPECT_EQ(info->frames, e.frames);
            EXPECT_EQ(info->frameWidth * e.frames, e.width) << "frames must divide the width";
        }
        // At the cache's default scale no 2x picture is attached.
        EXPECT_FALSE(info->Picture().HiDpi()) << "twins are for scaled windows only";
    }
}

TEST(SkinImages, EveryImageHasASharpTwinOnScaledWindows) {
    ImageCache cache(SKIN_IMAGES_DIR);
    cache.SetScale(2);
    for (const Expected& e : ReadList()) {
        SCOPED_TRACE(e.name);
        // ICO files are skipped.
        if (e.name.ends_with(".ico")) {
            continue; // an icon file holds every size itself
        }
        const ImgResInfo* info = Load(cache, e);
        ASSERT_TRUE(info);
        // Controls keep measuring the picture at 1x; every frame has its twin of twice the size.
        EXPECT_EQ(info->frameWidth * info->frames, e.width);
        // Every frame the image holds is checked, so each frame of a GIF needs its own 2x twin.
        for (int f = 0; f < info->image->FrameCount(); ++f) {
            const tessel::Surface* twin = info->image->Frame(f).HiDpi();
            ASSERT_TRUE(twin) << "frame " << f;
            EXPECT_EQ(twin->Width(), 2 * e.width);
            EXPECT_EQ(twin->Height(), 2 * e.height);
        }
    }
}

TEST(SkinImages, NamesAsTheProgramWritesThemFindTheFiles) {
    ImageCache cache(SKIN_IMAGES_DIR);
    for (const char16_t* name :
         {u"\\device_kb.png", u"icon\\icon_layerbutton_n.png", u"icon\\icon_layerbutton_p.png",
          u"icon//icon_record_key_down.png", u"icon//icon_record_key_up.png",
          u"icon//icon_record_mouse_down.png", u"icon//icon_record_mouse_up.png", u"loading\\loading.gif",
          u"logo\\logo_loading.png"}) {
        EXPECT_TRUE(cache.AddImgResInfo(name, 1))
            << std::string(name, name + std::char_traits<char16_t>::length(name));
    }
}

// The four looks of every state set differ from each other, so no state is silently a copy.
TEST(SkinImages, StatesOfOneControlAllLookDifferent) {
    ImageCache cache(SKIN_IMAGES_DIR);
    std::map<std::string, std::vector<const tessel::Surface*>> stems;
    for (const Expected& e : ReadList()) {
        // Only names that end in '_', one of the letters n, h, p or d, then four more characters
        // qualify, e.g. "btn_close_h.png": the size must be at + 6 and the letter must sit right
        // after the last '_'. The part before that '_' is the stem that groups the states.
        const auto at = e.name.rfind('_');
        if (at == std::string::npos || e.name.size() != at + 6 ||
            e.name.find_first_of("nhpd", at + 1) != at + 1) {
            continue;
        }
        // Images that fail to load are left out here; the first test reports them.
        if (const ImgResInfo* info = Load(cache, e)) {
            stems[e.name.substr(0, at)].push_back(&info->Picture());
        }
    }
    ASSERT_FALSE(stems.empty());
    // Pictures of different sizes count as different; otherwise every pixel is compared.
    auto same = [](const tessel::Surface& a, const tessel::Surface& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) {
            return false;
        }
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                if (a.PixelAt(x, y) != b.PixelAt(x, y)) {
                    return false;
                }
            }
        }
        return true;
    };
    for (const auto& [stem, pictures] : stems) {
        for (size_t i = 0; i < pictures.size(); ++i) {
            // j starts past i so each pair is compared once; four states give six pairs.
            for (size_t j = i + 1; j < pictures.size(); ++j) {
                EXPECT_FALSE(same(*pictures[i], *pictures[j])) << stem << ": states " << i << " and " << j;
            }
        }
    }
}

// The window's icon comes from Quillon.ico at every size it holds, sharp and square each.
TEST(SkinImages, TheProgramIconHoldsEverySizeTheWindowGets) {
    std::vector<int> sizes;
    for (const auto& image :
         tessel::Image::LoadIconSizes(std::filesystem::path(SKIN_IMAGES_DIR) / "Quillon.ico")) {
        EXPECT_EQ(image->Width(), image->Height());
        sizes.push_back(image->Width());
    }
    // Both the sizes and their order must match what LoadIconSizes returns.
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
}

} // namespace
