// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/KeyPageIds.h"
#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "platform/LanguageSetting.h"
#include "tests/app/MainWindowTestSupport.h"

#include <cstdlib>
#include <fstream>

namespace {

using namespace mainwindowtest;
using host::DeviceTask;
using host::PageRefresh;

class MainWindowTest : public MainWindowFixture {};

int CountCommand(const device::sim::SimKeyboard& keyboard, uint8_t command) {
    const std::vector<uint8_t> commands = Commands(keyboard);
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

TEST_F(MainWindowTest, WithoutKeyboardTheMusicStartRunsAndTheSynchronisationIsDropped) {
    keyboard.Unplug();
    Build();
    EXPECT_EQ(window->GetWorker().GetQueue().GetSize(), 2u); // tasks 1 and 2, in that order
    RunQueued();
    EXPECT_FALSE(window->IsSynchronised());
    EXPECT_TRUE(keyboard.GetReceivedReports().empty());
    // Task 1 ran: the analyser was set up and the store got its default music layer.
    EXPECT_EQ(window->GetStore().CountMusicLayers(1), 1);
    EXPECT_EQ(window->GetCurrentPage(), host::kPageHome);
}

TEST_F(MainWindowTest, PluggingInSynchronisesOnceWithTheCurrentProfileChosenFirst) {
    keyboard.Unplug();
    Build();
    RecordingPage device;
    window->RegisterPage(host::kPageDevice, &device);
    RunQueued();

    // Profile 2 is current in the file, but the run-time field still says 1. A function that
    // equals the keyboard's default is removed by the reconcile, for the profile the keyboard
    // was last given only (here the current one).
    store::ProfileStore& store = window->GetStore();
    store.AddProfile(u"Profile 1");
    store.AddProfile(u"Profile 2");
    store.SetCurrentProfile(2);
    store.SetDeviceProfile(2);
    const Entry qDefault = EntryOf(device::sim::SimFirmware::DefaultKeyTable(), 20, 0);
    ASSERT_EQ(qDefault[0], 0x10);
    for (int profile : {1, 2}) {
        store::KeyAssignment key = Key(0, 20, 2, qDefault[2]);
        key.profile = profile;
        store.SaveKeyAssignment(key);
    }
    ASSERT_EQ(store.GetCurrentProfileId(), 1);

    keyboard.Plug();
    PumpMessages(); // the arrivals reach the connection on the UI thread and queue task 3
    RunQueued();
    EXPECT_TRUE(window->IsSynchronised());
    EXPECT_EQ(store.GetCurrentProfileId(), 2);
    store::KeyAssignment kept;
    EXPECT_FALSE(store.GetKeyAssignment(2, 0, 20, kept));
    EXPECT_TRUE(store.GetKeyAssignment(1, 0, 20, kept));
    EXPECT_EQ(CountCommand(keyboard, device::CmdReadKeys),
              static_cast<int>(device::BlockChunkCount(device::kKeyTableSize)));

    // The refreshes arrive on the UI thread, in the synchronisation's order.
    PumpMessages();
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"refresh 1", "refresh 2", "refresh 3", "refresh 4", "refresh 5"}));
    for (std::thread::id thread : device.threads) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }

    // Unplugged and plugged again: connected, but not synchronised a second time.
    keyboard.Unplug();
    PumpMessages();
    keyboard.Plug();
    PumpMessages();
    RunQueued();
    EXPECT_TRUE(window->IsConnected());
    EXPECT_EQ(CountCommand(keyboard, device::CmdReadKeys),
              static_cast<int>(device::BlockChunkCount(device::kKeyTableSize)));
}

// Losing the keyboard on each page: the page's leave actions run on the UI thread, then HOME. (What
// the music page does when left is in the light and music pages' tests.)
class KeyboardLoss : public MainWindowFixture, public testing::WithParamInterface<int> {};

TEST_P(KeyboardLoss, LeavesThePageOnTheUiThreadAndShowsHome) {
    Build();
    RunQueued();
    RecordingPage home, shown;
    window->RegisterPage(host::kPageHome, &home);
    window->RegisterPage(GetParam(), &shown);
    window->SwitchPage(GetParam());
    ASSERT_EQ(window->GetCurrentPage(), GetParam());
    PumpMessages(); // the start's refreshes
    shown.calls.clear();
    shown.threads.clear();

    keyboard.Unplug();
    PumpMessages();
    EXPECT_FALSE(window->IsConnected());
    EXPECT_EQ(shown.calls, (std::vector<std::string>{"leave", "hide"}));
    for (std::thread::id thread : shown.threads) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    EXPECT_EQ(home.calls.back(), "enter");
    EXPECT_EQ(window->GetCurrentPage(), host::kPageHome);
    EXPECT_EQ(window->GetWorker().GetCurrentPage(), host::kPageHome);
}

INSTANTIATE_TEST_SUITE_P(Pages, KeyboardLoss,
                         testing::Values(host::kPageMacro, host::kPageMusic, host::kPageDevice));

TEST_F(MainWindowTest, EventReportStartsTheProgramOnceAndAnUnknownIdDoesNothing) {
    Build();
    RunQueued();
    store::ProfileStore& store = window->GetStore();
    const int id = store.AddOtherData(u"true", u"/usr/bin/true", 8);
    store::KeyAssignment key = Key(0, 20, 8, id);
    key.profile = store.GetCurrentProfileId();
    store.SaveKeyAssignment(key);

    keyboard.SendEventReport(0x50, 77); // no key has this function
    keyboard.SendEventReport(0x50, static_cast<uint8_t>(id));
    ASSERT_TRUE(PumpUntil([&] { return !desktop.GetCalls().empty(); }));
    PumpMessages();
    EXPECT_EQ(desktop.GetCalls(), (std::vector<std::string>{"start /usr/bin/true"}));
}

// A start with the session: the window is minimised from the first, the keys that run on the
// computer work all the while without bringing it up, and a second start restores it centred.
TEST_F(MainWindowTest, MinimisedStartRunsTheComputerSideKeysAndRestoresCentred) {
    windowStart = app::DeviceMainDlg::WindowStart::Minimized;
    Build();
    const tessel::HWND hwnd = window->GetSafeHwnd();
    EXPECT_TRUE(tessel::IsIconic(hwnd));
    RunQueued();

    struct Case {
        int type;
        std::u16string description, parameter;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {model::kFunctionProgram, u"true", u"/usr/bin/true", {"start /usr/bin/true"}},
        {model::kFunctionWebsite, u"example.org", u"", {"open https://www.example.org"}},
        {model::kFunctionText,
         u"hello",
         u"",
         {"clipboard hello", "key 17", "key 86", "key 86", "key 17", "clear"}},
    };
    store::ProfileStore& store = window->GetStore();
    std::vector<int> ids;
    for (const Case& c : cases) {
        ids.push_back(store.AddOtherData(c.description, c.parameter, c.type));
        store::KeyAssignment key = Key(0, 20 + c.type, c.type, ids.back());
        key.profile = store.GetCurrentProfileId();
        store.SaveKeyAssignment(key);
    }
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        expected.insert(expected.end(), cases[i].calls.begin(), cases[i].calls.end());
        keyboard.SendEventReport(0x50, static_cast<uint8_t>(ids[i]));
        ASSERT_TRUE(PumpUntil([&] { return desktop.GetCalls().size() >= expected.size(); }));
        EXPECT_EQ(desktop.GetCalls(), expected);
        EXPECT_TRUE(tessel::IsIconic(hwnd));
    }

    window->PostFromAnyThread(host::kMsgRaise);
    PumpMessages();
    EXPECT_FALSE(tessel::IsIconic(hwnd));
    tessel::RECT rect{}, work = tessel::GetWorkArea(hwnd);
    tessel::GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.Width(), app::DeviceMainDlg::kWidth);
    EXPECT_LE(std::abs((rect.left - work.left) - (work.right - rect.right)), 1);
    EXPECT_LE(std::abs((rect.top - work.top) - (work.bottom - rect.bottom)), 1);
}

TEST_F(MainWindowTest, DamagedDatabaseIsToldOnceWithWhereItLies) {
    std::ofstream(folder.Root() / "db" / "kb_data_data_v5.db")
        << "this is not a database, but it is the user's";
    Build();
    PumpMessages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string aside = window->GetStore().GetSetAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(messages[0].find(aside), std::string::npos) << messages[0];

    window.reset();
    messages.clear();
    Build(); // the next start opens the fresh file: nothing to tell
    PumpMessages();
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, LanguageChangeIsStoredAndEveryPageAppliesItsTexts) {
    settingsPath = (folder.Root() / "settings.ini").string();
    model::SetCurrentLanguage(model::kLanguageEnglish);
    Build();
    RecordingPage home, setting;
    window->RegisterPage(host::kPageHome, &home);
    window->RegisterPage(host::kPageSetting, &setting);
    home.calls.clear();

    window->ChangeLanguage(model::kLanguageEnglish); // already current: nothing happens
    PumpMessages();
    EXPECT_TRUE(home.calls.empty());

    window->ChangeLanguage(model::kLanguageFrench);
    PumpMessages();
    EXPECT_EQ(model::GetCurrentLanguage(), model::kLanguageFrench);
    EXPECT_EQ(platform::ReadLanguage(settingsPath), model::kLanguageFrench);
    EXPECT_EQ(home.calls, (std::vector<std::string>{"texts"}));
    EXPECT_EQ(setting.calls, (std::vector<std::string>{"texts"}));
    model::SetCurrentLanguage(model::kLanguageEnglish);
}

TEST_F(MainWindowTest, MissingOnScreenKeyboardIsToldInTheCurrentLanguage) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.Root().c_str(), 1); // nothing installed there
    Build();
    window->OnMessage(host::key_page::kOnScreenKeyboard, tessel::NM_CLICKED, 0, 0);
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], base::ToUtf8(model::GetText(95)));
    EXPECT_TRUE(desktop.GetCalls().empty());
}

TEST_F(MainWindowTest, SecondCopysRequestRestoresAMinimisedWindow) {
    Build();
    tessel::ShowWindow(window->GetSafeHwnd(), tessel::SW_MINIMIZE);
    ASSERT_TRUE(tessel::IsIconic(window->GetSafeHwnd()));
    window->PostFromAnyThread(host::kMsgRaise);
    PumpMessages();
    EXPECT_FALSE(tessel::IsIconic(window->GetSafeHwnd()));
    EXPECT_TRUE(tessel::IsWindowVisible(window->GetSafeHwnd()));
}

} // namespace
