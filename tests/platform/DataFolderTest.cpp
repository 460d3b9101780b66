// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataFolder.h"

#include "base/Utf.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

using namespace platform;

namespace {

// One parameterised case: a name for the test, the text of a user-dirs.dirs file, and the folder
// expected when $HOME is /home/ann, where "" means no documents folder is found.
struct UserDirsCase {
    const char* name;
    const char* text;
    const char* expected;
};

// The expectations show the parser's rules: a trailing slash is dropped, "$HOME" is replaced only
// as a whole name ("$HOMEWORK" gives nothing), a value must be absolute after replacement, and a
// later line for the same key overrides an earlier one.
const UserDirsCase kUserDirsCases[] = {
    {"HomeRelative", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/ann/Documents"},
    {"Absolute", "XDG_DOCUMENTS_DIR=\"/data/docs/\"", "/data/docs"},
    {"Translated",
     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
     "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
     "/home/ann/Документы"},
    {"EscapedQuote", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", "/home/ann/My \"Docs\""},
    {"SpacesAroundKey", "  XDG_DOCUMENTS_DIR = \"$HOME/D\"", "/home/ann/D"},
    {"LastLineWins", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "/home/ann/B"},
    {"HomeItself", "XDG_DOCUMENTS_DIR=\"$HOME/\"", "/home/ann"},
    {"CommentedOut", "#XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", ""},
    {"RelativeIgnored", "XDG_DOCUMENTS_DIR=\"Documents\"", ""},
    {"OtherVariable", "XDG_DOCUMENTS_DIRX=\"$HOME/x\"\nXDG_MUSIC_DIR=\"$HOME/Music\"", ""},
    {"NotHomeVariable", "XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"", ""},
    {"Unterminated", "XDG_DOCUMENTS_DIR=\"$HOME/x", ""},
    {"Empty", "", ""},
};

class UserDirsParsing : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirsParsing, FindsTheDocumentsFolder) {
    EXPECT_EQ(ParseUserDirsDocuments(GetParam().text, "/home/ann"), GetParam().expected);
}

// The generator turns each case's name into the test name, so a failing case is reported as, for
// example, Cases/UserDirsParsing.LastLineWins.
INSTANTIATE_TEST_SUITE_P(Cases, UserDirsParsing, ::testing::ValuesIn(kUserDirsCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    // Replays the saved entries in the order they were recorded, setting each name back or
    // unsetting it when it had no value.
    ~ScopedEnvironment() {
        for (auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    // A value of nullopt unsets the variable rather than setting it to an empty string.
    void Set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // Each call records the value found just before it, so a name set twice gets two entries.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class FolderTest : public ::testing::Test {
protected:
    // mkdtemp rewrites the XXXXXX in place, so it needs the writable buffer of pattern; HOME then
    // points at the new folder, and the two other variables are unset so each lookup step can be
    // switched on in turn.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-folder-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        m_environment.Set("HOME", m_root.string());
        m_environment.Set("XDG_CONFIG_HOME", std::nullopt);
        m_environment.Set("QUILLON_DOCUMENTS_DIR", std::nullopt);
    }
    // GoogleTest runs TearDown before the fixture's members are destroyed, so the folder is
    // removed before m_environment puts the variables back.
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path m_root;
    ScopedEnvironment m_environment;
};

// Each step adds a higher source: no file gives $HOME/Documents, then
// $HOME/.config/user-dirs.dirs, then the file under $XDG_CONFIG_HOME, then QUILLON_DOCUMENTS_DIR.
TEST_F(FolderTest, DocumentsFolderComesFromOverrideThenUserDirsThenHome) {
    EXPECT_EQ(DocumentsFolder(), base::ToUtf16(m_root.string() + "/Documents"));

    std::filesystem::create_directories(m_root / ".config");
    std::ofstream(m_root / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(DocumentsFolder(), base::ToUtf16(m_root.string() + "/Dokumente"));

    // $XDG_CONFIG_HOME, when set, is where the file is looked for.
    std::filesystem::create_directories(m_root / "cfg");
    std::ofstream(m_root / "cfg" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/文档\"\n";
    // The file under cfg was already written, but it is only looked for once XDG_CONFIG_HOME names
    // that folder.
    m_environment.Set("XDG_CONFIG_HOME", (m_root / "cfg").string());
    EXPECT_EQ(DocumentsFolder(), u"/srv/文档");

    m_environment.Set("QUILLON_DOCUMENTS_DIR", "/tmp/test docs/");
    EXPECT_EQ(DocumentsFolder(), u"/tmp/test docs");
    // The override's trailing slash is dropped, and DataFolder appends its own folder name ending
    // in a separator.
    EXPECT_EQ(DataFolder(), u"/tmp/test docs/Quenby Z9 Driver Files/");

    m_environment.Set("QUILLON_DOCUMENTS_DIR", ""); // empty counts as unset
    EXPECT_EQ(DocumentsFolder(), u"/srv/文档");
}

// CreateFolderPath succeeds when the folder already exists, and fails when a file stands anywhere
// along the path or the path is empty.
TEST_F(FolderTest, CreateFolderPathMakesEveryMissingFolder) {
    const std::u16string data = base::ToUtf16(m_root.string()) + u"/Documents/Quenby Z9 Driver Files/db";
    EXPECT_TRUE(CreateFolderPath(data));
    EXPECT_TRUE(std::filesystem::is_directory(base::ToUtf8(data)));
    EXPECT_TRUE(CreateFolderPath(data));        // already there
    EXPECT_TRUE(CreateFolderPath(data + u"/")); // a trailing separator is fine

    // A file where a folder should be: no folder can exist there.
    std::ofstream(m_root / "file") << "x";
    EXPECT_FALSE(CreateFolderPath(base::ToUtf16((m_root / "file").string())));
    EXPECT_FALSE(CreateFolderPath(base::ToUtf16((m_root / "file" / "sub").string())));
    EXPECT_FALSE(CreateFolderPath(u""));
}

} // namespace
