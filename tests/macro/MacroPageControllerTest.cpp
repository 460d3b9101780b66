// SPDX-License-Identifier: GPL-3.0-or-later
// The MACRO page's logic over plain values: the macro list, the step list shown from the editor,
// recording from an injected key source, the step settings and the files; against a real store,
// with the tasks and message boxes it asks for noted.
#include "macro/MacroPageController.h"

#include "host/MacroPageIds.h"
#include "macro/MacroSteps.h"
#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"
#include "tests/host/RecordingHost.h"
#include "tests/macro/FakeMacroPage.h"
#include "tests/store/StoreTestSupport.h"
#include "toolkit/core/MObject.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace host::macro_page;
using host::DeviceTask;
using macro::RecordedStep;
using macropagetest::FakeMacroPage;

class MacroPageControllerTest : public testing::Test {
protected:
    MacroPageControllerTest() {
        model::SetCurrentLanguage(model::kLanguageEnglish);
        EXPECT_TRUE(store.Open(folder.Folder(), u"kb"));
        store.InsertConfigDefaults();
        EXPECT_GT(store.AddProfile(u"P"), 0);
        store.SetCurrentProfile(1);
        controller.Start();
        controller.RefreshMacroList();
    }

    void Click(int id, intptr_t wParam = 0) { controller.OnControlMessage(id, tessel::NM_CLICKED, wParam); }
    /// A key of the source a recording or the Key field takes keys from, 20 ms after the last.
    void Key(const macro::MacroPageView::KeyHandler& source, int virtualKey, bool down) {
        ASSERT_TRUE(source);
        clock.Advance(20);
        source(macro::RecorderKey{virtualKey, 0, down ? 0 : macro::kKeyFlagUp, down});
    }
    void Tap(int virtualKey) {
        Key(view.recordingKeys, virtualKey, true);
        Key(view.recordingKeys, virtualKey, false);
    }
    int AddMacroWithSteps(const std::u16string& name, int count) {
        const int id = store.AddEmptyMacro(name);
        std::vector<RecordedStep> steps;
        for (int i = 0; i < count; ++i) {
            steps.push_back(RecordedStep{u"A", i % 2 ? macro::kStepKeyUp : macro::kStepKeyDown, 'A', 10});
        }
        EXPECT_EQ(macro::SaveMacroSteps(store, id, steps), macro::SaveOutcome::Saved);
        return id;
    }
    std::vector<store::MacroStep> Stored(int macroId) {
        std::vector<store::MacroStep> steps;
        store.ListMacroSteps(macroId, steps);
        return steps;
    }
    /// The step list, the editor and the store hold the same steps.
    void ExpectShownIsStored(int macroId) {
        const std::vector<store::MacroStep> stored = Stored(macroId);
        const std::vector<RecordedStep>& edited = controller.GetEditor().GetSteps();
        ASSERT_EQ(view.steps.size(), stored.size());
        ASSERT_EQ(edited.size(), stored.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(
                std::tie(view.steps[i].desc, view.steps[i].type, view.steps[i].value, view.steps[i].delay),
                std::tie(stored[i].desc, stored[i].type, stored[i].value, stored[i].delay_time));
            EXPECT_EQ(std::tie(edited[i].desc, edited[i].type, edited[i].value, edited[i].delay),
                      std::tie(stored[i].desc, stored[i].type, stored[i].value, stored[i].delay_time));
        }
    }
    static std::string Box(int caption, int text) {
        return base::ToUtf8(model::GetText(caption) + u"|" + model::GetText(text));
    }

    TempDataFolder folder;
    base::ManualClock clock{100000};
    store::ProfileStore store;
    hosttest::RecordingHost host{store};
    FakeMacroPage view;
    macro::MacroPageController controller{view, host, clock};
};

TEST_F(MacroPageControllerTest, TheStepControlsNeedASelectedMacro) {
    EXPECT_FALSE(view.IsEnabled(kRecord));
    EXPECT_FALSE(view.IsEnabled(kStepList));
    Click(kRecord);
    EXPECT_FALSE(controller.IsRecording());
    Click(kAddMacro);
    EXPECT_TRUE(view.IsEnabled(kRecord));
    EXPECT_TRUE(view.IsEnabled(kInsertStep));
    EXPECT_TRUE(host.tasks.empty()); // an empty macro is nothing the keyboard must hold
}

// Keys go to the recorder alone; Stop stores them, with the releases of keys still held, and sends
// the macros. While it runs only Stop can be used.
TEST_F(MacroPageControllerTest, ARecordingIsShownAsItGoesAndStoredOnStop) {
    Click(kAddMacro);
    const int id = view.GetMacroId(0);
    Click(kRecord);
    ASSERT_TRUE(controller.IsRecording());
    EXPECT_EQ(view.titles[kRecord], model::GetText(206));
    EXPECT_FALSE(view.IsEnabled(kMacroList));
    EXPECT_FALSE(view.IsEnabled(kAddMacro));
    EXPECT_FALSE(view.IsShown(kRecordHint));
    Tap('A');
    Key(view.recordingKeys, 0xA0, true); // left Shift held at the stop
    EXPECT_EQ(view.steps.size(), 3u);
    EXPECT_EQ(view.steps[0].delay, 20); // known once the next key came
    Click(kRecord);
    EXPECT_FALSE(controller.IsRecording());
    EXPECT_FALSE(view.recordingKeys);
    EXPECT_EQ(view.titles[kRecord], model::GetText(205));
    EXPECT_TRUE(view.IsEnabled(kMacroList));
    ASSERT_EQ(view.steps.size(), 4u);
    EXPECT_EQ(view.steps[3].type, macro::kStepKeyUp);
    ExpectShownIsStored(id);
    EXPECT_EQ(host.tasks, std::vector<DeviceTask>{DeviceTask::Macros});
}

// Every way a recording ends stores what was recorded.
TEST_F(MacroPageControllerTest, EveryStopPathSavesTheSteps) {
    const struct {
        const char* what;
        std::function<void()> stop;
    } paths[] = {
        {"the page is left", [this] { controller.OnLeave(); }},
        {"the window is hidden", [this] { controller.OnWindowHidden(); }},
        {"another program takes the keyboard", [this] { view.grabLost(); }},
        {"a synchronisation", [this] { controller.OnPageRefresh(host::PageRefresh::MacroList); }},
    };
    Click(kAddMacro);
    const int id = view.GetMacroId(0);
    for (const auto& way : paths) {
        SCOPED_TRACE(way.what);
        Click(kRecord);
        ASSERT_TRUE(controller.IsRecording());
        Key(view.recordingKeys, 'A', true);
        way.stop();
        EXPECT_FALSE(controller.IsRecording());
        EXPECT_FALSE(view.recordingKeys);
        ASSERT_EQ(Stored(id).size(), 2u);
        EXPECT_EQ(Stored(id)[1].type, macro::kStepKeyUp);
        EXPECT_EQ(view.steps.size(), 2u);
    }
}

TEST_F(MacroPageControllerTest, RecordingInTheActiveWindowOnlySaysSo) {
    Click(kAddMacro);
    view.scope = macro::MacroKeyCapture::Scope::ActiveWindow;
    Click(kRecord);
    EXPECT_EQ(controller.GetRecordingScope(), macro::MacroKeyCapture::Scope::ActiveWindow);
    EXPECT_TRUE(view.IsShown(kRecordHint));
    EXPECT_EQ(view.titles[kRecordHint], model::GetText(290));
    Click(kRecord);
    EXPECT_FALSE(view.IsShown(kRecordHint));
}

TEST_F(MacroPageControllerTest, TooLittleSpaceIsToldAndNothingStarts) {
    AddMacroWithSteps(u"big", 995);
    store.AddEmptyMacro(u"small");
    controller.RefreshMacroList();
    controller.OnControlMessage(kMacroList, tessel::NM_PRESSED, 1);
    Click(kRecord);
    EXPECT_FALSE(controller.IsRecording());
    EXPECT_FALSE(view.recordingKeys);
    EXPECT_EQ(host.boxes, std::vector<std::string>{Box(231, 232)});
}

// With 990 steps stored elsewhere the recording stops by itself within the limit, and a key still
// held gets its release.
TEST_F(MacroPageControllerTest, ARecordingStopsAtTheLimitAndReleasesHeldKeys) {
    AddMacroWithSteps(u"big", 990);
    const int id = store.AddEmptyMacro(u"small");
    controller.RefreshMacroList();
    controller.OnControlMessage(kMacroList, tessel::NM_PRESSED, 1);
    Click(kRecord);
    Key(view.recordingKeys, 0xA0, true); // left Shift held
    for (int key = 'A'; controller.IsRecording() && key < 'K'; ++key) {
        Key(view.recordingKeys, key, true);
        if (controller.IsRecording()) {
            Key(view.recordingKeys, key, false);
        }
    }
    EXPECT_FALSE(controller.IsRecording());
    EXPECT_LE(store.CountAllMacroSteps(), 1000);
    const std::vector<store::MacroStep> steps = Stored(id);
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(std::tie(steps[8].value, steps[8].type), std::make_tuple(0xA0, int(macro::kStepKeyUp)));
    // D pressed as the ninth step fills the space with the releases of Shift and D.
    EXPECT_EQ(std::tie(steps[9].value, steps[9].type), std::make_tuple(int('D'), int(macro::kStepKeyUp)));
    ExpectShownIsStored(id);
}

TEST_F(MacroPageControllerTest, NewMacrosTakeTheSmallestUnusedNumberAndRenameNeedsAName) {
    for (int i = 0; i < 3; ++i) {
        Click(kAddMacro);
    }
    view.SelectMacro(1);
    controller.OnMenuCommand(kMenuDelete);
    Click(kAddMacro);
    EXPECT_EQ(view.GetMacroName(2), u"Macro 1");
    EXPECT_EQ(view.GetSelectedMacro(), 2);
    for (const std::optional<std::u16string>& answer :
         {std::optional<std::u16string>(), std::optional<std::u16string>(u"")}) {
        view.nameAnswer = answer;
        controller.OnMenuCommand(kMenuRename);
        EXPECT_EQ(view.GetMacroName(2), u"Macro 1");
    }
    view.nameAnswer = u"Mail";
    controller.OnMenuCommand(kMenuRename);
    EXPECT_EQ(view.GetMacroName(2), u"Mail");
    store::Macro stored;
    ASSERT_TRUE(store.GetMacro(view.GetMacroId(2), stored));
    EXPECT_EQ(stored.name, u"Mail");
}

// The list's menu opens on a macro only; choosing another macro shows its steps.
TEST_F(MacroPageControllerTest, TheMacroListShowsTheChosenMacroAndItsMenu) {
    AddMacroWithSteps(u"first", 2);
    const int second = AddMacroWithSteps(u"second", 4);
    controller.RefreshMacroList();
    controller.OnControlMessage(kMacroList, tessel::NM_SELECTED, 1);
    EXPECT_EQ(view.GetSelectedMacro(), 1);
    EXPECT_EQ(view.menus, 1);
    ExpectShownIsStored(second);
    controller.OnControlMessage(kMacroList, tessel::NM_PRESSED, 7); // past the list: stays
    EXPECT_EQ(view.GetSelectedMacro(), 1);
}

// Deleting the first of two shows the second's steps and sends the macros, then the key table;
// the next change of the steps is stored over the shown macro's real steps.
TEST_F(MacroPageControllerTest, DeletingAMacroShowsTheNextAndRewritesTheKeys) {
    const int first = AddMacroWithSteps(u"first", 2);
    const int second = AddMacroWithSteps(u"second", 4);
    controller.RefreshMacroList();
    host.tasks.clear();
    controller.OnMenuCommand(kMenuDelete);
    store::Macro gone;
    EXPECT_FALSE(store.GetMacro(first, gone));
    ASSERT_EQ(view.GetMacroCount(), 1);
    EXPECT_EQ(view.GetSelectedMacro(), 0);
    EXPECT_EQ(host.tasks, (std::vector<DeviceTask>{DeviceTask::Macros, DeviceTask::KeyMap}));
    view.SelectStep(3);
    Click(kDeleteStep);
    EXPECT_EQ(Stored(second).size(), 3u);

    controller.OnMenuCommand(kMenuDelete); // the last one: nothing shown, nothing to record into
    EXPECT_EQ(view.GetMacroCount(), 0);
    EXPECT_TRUE(view.steps.empty());
    EXPECT_FALSE(view.IsEnabled(kRecord));
}

// Changes of the step list, one after another: the list shows the editor's steps, which the store
// holds, and the selection follows the step it was on.
TEST_F(MacroPageControllerTest, TheStepListShowsWhatIsStored) {
    const int id = AddMacroWithSteps(u"m", 4);
    controller.RefreshMacroList();
    controller.OnControlMessage(kKeyField, tessel::NM_EDITBEGIN, 0);
    Key(view.keyFieldKeys, 'Q', true);
    Key(view.keyFieldKeys, 'Q', false);
    controller.OnControlMessage(kKeyField, tessel::NM_EDITEND, 0);
    EXPECT_EQ(view.fields[kKeyField], u"Q");
    view.fields[kDelayField] = u"50";
    view.editStep = [](RecordedStep& step) {
        step.desc = u"B";
        step.value = 'B';
        step.type = macro::kStepKeyDown;
    };
    const struct {
        const char* what;
        std::function<void()> change;
        int selected;
    } changes[] = {
        {"insert after the second",
         [&] {
             view.SelectStep(1);
             Click(kInsertStep);
         },
         1},
        {"insert at the end",
         [&] {
             view.SelectStep(-1);
             Click(kInsertStep);
         },
         -1},
        {"delete the third",
         [&] {
             view.SelectStep(2);
             Click(kDeleteStep);
         },
         1},
        {"edit the first",
         [&] {
             view.SelectStep(0);
             controller.OnControlMessage(kStepList, tessel::NM_DBLCLICK, 0);
         },
         0},
        {"clear", [&] { Click(kClearSteps); }, -1},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        ExpectShownIsStored(id);
        EXPECT_EQ(view.selectedStep, c.selected);
    }
}

// The Key field names the last key typed; Insert puts its press and release after the selected step
// with the delay typed; without a key nothing, and past the space of all macros a message.
TEST_F(MacroPageControllerTest, InsertTakesTheCapturedKeyAndTheDelay) {
    const int id = AddMacroWithSteps(u"m", 4);
    controller.RefreshMacroList();
    Click(kInsertStep);
    EXPECT_EQ(Stored(id).size(), 4u);
    controller.OnControlMessage(kKeyField, tessel::NM_EDITBEGIN, 0);
    Key(view.keyFieldKeys, 'A', true);
    Key(view.keyFieldKeys, 0xA3, true); // right Ctrl: presses and releases alike, the last one wins
    Key(view.keyFieldKeys, 0xA3, false);
    Key(view.keyFieldKeys, 'A', false);
    controller.OnControlMessage(kKeyField, tessel::NM_EDITEND, 0);
    EXPECT_FALSE(view.keyFieldKeys);
    EXPECT_EQ(controller.GetCapturedKey().code, 'A');
    view.fields[kDelayField] = u"50";
    view.SelectStep(3);
    host.tasks.clear();
    Click(kInsertStep);
    const std::vector<store::MacroStep> steps = Stored(id);
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(std::tie(steps[4].type, steps[4].value, steps[4].delay_time),
              std::make_tuple(int(macro::kStepKeyDown), int('A'), 50));
    EXPECT_EQ(std::tie(steps[5].type, steps[5].delay_time), std::make_tuple(int(macro::kStepKeyUp), 50));
    EXPECT_EQ(host.tasks, std::vector<DeviceTask>{DeviceTask::Macros});

    AddMacroWithSteps(u"big", 993);
    Click(kInsertStep);
    EXPECT_EQ(Stored(id).size(), 6u);
    EXPECT_EQ(host.boxes, std::vector<std::string>{Box(231, 232)});
}

TEST_F(MacroPageControllerTest, EditingKeepsAReleaseAReleaseAndSavesMouseDelays) {
    const int id = store.AddEmptyMacro(u"m");
    macro::SaveMacroSteps(store, id,
                          {{u"A", 2, 'A', 10}, {u"A", 3, 'A', 10}, {u"Left", 4, 1, 10}, {u"Left", 5, 1, 0}});
    controller.RefreshMacroList();
    view.editStep = [](RecordedStep& step) {
        step.desc = u"B";
        step.value = 'B';
        step.type = 2; // what capturing a key in the dialog makes of any step
        step.delay = 99999;
    };
    for (int index : {1, 2}) {
        view.SelectStep(index);
        controller.OnControlMessage(kStepList, tessel::NM_DBLCLICK, index);
    }
    const std::vector<store::MacroStep> steps = Stored(id);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(std::tie(steps[1].desc, steps[1].type, steps[1].value, steps[1].delay_time),
              std::make_tuple(std::u16string(u"B"), 3, int('B'), 31000));
    EXPECT_EQ(std::tie(steps[2].desc, steps[2].type, steps[2].value, steps[2].delay_time),
              std::make_tuple(std::u16string(u"Left"), 4, 1, 31000));
    ExpectShownIsStored(id);
}

TEST_F(MacroPageControllerTest, EnteringThePageCountsTheKeysOfEachMacro) {
    const int a = store.AddEmptyMacro(u"a");
    const int b = store.AddEmptyMacro(u"b");
    store.SetMacroLinkCount(b, 7); // stale
    for (int key : {4, 5}) {
        store::KeyAssignment row;
        row.profile = 1;
        row.key_code = key;
        row.macro_type = model::kFunctionMacro;
        row.macro_value = a;
        ASSERT_GT(store.SaveKeyAssignment(row), 0);
    }
    controller.RefreshMacroList();
    controller.OnEnter();
    EXPECT_EQ(view.macros[0].links, 2);
    EXPECT_EQ(view.macros[1].links, 0);
    store::Macro stored;
    ASSERT_TRUE(store.GetMacro(b, stored));
    EXPECT_EQ(stored.link_count, 0);
}

// Export then import gives the same steps; the import is listed, not chosen, and sent at once.
TEST_F(MacroPageControllerTest, ExportAndImportThroughTheChoosers) {
    const int id = store.AddEmptyMacro(u"a/b");
    macro::SaveMacroSteps(
        store, id, {{u"A", 2, 'A', 25}, {u"A", 3, 'A', 31000}, {u"Left", 4, 1, 7}, {u"Left", 5, 1, 0}});
    controller.RefreshMacroList();
    controller.OnMenuCommand(kMenuExport); // cancelled: nothing written
    const std::filesystem::path out = folder.Root() / "out";
    std::filesystem::create_directories(out);
    view.folderAnswer = base::ToUtf16(out.string());
    controller.OnMenuCommand(kMenuExport);
    const std::filesystem::path written = out / ("a_b-" + std::to_string(clock.NowMs()) + ".xml");
    ASSERT_TRUE(std::filesystem::exists(written));
    view.SelectMacro(-1);
    clock.Advance(1);
    controller.OnMenuCommand(kMenuExport); // no macro selected: nothing asked, nothing written
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);
    view.SelectMacro(0);

    view.fileAnswer = base::ToUtf16(written.string());
    host.tasks.clear();
    controller.OnMenuCommand(kMenuImport);
    ASSERT_EQ(view.GetMacroCount(), 2);
    EXPECT_EQ(view.GetSelectedMacro(), 0);
    EXPECT_EQ(view.GetMacroName(1), u"a/b");
    const std::vector<store::MacroStep> before = Stored(id);
    const std::vector<store::MacroStep> after = Stored(view.GetMacroId(1));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(std::tie(after[i].desc, after[i].type, after[i].value, after[i].delay_time),
                  std::tie(before[i].desc, before[i].type, before[i].value, before[i].delay_time));
    }
    EXPECT_EQ(host.tasks, std::vector<DeviceTask>{DeviceTask::Macros});
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(MacroPageControllerTest, ImportsAreCleanedOrRefused) {
    const std::filesystem::path file = folder.Root() / "in.xml";
    view.fileAnswer = base::ToUtf16(file.string());
    // Unknown step types are left out, delays held in bounds.
    std::ofstream(file, std::ios::binary) << "<macro><macroinfo name='m'/><macroitems>"
                                             "<item desc='A' type='2' value='65' delay_time='0'/>"
                                             "<item desc='?' type='7' value='65' delay_time='5'/>"
                                             "<item desc='A' type='3' value='65' delay_time='90000'/>"
                                             "</macroitems></macro>";
    controller.OnMenuCommand(kMenuImport);
    ASSERT_EQ(view.GetMacroCount(), 1);
    const std::vector<store::MacroStep> steps = Stored(view.GetMacroId(0));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].delay_time, 1);
    EXPECT_EQ(steps[1].delay_time, 31000);

    // An import that would pass 1000 steps in all is refused with a message, leaving nothing.
    AddMacroWithSteps(u"big", 997);
    controller.OnMenuCommand(kMenuImport);
    EXPECT_EQ(view.GetMacroCount(), 1);
    std::vector<store::Macro> macros;
    store.ListMacros(macros);
    EXPECT_EQ(macros.size(), 2u);
    // Not a macro file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "<profile/>";
    controller.OnMenuCommand(kMenuImport);
    EXPECT_EQ(host.boxes, (std::vector<std::string>{Box(208, 291), Box(208, 292)}));
}

// The keyboard holds 32 macros: with a 33rd stored the page says how many it holds.
TEST_F(MacroPageControllerTest, ThePageSaysWhenTheKeyboardCannotHoldEveryMacro) {
    for (int i = 0; i < 32; ++i) {
        store.AddEmptyMacro(u"m");
    }
    controller.RefreshMacroList();
    EXPECT_FALSE(view.IsShown(kRecordHint));
    Click(kAddMacro);
    EXPECT_TRUE(view.IsShown(kRecordHint));
    EXPECT_NE(view.titles[kRecordHint].find(u"32"), std::u16string::npos);
    controller.OnMenuCommand(kMenuDelete);
    EXPECT_FALSE(view.IsShown(kRecordHint));
}

TEST_F(MacroPageControllerTest, TheCommandTypeShowsTheKeyFieldOrTheMouseButtons) {
    for (int command : {1, 0}) {
        view.command = command;
        Click(kCommandList);
        EXPECT_EQ(view.IsShown(kKeyField), command == 0);
        EXPECT_EQ(view.IsShown(kMouseList), command != 0);
    }
}

} // namespace
