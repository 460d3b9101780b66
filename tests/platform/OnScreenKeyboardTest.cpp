// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OnScreenKeyboard.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(OnScreenKeyboardTest, FirstInstalledKeyboardAlongThePath) {
    const fs::path root = fs::temp_directory_path() / ("quillon-osk-" + std::to_string(getpid()));
    fs::remove_all(root);
    auto install = [&](const char* folder, const char* name, fs::perms perms) {
        // Each keyboard program is written as a shell script into its own folder under the root,
        // with the given permissions. The function returns its full path.
        fs::create_directories(root / folder);
        std::ofstream(root / folder / name) << "#!/bin/sh\n";
        fs::permissions(root / folder / name, perms);
        return (root / folder / name).string();
    };
    const std::string florence = install("a", "florence", fs::perms::owner_all);
    install("b", "onboard", fs::perms::owner_read); // not executable
    const std::string a = (root / "a").string(), b = (root / "b").string();

    // The onboard in b has no execute permission, so it is passed over and the search goes on to
    // florence in a.
    EXPECT_EQ(platform::FindOnScreenKeyboard(b + ":" + a), florence);
    const std::string onboard = install("c", "onboard", fs::perms::owner_all);
    // onboard is preferred wherever it lies; relative and empty entries are skipped.
    EXPECT_EQ(platform::FindOnScreenKeyboard("::c:" + a + ":" + (root / "c").string()), onboard);
    // A search path that holds only a non-executable program, or an empty search path, gives an
    // empty string.
    EXPECT_EQ(platform::FindOnScreenKeyboard(b), "");
    EXPECT_EQ(platform::FindOnScreenKeyboard(""), "");
    fs::remove_all(root);
}

} // namespace
