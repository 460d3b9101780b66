// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Autostart.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AutostartTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("quillon-autostart-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        entry = (folder / "autostart" / "quillon.desktop").string();
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    fs::path folder;
    std::string entry;
};

// Starts the entry the way a session does, through GLib's desktop-entry code, and returns the
// path the started program was run as and its arguments ("$0 $*" of the script), or empty when
// nothing ran.
std::string LaunchedPath(const std::string& entryPath, const fs::path& marker) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entryPath.c_str());
    if (!info) {
        return "(the entry did not parse)";
    }
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    g_object_unref(info);
    if (!launched) {
        std::string message = error ? error->message : "?";
        g_clear_error(&error);
        return "(not launched: " + message + ")";
    }
    // The script runs on its own; wait for it to write its name (a real process, so a real wait).
    for (int i = 0; i < 200 && !fs::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::ifstream file(marker);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The arguments of the entry's Exec line as a launcher reads them: GLib's key-file parser for the
// string value, its shell-quoting parser for the arguments, then "%%" as a literal '%'. A field
// code left in an argument gives a note in its place.
std::vector<std::string> ExecArguments(const std::string& entryPath) {
    GKeyFile* file = g_key_file_new();
    std::vector<std::string> result;
    if (g_key_file_load_from_file(file, entryPath.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        gint argc = 0;
        gchar** argv = nullptr;
        if (exec && g_shell_parse_argv(exec, &argc, &argv, nullptr)) {
            for (gint a = 0; a < argc; ++a) {
                const std::string raw = argv[a];
                std::string argument;
                for (size_t i = 0; i < raw.size(); ++i) {
                    if (raw[i] != '%') {
                        argument += raw[i];
                    } else if (i + 1 < raw.size() && raw[i + 1] == '%') {
                        argument += '%';
                        ++i;
                    } else {
                        argument = "(a field code was left: " + raw + ")";
                        break;
                    }
                }
                result.push_back(argument);
            }
        }
        g_strfreev(argv);
        g_free(exec);
    }
    g_key_file_free(file);
    return result;
}

TEST_F(AutostartTest, AwkwardPathsStartTheExactExecutable) {
    const char* names[] = {"plain", "with space", "quote\"d",    "it's",   "100%",
                           "%f",    "$HOME",      "back\\slash", "tick`s", "all of \" $ \\ ` % ' ; & |"};
    const fs::path marker = folder / "launched";
    setenv("QUILLON_AUTOSTART_MARKER", marker.c_str(), 1);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path program = folder / name / "quillon";
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\nprintf '%s %s' \"$0\" \"$*\" > \"$QUILLON_AUTOSTART_MARKER\"\n";
        fs::permissions(program, fs::perms::owner_all);
        fs::remove(marker);

        ASSERT_TRUE(platform::EnableAutostart(program.string(), entry));
        EXPECT_TRUE(platform::IsAutostartEnabled(entry));
        EXPECT_EQ(ExecArguments(entry), (std::vector<std::string>{program.string(), "--minimized"}));
        // GLib's launcher looks the program up by the Exec argument before it turns "%%" into
        // '%', so it refuses a path with a '%' in it; every other path it starts as it is.
        if (program.string().find('%') == std::string::npos) {
            EXPECT_EQ(LaunchedPath(entry, marker), program.string() + " --minimized");
        }
    }
}

TEST_F(AutostartTest, PathsThatWouldBreakTheEntryAreRefused) {
    for (const char* path :
         {"/opt/a\nX-Injected=true/quillon", "/opt/tab\there", "/opt/bell\x07", "relative/quillon", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::DesktopExecValue(path), "");
        EXPECT_FALSE(platform::EnableAutostart(path, entry));
        EXPECT_FALSE(fs::exists(entry));
    }
}

TEST_F(AutostartTest, UntickRemovesTheEntry) {
    ASSERT_TRUE(platform::EnableAutostart("/usr/bin/quillon", entry));
    EXPECT_TRUE(platform::DisableAutostart(entry));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(platform::IsAutostartEnabled(entry));
    EXPECT_TRUE(platform::DisableAutostart(entry)); // nothing left to remove
}

TEST_F(AutostartTest, ReadOnlyFolderGivesFalse) {
    fs::create_directories(fs::path(entry).parent_path());
    fs::permissions(fs::path(entry).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0) {
        EXPECT_FALSE(platform::EnableAutostart("/usr/bin/quillon", entry));
        EXPECT_FALSE(fs::exists(entry));
        return;
    }
    // Root writes anywhere: try it as an ordinary user in a child process.
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(3);
        }
        _exit(platform::EnableAutostart("/usr/bin/quillon", entry) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the entry was written; 3: could not become another user";
    EXPECT_FALSE(fs::exists(entry));
}

} // namespace
