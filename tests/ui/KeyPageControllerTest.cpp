// SPDX-License-Identifier: GPL-3.0-or-later
// The KEY sub-page's logic over plain values: the function editor, the capture boxes, the layers and
// the profile bar, against a real store; the tasks and message boxes it asks for are noted.
#include "ui/KeyPageController.h"

#include "host/KeyPageIds.h"
#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "model/VirtualKeys.h"
#include "store/ProfileStore.h"
#include "tests/host/RecordingHost.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/ui/FakeKeyPage.h"
#include "toolkit/core/MObject.h"
#include "ui/ProfileOperations.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace host::key_page;
using host::DeviceTask;
using keypagetest::FakeKeyPage;

// Each test gets a fresh store in a temporary folder holding the default profiles, a host that
// records what it is asked, and the fake view. The constructor starts the controller and fills the
// profile list and key page before the test body runs. Helpers drive the controller as its window
// would: Click sends NM_CLICKED, ChooseType selects a type by its data and then clicks the list,
// and Capture wraps key events in NM_EDITBEGIN and NM_EDITEND. Results are read from store rows,
// the view's maps, host.tasks and host.boxes. kKeyA and kKeyB are two distinct key codes the tests
// assign functions to.
constexpr int kKeyA = 4;
constexpr int kKeyB = 5;

class KeyPageControllerTest : public testing::Test {
protected:
    // The store must be open and hold profiles before the controller starts. The working profile
    // id is set from the stored current profile, because Row and Store use the working id.
    KeyPageControllerTest() {
        model::SetCurrentLanguage(model::kLanguageEnglish);
        EXPECT_TRUE(store.Open(folder.Folder(), u"kb_data"));
        ui::ProfileOperations::EnsureDefaultProfiles(store);
        store.SetCurrentProfileId(store.GetCurrentProfile());
        controller.Start();
        controller.FillProfileList();
        controller.RefreshKeyPage();
    }
    // The language is global, and one test switches to Chinese, so it is reset for the tests after
    // it.
    ~KeyPageControllerTest() override { model::SetCurrentLanguage(model::kLanguageEnglish); }

    void Click(int id) { controller.OnControlMessage(id, tessel::NM_CLICKED); }
    void ChooseType(int type) {
        // An ASSERT inside a helper only returns from the helper, so a type missing from the list
        // makes the test fail without stopping it.
        ASSERT_TRUE(view.SelectData(kTypeList, type));
        Click(kTypeList);
    }
    /// A key held and let go in a capture box, as the window hands its key events over.
    void Capture(int box, std::initializer_list<int> virtualKeys) {
        // All presses come before all releases, so keys such as {Shift, 'A'} are held together as
        // one combination.
        controller.OnControlMessage(box, tessel::NM_EDITBEGIN);
        for (int key : virtualKeys) {
            controller.OnCaptureKey(key, true);
        }
        for (int key : virtualKeys) {
            controller.OnCaptureKey(key, false);
        }
        controller.OnControlMessage(box, tessel::NM_EDITEND);
    }
    // Returns nullopt when the key has no row, so EXPECT_FALSE(Row(k)) means the key has no stored
    // function.
    std::optional<store::KeyAssignment> Row(int key, int layer = 0) {
        store::KeyAssignment row;
        if (!store.GetKeyAssignment(store.GetCurrentProfileId(), layer, key, row)) {
            return std::nullopt;
        }
        return row;
    }
    void Store(int key, int type, int value, const std::u16string& desc, int layer = 0) {
        store::KeyAssignment row;
        row.profile = store.GetCurrentProfileId();
        row.key_code = key;
        row.fn_layer = layer;
        row.macro_type = type;
        row.macro_value = value;
        row.macro_desc = desc;
        // Stores straight into the store, bypassing the controller, so a test can set up a row the
        // controller must then read.
        ASSERT_GT(store.SaveKeyAssignment(row), 0);
    }
    int OtherDataRows() {
        // Counts rows by querying the database file with the SQLite tool instead of going through
        // the store.
        return std::stoi(RunSqliteTool(folder.DatabasePath(), "select count(*) from t_key_otherdata;\n"));
    }
    std::vector<store::ProfileEntry> Profiles() {
        std::vector<store::ProfileEntry> profiles;
        store.ListProfiles(profiles);
        return profiles;
    }

    TempDataFolder folder;
    store::ProfileStore store;
    hosttest::RecordingHost host{store};
    FakeKeyPage view;
    ui::KeyPageController controller{view, host};
};

// What a save stores for each type the editor offers, what the drawing then shows, and that the
// keyboard is sent its key table.
TEST_F(KeyPageControllerTest, SavingEachTypeStoresItsRowAndMarksTheKey) {
    const struct {
        const char* what;
        int type;
        std::function<void()> fill;
        // A value below 0 skips the value check; the address case uses -1.
        int value;
        std::u16string desc;
        std::u16string label;
    } cases[] = {
        {"disabled", model::kFunctionDisabled, {}, 1, model::GetText(124), u""},
        {"a single key", model::kFunctionKeyboard, [this] { Capture(kSingleBox, {'C'}); },
         model::VirtualKeyToKeyCode('C'), u"C", u"C"},
        {"a mouse button",
         model::kFunctionMouse,
         {},
         model::kMouseChoices[0].value,
         model::GetText(model::kMouseChoices[0].textId),
         u""},
        {"an address", model::kFunctionWebsite, [this] { view.fields[kTextBox] = u"example.org"; }, -1,
         u"example.org", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so each save must send exactly one KeyMap task.
        host.tasks.clear();
        view.drawingKey = kKeyA;
        // A press on the keyboard control selects the key the view reports as drawn, here kKeyA.
        controller.OnControlMessage(kKeyboard, tessel::NM_PRESSED);
        ChooseType(c.type);
        if (c.fill) {
            c.fill();
        }
        Click(kSave);
        const auto row = Row(kKeyA);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->macro_type, c.type);
        if (c.value >= 0) {
            EXPECT_EQ(row->macro_value, c.value);
        }
        EXPECT_EQ(row->macro_desc, c.desc);
        EXPECT_TRUE(view.keyChecked[kKeyA]);
        // The tip pair is a label and a tip. Only the single-key case has a label; every case's
        // tip is its description.
        EXPECT_EQ(view.tips[kKeyA], std::make_pair(c.label, c.desc));
        EXPECT_EQ(host.tasks, std::vector<DeviceTask>{DeviceTask::KeyMap});
    }
}

TEST_F(KeyPageControllerTest, DefaultAndAMacroListWithoutMacrosGiveTheKeyBackItsDefault) {
    for (int type : {model::kFunctionDefault, model::kFunctionMacro}) {
        SCOPED_TRACE(type);
        // A row is stored first, so the save can be seen removing it.
        Store(kKeyA, model::kFunctionDisabled, 1, u"Disable");
        controller.SelectKey(kKeyA);
        ChooseType(type);
        host.tasks.clear();
        Click(kSave);
        // Saving either type deletes the row instead of storing one, and still sends the key
        // table.
        EXPECT_FALSE(Row(kKeyA));
        EXPECT_FALSE(view.keyChecked[kKeyA]);
        EXPECT_EQ(view.tips[kKeyA], std::make_pair(std::u16string(), std::u16string()));
        EXPECT_EQ(host.tasks, std::vector<DeviceTask>{DeviceTask::KeyMap});
    }
}

TEST_F(KeyPageControllerTest, SavingWithoutAKeyIsToldAndChangesNothing) {
    ChooseType(model::kFunctionDisabled);
    Click(kSave);
    EXPECT_EQ(host.boxes,
              std::vector<std::string>{base::ToUtf8(model::GetText(181) + u"|" + model::GetText(180))});
    EXPECT_TRUE(host.tasks.empty());
}

// A capture belongs to the key and the type it was made for: another key shown, or a box entered
// again, leaves nothing to save, so the key keeps what it had.
TEST_F(KeyPageControllerTest, AKeyboardFunctionNeedsACaptureSinceTheBoxWasEntered) {
    Store(kKeyB, model::kFunctionKeyboard, 6, u"C");
    controller.SelectKey(kKeyA);
    ChooseType(model::kFunctionKeyboard);
    // Captured for kKeyA; selecting kKeyB afterwards must drop this capture instead of saving it
    // onto kKeyB.
    Capture(kSingleBox, {'A'});
    EXPECT_EQ(view.fields[kSingleBox], u"A");
    // Capturing switched the input method off for the single box only.
    EXPECT_EQ(view.inputMethodOff, std::set<int>{kSingleBox});
    controller.SelectKey(kKeyB);
    Click(kSave);
    EXPECT_EQ(Row(kKeyB)->macro_value, 6);

    // Entering and leaving the combination box without keys leaves no capture, so the save stores
    // nothing.
    controller.OnControlMessage(kCombinationBox, tessel::NM_EDITBEGIN);
    controller.OnControlMessage(kCombinationBox, tessel::NM_EDITEND);
    Click(kSave);
    EXPECT_EQ(Row(kKeyB)->macro_value, 6);
    EXPECT_TRUE(host.tasks.empty());
}

TEST_F(KeyPageControllerTest, AStoredKeyShowsInTheBoxItsTextBelongsTo) {
    const struct {
        std::u16string desc;
        std::u16string single;
        std::u16string combination;
    } cases[] = {{u"Num +", u"Num +", u""}, {u"Shift + A", u"", u"Shift + A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(base::ToUtf8(c.desc));
        // The value is the same in both cases; only the description decides which box shows the
        // text.
        Store(kKeyB, model::kFunctionKeyboard, 87, c.desc);
        controller.SelectKey(kKeyB);
        EXPECT_EQ(view.SelectedData(kTypeList), model::kFunctionKeyboard);
        EXPECT_EQ(view.fields[kSingleBox], c.single);
        EXPECT_EQ(view.fields[kCombinationBox], c.combination);
    }
}

// What runs is what shows: a program is saved only when the chooser gave it for this key.
TEST_F(KeyPageControllerTest, AProgramIsOnlyWhatTheChooserGaveForThisKey) {
    const std::filesystem::path program = folder.Root() / "tool";
    // Writes the file so the chooser's path exists; the later "missing" path is never created.
    std::ofstream(program) << "#!/bin/sh\n";
    view.programAnswer = base::ToUtf16(program.string());
    controller.SelectKey(kKeyA);
    ChooseType(model::kFunctionProgram);
    // A program path comes only from the chooser, so the text box is not typeable for this type.
    EXPECT_FALSE(view.typing[kTextBox]);
    Click(kBrowse);
    // The box shows only the file name, while the full path is what gets stored.
    EXPECT_EQ(view.fields[kTextBox], u"tool");
    Click(kSave);
    std::u16string desc, param;
    int type = 0;
    // A program row's macro_value is the id of its text row, which holds the full path as its
    // parameter.
    ASSERT_TRUE(store.GetOtherData(Row(kKeyA)->macro_value, desc, param, type));
    EXPECT_EQ(param, base::ToUtf16(program.string()));

    controller.SelectKey(kKeyB);
    ChooseType(model::kFunctionProgram);
    // The chooser's answer for kKeyA does not carry over to kKeyB, so its box starts empty and the
    // save stores nothing.
    EXPECT_EQ(view.fields[kTextBox], u"");
    Click(kSave);
    EXPECT_FALSE(Row(kKeyB));
    view.programAnswer = base::ToUtf16((folder.Root() / "missing").string());
    Click(kBrowse);
    Click(kSave);
    // A path to a file that does not exist is not saved either.
    EXPECT_FALSE(Row(kKeyB));
}

TEST_F(KeyPageControllerTest, AnAddressSavedTwiceMakesTwoTextRows) {
    controller.SelectKey(kKeyA);
    ChooseType(model::kFunctionWebsite);
    // Unlike a program, an address is typed into the box.
    EXPECT_TRUE(view.typing[kTextBox]);
    view.fields[kTextBox] = u"example.org";
    const int before = OtherDataRows();
    Click(kSave);
    Click(kSave);
    // Each save adds a new text row instead of reusing the previous one.
    EXPECT_EQ(OtherDataRows(), before + 2);
}

// The layers show their own functions; the selected key stays selected.
TEST_F(KeyPageControllerTest, TheFnLayerShowsItsOwnFunctionsAndKeepsTheKey) {
    Store(kKeyA, model::kFunctionDisabled, 1, u"Disable", 0);
    // The second row is on layer 1, so it shows only once the Fn layer is chosen.
    Store(kKeyB, model::kFunctionDisabled, 1, u"Disable", 1);
    controller.RefreshKeyPage();
    EXPECT_TRUE(view.tips.count(kKeyA));
    controller.SelectKey(kKeyB);
    Click(kFnLayer);
    EXPECT_TRUE(view.checked[kFnLayer]);
    EXPECT_FALSE(view.checked[kStandardLayer]);
    EXPECT_EQ(store.GetCurrentLayer(), 1);
    // Only the layer 1 row's tip remains, which shows the tips were rebuilt for the new layer.
    EXPECT_EQ(view.tips.size(), 1u);
    EXPECT_TRUE(view.tips.count(kKeyB));
    EXPECT_EQ(controller.GetCurrentKey(), kKeyB);
    // Changing the layer sends nothing to the keyboard.
    EXPECT_TRUE(host.tasks.empty());
}

TEST_F(KeyPageControllerTest, ChoosingAProfileShowsItsKeysAndSendsThem) {
    const int second = view.GetItemData(kProfileList, 1);
    // The row is stored under the second profile, then the working id is set back to the selected
    // profile so that only the list click changes it.
    store.SetCurrentProfileId(second);
    Store(kKeyA, model::kFunctionDisabled, 1, u"Disable");
    store.SetCurrentProfileId(view.SelectedData(kProfileList));
    view.Select(kProfileList, 1);
    Click(kProfileList);
    EXPECT_EQ(store.GetCurrentProfileId(), second);
    // Both the working id and the stored current profile follow the list.
    EXPECT_EQ(store.GetCurrentProfile(), second);
    EXPECT_TRUE(view.tips.count(kKeyA));
    EXPECT_EQ(host.tasks, std::vector<DeviceTask>{DeviceTask::KeyMap});
}

// "Profile <count + 1>", even when a profile of that name exists; the new profile is current.
TEST_F(KeyPageControllerTest, AddingAProfileNamesItAfterTheCountAndMakesItCurrent) {
    // The first profile is renamed to the name the new profile will get, which shows that an
    // existing name does not change the count-based name.
    ASSERT_TRUE(store.RenameProfile(view.GetItemData(kProfileList, 0), u"Profile 4"));
    Click(kAddProfile);
    // Three default profiles plus the new one.
    ASSERT_EQ(view.GetItemCount(kProfileList), 4);
    EXPECT_EQ(view.GetItemText(kProfileList, 3), u"Profile 4");
    EXPECT_EQ(view.GetSelection(kProfileList), 3);
    EXPECT_EQ(store.GetCurrentProfileId(), view.GetItemData(kProfileList, 3));
    EXPECT_EQ(host.tasks, std::vector<DeviceTask>{DeviceTask::KeyMap});
}

TEST_F(KeyPageControllerTest, DeletingKeepsAProfileCurrentAndNeverTheLast) {
    const int second = view.GetItemData(kProfileList, 1);
    view.Select(kProfileList, 0);
    Click(kDeleteProfile); // the first: the new first is current
    EXPECT_EQ(view.GetItemCount(kProfileList), 2);
    EXPECT_EQ(view.GetSelection(kProfileList), 0);
    EXPECT_EQ(store.GetCurrentProfileId(), second);
    EXPECT_EQ(store.GetCurrentProfile(), second);
    view.Select(kProfileList, 1);
    Click(kProfileList);
    Click(kDeleteProfile); // the second: the one before it
    EXPECT_EQ(store.GetCurrentProfileId(), second);
    host.tasks.clear();
    // Deleting the only profile left is refused, and nothing is sent.
    Click(kDeleteProfile); // the last one stays
    EXPECT_EQ(Profiles().size(), 1u);
    EXPECT_EQ(view.GetItemCount(kProfileList), 1);
    EXPECT_TRUE(host.tasks.empty());
}

TEST_F(KeyPageControllerTest, RenamingTakesANonEmptyNameFromTheDialog) {
    view.Select(kProfileList, 1);
    const int id = view.GetItemData(kProfileList, 1);
    // Both a cancelled dialog and an empty name leave the name as it was.
    for (const std::optional<std::u16string>& answer :
         {std::optional<std::u16string>(), std::optional<std::u16string>(u"")}) {
        view.nameAnswer = answer;
        Click(kRenameProfile);
        EXPECT_EQ(view.GetItemText(kProfileList, 1), u"Profile 2");
    }
    view.nameAnswer = u"Games";
    Click(kRenameProfile);
    // The rename dialog's title must be text 130.
    EXPECT_EQ(view.askedTitles.back(), model::GetText(130));
    EXPECT_EQ(view.GetItemText(kProfileList, 1), u"Games");
    EXPECT_EQ(Profiles()[1].name, u"Games");
    EXPECT_EQ(Profiles()[1].id, id);
}

// An export read back is a new profile with the same functions; it is listed, not chosen.
TEST_F(KeyPageControllerTest, ExportAndImportGiveTheSameAssignments) {
    // kKeyA is used here only as the stored value; the row belongs to kKeyB.
    Store(kKeyB, model::kFunctionKeyboard, kKeyA, u"Shift + A");
    const std::filesystem::path out = folder.Root() / "out";
    std::filesystem::create_directories(out);
    view.folderAnswer = base::ToUtf16(out.string());
    Click(kExportProfile);
    // The export must write exactly one file, which is then imported.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);
    view.fileAnswer = base::ToUtf16(std::filesystem::directory_iterator(out)->path().string());
    host.tasks.clear();
    Click(kImportProfile);
    ASSERT_EQ(view.GetItemCount(kProfileList), 4);
    // The selection stays on the first profile, because an import is listed but not chosen.
    EXPECT_EQ(view.GetSelection(kProfileList), 0);
    // The imported profile keeps the name of the profile that was exported.
    EXPECT_EQ(view.GetItemText(kProfileList, 3), u"Profile 1");
    std::vector<store::KeyAssignment> imported;
    store.ListProfileKeyAssignments(view.GetItemData(kProfileList, 3), imported);
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].macro_desc, u"Shift + A");
    // An import sends nothing to the keyboard and shows no box.
    EXPECT_TRUE(host.tasks.empty());
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(KeyPageControllerTest, FailedFilesAreToldAndLeaveNoProfile) {
    const std::filesystem::path bad = folder.Root() / "bad.xml";
    // A truncated document, so the import must fail.
    std::ofstream(bad) << "<profile><profileinfo name=\"x\"/><keyitems><item";
    view.fileAnswer = base::ToUtf16(bad.string());
    Click(kImportProfile);
    EXPECT_EQ(Profiles().size(), 3u);
    EXPECT_EQ(view.GetItemCount(kProfileList), 3);
    // An export to a folder that does not exist must fail.
    view.folderAnswer = u"/proc/no-such-folder";
    Click(kExportProfile);
    // One box for each failure, in the order the failures happened: the import first, then the
    // export.
    EXPECT_EQ(host.boxes,
              (std::vector<std::string>{base::ToUtf8(model::GetText(18) + u"|" + model::GetText(98)),
                                        base::ToUtf8(model::GetText(19) + u"|" + model::GetText(97))}));
}

TEST_F(KeyPageControllerTest, FillingWithTheCurrentProfileGoneEditsTheFirst) {
    // No profile has id 999.
    store.SetCurrentProfileId(999);
    controller.FillProfileList();
    EXPECT_EQ(view.GetSelection(kProfileList), 0);
    EXPECT_EQ(store.GetCurrentProfileId(), view.GetItemData(kProfileList, 0));
    // Refilling selects the first profile without sending the key table.
    EXPECT_TRUE(host.tasks.empty()); // the keyboard gets the key table with the next change
}

// Chinese shows the stored English word in its own language; the lists keep their selections.
TEST_F(KeyPageControllerTest, ALanguageChangeRenamesTheListsAndKeepsTheirSelections) {
    ChooseType(model::kFunctionMultimedia);
    // Index 2 of the second list; its data is compared after the texts change.
    view.Select(kSecondList, 2);
    const int chosen = view.SelectedData(kSecondList);
    model::SetCurrentLanguage(model::kLanguageChinese);
    controller.ApplyTexts();
    // The stored English default name is shown in Chinese.
    EXPECT_EQ(view.GetItemText(kProfileList, 0), u"配置方案 1");
    EXPECT_EQ(view.SelectedData(kTypeList), model::kFunctionMultimedia);
    EXPECT_EQ(view.SelectedData(kSecondList), chosen);
}

} // namespace
