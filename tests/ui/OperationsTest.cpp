// SPDX-License-Identifier: GPL-3.0-or-later
// The KEY and SETTING pages' operations without any page: what each writes, which device task it
// queues, and which refreshes reach the window's pages when the change came from outside the window.
#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "store/ProfileStore.h"
#include "tests/host/RecordingHost.h"
#include "tests/store/StoreTestSupport.h"
#include "ui/GameModeOperations.h"
#include "ui/KeyOperations.h"
#include "ui/ProfileOperations.h"

#include <gtest/gtest.h>

namespace {

using host::ChangeOrigin;
using host::DeviceTask;
using host::PageRefresh;

class OperationsTest : public testing::Test {
protected:
    OperationsTest() {
        model::SetCurrentLanguage(model::kLanguageEnglish);
        EXPECT_TRUE(store.Open(folder.Folder(), u"kb_data"));
        EXPECT_TRUE(ui::ProfileOperations::EnsureDefaultProfiles(store));
        store.SetCurrentProfileId(store.GetCurrentProfile());
    }
    std::vector<int> ProfileIds() {
        std::vector<store::ProfileEntry> profiles;
        store.ListProfiles(profiles);
        std::vector<int> ids;
        for (const store::ProfileEntry& profile : profiles) {
            ids.push_back(profile.id);
        }
        return ids;
    }
    store::KeyAssignment Disabled() {
        store::KeyAssignment row;
        row.macro_type = model::kFunctionDisabled;
        row.macro_value = 1;
        row.macro_desc = u"Disable";
        return row;
    }

    TempDataFolder folder;
    store::ProfileStore store;
    hosttest::RecordingHost host{store};
};

// The same change from a page and from outside the window: the same store write and task; only
// the outside one has the window's pages refreshed.
TEST_F(OperationsTest, AnOutsideChangeRefreshesThePagesAPageChangeDoesNot) {
    const std::vector<std::pair<PageRefresh, uintptr_t>> profiles = {{PageRefresh::ProfileList, 0},
                                                                     {PageRefresh::KeyPage, 0}};
    const struct {
        const char* what;
        std::function<bool(ChangeOrigin)> change;
        std::vector<DeviceTask> tasks;
        std::vector<std::pair<PageRefresh, uintptr_t>> refreshes;
    } cases[] = {
        {"switch",
         [&](ChangeOrigin o) { return ui::ProfileOperations(host, o).Switch(ProfileIds()[1]); },
         {DeviceTask::KeyMap},
         profiles},
        {"add",
         [&](ChangeOrigin o) { return ui::ProfileOperations(host, o).Add(u"New") > 0; },
         {DeviceTask::KeyMap},
         profiles},
        {"rename",
         [&](ChangeOrigin o) { return ui::ProfileOperations(host, o).Rename(ProfileIds()[0], u"Games"); },
         {},
         {{PageRefresh::ProfileList, 0}}},
        {"key function",
         [&](ChangeOrigin o) {
             return ui::KeyOperations(host, o).SetKeyFunction(4, Disabled(), u"").has_value();
         },
         {DeviceTask::KeyMap},
         {{PageRefresh::KeyPage, 0}}},
        {"game mode",
         [&](ChangeOrigin o) {
             return ui::GameModeOperations(host, o).Set(ui::GameModeSwitch::AltTab, true);
         },
         {DeviceTask::SettingsBlock},
         {{PageRefresh::GameModeBoxes, 2}}},
    };
    for (const auto& c : cases) {
        for (ChangeOrigin origin : {ChangeOrigin::Page, ChangeOrigin::Outside}) {
            SCOPED_TRACE(std::string(c.what) +
                         (origin == ChangeOrigin::Page ? " from a page" : " from outside"));
            host.tasks.clear();
            host.refreshes.clear();
            EXPECT_TRUE(c.change(origin));
            EXPECT_EQ(host.tasks, c.tasks);
            const std::vector<std::pair<PageRefresh, uintptr_t>> none;
            EXPECT_EQ(host.refreshes, origin == ChangeOrigin::Outside ? c.refreshes : none);
        }
    }
}

TEST_F(OperationsTest, RefusedProfileChangesChangeNothing) {
    ui::ProfileOperations operations(host, ChangeOrigin::Outside);
    const int current = store.GetCurrentProfileId();
    EXPECT_FALSE(operations.Switch(999));
    EXPECT_FALSE(operations.Rename(ProfileIds()[0], u""));
    EXPECT_FALSE(operations.Delete(999));
    std::u16string name;
    EXPECT_EQ(operations.Import(folder.Root() / "missing.xml", name), 0);
    EXPECT_TRUE(operations.Export(ProfileIds()[0], u"P", "/proc/no-such-folder", 1).empty());
    EXPECT_EQ(store.GetCurrentProfileId(), current);
    EXPECT_EQ(ProfileIds().size(), 3u);
    EXPECT_TRUE(host.tasks.empty());
    EXPECT_TRUE(host.refreshes.empty());
}

// A profile always stays current: deleting the current one makes the one before it current (the
// new first for the first); another deletion leaves the current one; the last is never deleted.
TEST_F(OperationsTest, DeletingTheCurrentProfileMakesItsNeighbourCurrent) {
    ui::ProfileOperations operations(host, ChangeOrigin::Page);
    operations.Add(u"Profile 4");
    const std::vector<int> ids = ProfileIds(); // four
    const struct {
        int deleted;
        int expected;
    } cases[] = {
        {ids[2], ids[1]}, // the one before it
        {ids[0], ids[1]}, // the first: the new first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        ASSERT_TRUE(operations.Switch(c.deleted));
        host.tasks.clear();
        EXPECT_TRUE(operations.Delete(c.deleted));
        EXPECT_EQ(store.GetCurrentProfileId(), c.expected);
        EXPECT_EQ(store.GetCurrentProfile(), c.expected);
        EXPECT_EQ(host.tasks, std::vector<DeviceTask>{DeviceTask::KeyMap});
    }
    // Another profile deleted: the current one stays, and the keyboard needs nothing new.
    host.tasks.clear();
    EXPECT_TRUE(operations.Delete(ids[3]));
    EXPECT_EQ(store.GetCurrentProfileId(), ids[1]);
    EXPECT_TRUE(host.tasks.empty());
    // The last one is never deleted.
    EXPECT_FALSE(operations.Delete(ids[1]));
    EXPECT_EQ(ProfileIds(), std::vector<int>{ids[1]});
}

TEST_F(OperationsTest, AKeyFunctionWhoseTextCannotBeStoredIsNotSent) {
    store::ProfileStore closed; // refuses every write
    hosttest::RecordingHost closedHost(closed);
    store::KeyAssignment website;
    website.macro_type = model::kFunctionWebsite;
    website.macro_desc = u"example.org";
    EXPECT_FALSE(ui::KeyOperations(closedHost, ChangeOrigin::Page).SetKeyFunction(4, website, u""));
    EXPECT_TRUE(closedHost.tasks.empty());
    // The game mode is sent whatever the store did: the keyboard then gets what the store holds.
    EXPECT_FALSE(ui::GameModeOperations(closedHost, ChangeOrigin::Page).Set(ui::GameModeSwitch::AltF4, true));
    EXPECT_EQ(closedHost.tasks, std::vector<DeviceTask>{DeviceTask::SettingsBlock});
}

TEST_F(OperationsTest, GameModeBitsAreTheStoredSwitches) {
    ui::GameModeOperations operations(host, ChangeOrigin::Page);
    EXPECT_EQ(ui::GameModeOperations::StoredBits(store), 0u);
    operations.Set(ui::GameModeSwitch::WindowsKeys, true);
    operations.Set(ui::GameModeSwitch::AltF4, true);
    EXPECT_EQ(ui::GameModeOperations::StoredBits(store), 5u);
    operations.Set(ui::GameModeSwitch::WindowsKeys, false);
    EXPECT_EQ(ui::GameModeOperations::StoredBits(store), 4u);
}

TEST_F(OperationsTest, DefaultProfilesOnlyForAnEmptyStore) {
    EXPECT_FALSE(ui::ProfileOperations::EnsureDefaultProfiles(store));
    std::vector<store::ProfileEntry> profiles;
    store.ListProfiles(profiles);
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[2].name, u"Profile 3");
    EXPECT_EQ(store.GetCurrentProfile(), profiles[0].id);
}

} // namespace
