// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/ImageCache.h"

#include "DrawTestSupport.h"
#include "RenderTestSupport.h"
#include "base/Utf.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/Manager.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace tessel {
namespace {

// Each test gets its own temporary root with an images subfolder for the cache to read from. The
// destructor clears the program resources registered through Manager, so ids added by one test do
// not reach the next.
class ImageCacheTest : public ::testing::Test {
protected:
    ImageCacheTest() : m_images(m_root.Path() / "images"), m_cache(m_images) {}
    ~ImageCacheTest() override { Manager::ClearResources(); }

    std::filesystem::path WriteImage(const std::string& name, int w, int h, Argb color = 0xFF336699) {
        return m_root.WritePng("images/" + name, w, h, color);
    }

    // Declaration order matters here. m_images is built from m_root and then handed to m_cache,
    // and members are initialised in declaration order.
    test::TempFolder m_root;
    std::filesystem::path m_images;
    ImageCache m_cache;
};

// The first request fixes the frame width: 40 px over 1 frame gives 40.
TEST_F(ImageCacheTest, FirstFrameCountFixesTheFrameWidth) {
    WriteImage("strip.png", 40, 10);
    const ImgResInfo* first = m_cache.AddImgResInfo(u"strip.png", 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frameWidth, 40);
    EXPECT_EQ(first->height, 10);
    EXPECT_EQ(first->fileName, u"strip.png");

    // A later request asking for 4 frames returns the same entry unchanged, with frames still 1
    // and a width of 40 rather than 10.
    const ImgResInfo* again = m_cache.AddImgResInfo(u"strip.png", 4);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->frameWidth, 40);
    EXPECT_EQ(again->frames, 1);
}

TEST_F(ImageCacheTest, FrameCountsBelowOneCountAsOne) {
    WriteImage("zero.png", 30, 10);
    WriteImage("negative.png", 30, 10);
    WriteImage("three.png", 31, 10);
    // A count of 0 or -2 is treated as one frame, so 30 px stays 30. A 31 px strip over 3 frames
    // gives 10, because the division rounds down.
    for (auto [name, frames, width] :
         {std::tuple{u"zero.png", 0, 30}, {u"negative.png", -2, 30}, {u"three.png", 3, 10}}) {
        const ImgResInfo* info = m_cache.AddImgResInfo(name, frames);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->frameWidth, width);
        EXPECT_GE(info->frames, 1);
    }
}

// Neither a missing file nor an undecodable file is remembered as a failure. Each later call tries
// again, and once a real 12x6 PNG exists, 2 frames give a width of 6.
TEST_F(ImageCacheTest, FailedLoadIsTriedAgain) {
    EXPECT_FALSE(m_cache.AddImgResInfo(u"late.png", 1));
    std::filesystem::create_directories(m_images);
    std::ofstream(m_images / "late.png") << "not a picture";
    EXPECT_FALSE(m_cache.AddImgResInfo(u"late.png", 1));
    WriteImage("late.png", 12, 6);
    const ImgResInfo* info = m_cache.AddImgResInfo(u"late.png", 2);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frameWidth, 6);
}

// secret.png sits beside the images folder rather than in it. So any name that loads it would
// prove that resolution had left the folder.
TEST_F(ImageCacheTest, NamesStayInsideTheImagesFolder) {
    WriteImage("sub/icon.png", 4, 4);
    WriteImage("top.png", 4, 4);
    m_root.WritePng("secret.png", 4, 4);
    const std::u16string absolute = base::ToUtf16((m_root.Path() / "secret.png").string());
    struct Case {
        std::u16string name;
        bool loads;
    } cases[] = {
        {u"sub/icon.png", true},
        {u"sub\\icon.png", true}, // Windows-style separators name the same file
        {u"sub/./icon.png", true},
        {u"\\top.png", true}, // a leading separator still means the images folder
        {u"/top.png", true},
        {u"sub//icon.png", true}, // repeated separators count once
        {u"\\\\sub\\/icon.png", true},
        {u"../secret.png", false},
        {u"sub\\..\\..\\secret.png", false},
        {u"sub/../sub/icon.png", false}, // any ".." part is refused, even one that comes back
        {u"//..//secret.png", false},
        {absolute, false}, // an absolute path is taken as a name inside the folder, where it is not
        {u"", false},
        {u"\\", false},
        {u"/./", false},
    };
    // A name that reduces to nothing, such as "", "\\" or "/./", names no file and must give null.
    for (const auto& c : cases) {
        EXPECT_EQ(m_cache.AddImgResInfo(c.name, 1) != nullptr, c.loads) << base::ToUtf8(c.name);
    }
}

// Three spellings of the same path return one pointer, so entries are keyed by the normalised path
// and not by the text as given.
TEST_F(ImageCacheTest, EverySpellingOfOneFileSharesOneEntry) {
    WriteImage("icon/a.png", 4, 4);
    const ImgResInfo* first = m_cache.AddImgResInfo(u"icon\\a.png", 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(m_cache.AddImgResInfo(u"icon//a.png", 1), first);
    EXPECT_EQ(m_cache.AddImgResInfo(u"/icon/a.png", 1), first);
}

// A twin is the same name with @2x before the extension. It is used only when it is exactly twice
// the size, so b's 15x8 twin is ignored.
TEST_F(ImageCacheTest, TwinIsAttachedOnScaledWindowsOnly) {
    WriteImage("a.png", 8, 4, 0xFF112233);
    WriteImage("a@2x.png", 16, 8, 0xFF445566);
    WriteImage("b.png", 8, 4);
    WriteImage("b@2x.png", 15, 8); // not twice the size: left out
    WriteImage("icon/c.png", 6, 3);
    WriteImage("icon/c@2x.png", 12, 6);

    // At scale 1 nothing is attached; rising to 2 attaches the twins to the cached pictures in
    // place, so the pointers controls hold stay valid.
    const ImgResInfo* a = m_cache.AddImgResInfo(u"a.png", 2);
    ASSERT_TRUE(a);
    // The surface address is kept so the test can show that SetScale attaches the twin to the
    // existing surface rather than replacing it.
    const Surface* picture = &a->Picture();
    EXPECT_FALSE(picture->HiDpi());
    // Rising to scale 2 attaches twins to entries already cached; the request on the next line
    // finds a again instead of loading it anew.
    m_cache.SetScale(2);
    EXPECT_EQ(m_cache.AddImgResInfo(u"a.png", 2), a);
    EXPECT_EQ(&a->Picture(), picture);
    ASSERT_TRUE(picture->HiDpi());
    EXPECT_EQ(test::ColorAt(*picture->HiDpi(), 0, 0), 0xFF445566u);
    // Sizes and frames stay those of the picture itself.
    EXPECT_EQ((IntSize{a->frameWidth, a->height}), (IntSize{4, 4}));

    // Loaded at scale 2: at once, also through a name with separators of either kind.
    const ImgResInfo* c = m_cache.AddImgResInfo(u"\\icon\\c.png", 1);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->Picture().HiDpi());
    // b has a twin file of the wrong size, so it stays without a twin. Its frame width is its own
    // 8 px over 1 frame.
    const ImgResInfo* b = m_cache.AddImgResInfo(u"b.png", 1);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->Picture().HiDpi());
    EXPECT_EQ(b->frameWidth, 8);
}

TEST(ImageCache, TwinFileLiesBesideItsImage) {
    EXPECT_EQ(ImageCache::HiDpiPath("/i/icon/a.png"), std::filesystem::path("/i/icon/a@2x.png"));
    EXPECT_EQ(ImageCache::HiDpiPath("/i/loading.gif"), std::filesystem::path("/i/loading@2x.gif"));
    EXPECT_EQ(ImageCache::HiDpiPath("/i/x.y.png"), std::filesystem::path("/i/x.y@2x.png"));
}

// The cache does not look at the file again after the first load. The rewritten 20 px picture is
// seen only after ClearImgResInfo.
TEST_F(ImageCacheTest, ClearingReleasesEverythingSoTheNextRequestDecodesAgain) {
    WriteImage("a.png", 10, 10);
    ASSERT_EQ(m_cache.AddImgResInfo(u"a.png", 1)->frameWidth, 10);
    WriteImage("a.png", 20, 10);
    EXPECT_EQ(m_cache.AddImgResInfo(u"a.png", 1)->frameWidth, 10); // still the cached one
    m_cache.ClearImgResInfo();
    EXPECT_EQ(m_cache.AddImgResInfo(u"a.png", 1)->frameWidth, 20);
}

// The last argument false selects the library's own resources. The vertical strip, 12x72 over 3
// frames, gives a frame width of 4.
TEST_F(ImageCacheTest, LibraryScrollStripsHaveTheirSizes) {
    const ImgResInfo* horizontal = m_cache.AddImgResInfo(101, u"PNG", 1, false);
    const ImgResInfo* vertical = m_cache.AddImgResInfo(102, u"PNG", 3, false);
    ASSERT_TRUE(horizontal);
    ASSERT_TRUE(vertical);
    EXPECT_EQ(horizontal->resourceId, 101);
    EXPECT_EQ((IntSize{horizontal->frameWidth, horizontal->height}), (IntSize{22, 20}));
    EXPECT_EQ((IntSize{vertical->image->Width(), vertical->height}), (IntSize{12, 72}));
    EXPECT_EQ(vertical->frameWidth, 4);

    // The vertical strip's columns: a faint track, then two opaque thumbs, the hovered one lighter.
    const Surface& v = vertical->Picture();
    // At row 36, columns 1, 5 and 9 each fall one pixel into frames 0, 1 and 2 of the 4 px wide
    // frames.
    EXPECT_LT(AlphaOf(test::ColorAt(v, 1, 36)), 0x80);
    EXPECT_EQ(AlphaOf(test::ColorAt(v, 5, 36)), 0xFF);
    EXPECT_EQ(AlphaOf(test::ColorAt(v, 9, 36)), 0xFF);
    EXPECT_GT(RedOf(test::ColorAt(v, 5, 36)), RedOf(test::ColorAt(v, 9, 36)));
    // The horizontal strip's rows 1 to 3 are opaque thumbs.
    const Surface& h = horizontal->Picture();
    // Rows 1 to 3 give y = 7, 12 and 17, near the middle of each 5 px band; x = 11 is the centre
    // of the 22 px width.
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(AlphaOf(test::ColorAt(h, 11, row * 5 + 2)), 0xFF) << row;
    }

    // Id 103 is no library resource, and 106 is registered as a face, so neither yields a picture.
    EXPECT_FALSE(m_cache.AddImgResInfo(103, u"PNG", 1, false));
    EXPECT_FALSE(m_cache.AddImgResInfo(106, u"TTF", 1, false)); // a face, not a picture
}

// Program resources are found only when the last argument is true. The type is matched regardless
// of case: "png" was registered and "Png" finds it. 16 px over 2 frames gives 8.
TEST_F(ImageCacheTest, ProgramResourcesAreRegisteredByIdAndType) {
    const auto file = m_root.WritePng("res.png", 16, 8);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    Manager::AddResource(500, u"png", bytes);
    Manager::AddResource(501, u"PNG", {'x', 'y'});

    EXPECT_FALSE(m_cache.AddImgResInfo(500, u"PNG", 2, false)); // not a resource of the library
    EXPECT_FALSE(m_cache.AddImgResInfo(500, u"JPG", 2, true));  // nor of that type
    const ImgResInfo* info = m_cache.AddImgResInfo(500, u"Png", 2, true);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frameWidth, 8);
    EXPECT_EQ(info->resourceId, 500);
    EXPECT_FALSE(m_cache.AddImgResInfo(501, u"PNG", 1, true)); // undecodable bytes
    // The program lookup does not fall back to the library, so library id 101 is not found through
    // it.
    EXPECT_FALSE(m_cache.AddImgResInfo(101, u"PNG", 1, true)); // the library's ids are its own
    EXPECT_TRUE(MRender::LoadImageFromIDResource(500, u"PNG", ResourceModule::Program));
}

// Four threads request the same name at once, and each must get the single entry, with none of
// them creating a second.
TEST_F(ImageCacheTest, ThreadsAskingForOneImageShareOneEntry) {
    WriteImage("shared.png", 10, 10);
    std::vector<const ImgResInfo*> seen(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = m_cache.AddImgResInfo(u"shared.png", 1); });
    }
    for (auto& t : threads) {
        t.join();
    }
    ASSERT_TRUE(seen[0]);
    for (const auto* s : seen) {
        EXPECT_EQ(s, seen[0]);
    }
}

TEST(ImageCache, ImagesFolderIsInTheProgramDataFolder) {
    EXPECT_EQ(ImageCache::ImagesFolder().filename(), "images");
    // ResolveImagePath turns backslashes into separators and drops a leading separator, so the
    // name always stays under the folder given.
    EXPECT_EQ(ImageCache::ResolveImagePath("/data/images", u"a\\b.png"),
              std::filesystem::path("/data/images/a/b.png"));
    EXPECT_EQ(ImageCache::ResolveImagePath("/data/images", u"\\device_kb.png"),
              std::filesystem::path("/data/images/device_kb.png"));
}

} // namespace
} // namespace tessel
