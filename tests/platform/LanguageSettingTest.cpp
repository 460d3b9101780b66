// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LanguageSetting.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class LanguageSettingTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder, named from the process id and the test name, so runs side
        // by side and the parameterised cases never share a file. The remove_all first clears
        // anything a crashed earlier run left behind.
        folder = fs::temp_directory_path() / ("quillon-lang-" + std::to_string(getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The settings file sits inside a "quillon" folder that SetUp does not create. In the
        // Missing case the code under test must therefore create that folder itself when it writes
        // the file back.
        path = (folder / "quillon" / "settings.ini").string();
    }
    void TearDown() override { fs::remove_all(folder); }
    void Store(const std::string& text) {
        // Creates the folder first, then replaces any existing file with exactly the given text.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }

    fs::path folder;
    std::string path;
};

// What start-up settles on for each stored file, and what the file says afterwards.
struct StartCase {
    const char* name;
    const char* stored; // null: no file
    int language;
    const char* lineAfter;
};

// Any value that gives no usable number falls back to 1033: no file, zero, letters, an empty
// value, or the key under another section. A leading number is kept, so "LCID = 2052 chinese"
// settles to 2052. An unknown but valid number such as 1031 is kept as it is.
const StartCase kStartCases[] = {
    {"Missing", nullptr, 1033, "LCID=1033"},
    {"French", "[Settings]\nLCID=1036\n", 1036, "LCID=1036"},
    {"Zero", "[Settings]\nLCID=0\n", 1033, "LCID=1033"},
    {"NotANumber", "[Settings]\nLCID=abc\n", 1033, "LCID=1033"},
    {"Empty", "[Settings]\nLCID=\n", 1033, "LCID=1033"},
    {"LeadingNumber", "[Settings]\nLCID = 2052 chinese\n", 2052, "LCID=2052"},
    {"OtherSection", "[Other]\nLCID=1036\n", 1033, "LCID=1033"},
    {"UnknownLanguage", "[Settings]\nLCID=1031\n", 1031, "LCID=1031"}, // English texts, value kept
};

class LanguageAtStart : public LanguageSettingTest, public testing::WithParamInterface<StartCase> {};

TEST_P(LanguageAtStart, SettlesAndWritesBack) {
    const StartCase& c = GetParam();
    if (c.stored) {
        Store(c.stored);
    }
    // Settling also writes the result back, so the file read afterwards must hold a "[Settings]"
    // line and a plain "LCID=<n>" line. ReadLanguage must then report the same number. For
    // LeadingNumber, for example, the line is rewritten as "LCID=2052".
    EXPECT_EQ(platform::SettleLanguage(path), c.language);
    const std::string after = ReadText(path);
    EXPECT_NE(after.find(std::string("[Settings]\n")), std::string::npos) << after;
    EXPECT_NE(after.find(std::string(c.lineAfter) + "\n"), std::string::npos) << after;
    EXPECT_EQ(platform::ReadLanguage(path), c.language);
}

INSTANTIATE_TEST_SUITE_P(Files, LanguageAtStart, testing::ValuesIn(kStartCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LanguageSettingTest, UnreadableFileGivesChinese) {
    // A folder where the file should be cannot be read, even by root.
    fs::create_directories(path);
    // When the path cannot be read as a file, every call falls back to 2052 rather than 1033, and
    // the write reports failure without touching the folder.
    EXPECT_EQ(platform::ReadLanguage(path), 2052);
    EXPECT_EQ(platform::SettleLanguage(path), 2052);
    EXPECT_FALSE(platform::WriteLanguage(1033, path));
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(LanguageSettingTest, FileThatCannotBeCreatedGivesChinese) {
    std::ofstream((folder / "quillon").string()) << "a file where the folder should be";
    EXPECT_EQ(platform::ReadLanguage(path), 2052);
}

TEST_F(LanguageSettingTest, WriteKeepsOtherLinesAndLeavesNoTemporaryFile) {
    Store("# mine\n[Settings]\nTheme=dark\nLCID=2052\n\n[Window]\nX=5\n");
    ASSERT_TRUE(platform::WriteLanguage(1049, path));
    // Only the value on the LCID line changes. The comment line, the other keys, the blank line
    // and the later section stay byte for byte. A count of one entry in the folder shows that no
    // temporary file is left beside the settings file.
    EXPECT_EQ(ReadText(path), "# mine\n[Settings]\nTheme=dark\nLCID=1049\n\n[Window]\nX=5\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()),
              1);

    Store("[Window]\nX=5\n[Settings]\nTheme=dark\n\n[Other]\n");
    ASSERT_TRUE(platform::WriteLanguage(1054, path));
    // When the section has no LCID line, one is added after its last key and before the blank line
    // that precedes the next section.
    EXPECT_EQ(ReadText(path), "[Window]\nX=5\n[Settings]\nTheme=dark\nLCID=1054\n\n[Other]\n");
}

} // namespace
