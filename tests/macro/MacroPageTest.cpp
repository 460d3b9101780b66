// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeviceWorker.h"
#include "device/DeviceConnection.h"
#include "device/MacroArea.h"
#include "host/MacroPageIds.h"
#include "host/MainWindowMessages.h"
#include "io/MacroFile.h"
#include "macro/MacroPageHandler.h"
#include "macro/MacroSteps.h"
#include "macro/RecordEditDlg.h"
#include "model/KeyFunctions.h"
#include "model/LanguageTables.h"
#include "model/VirtualKeys.h"
#include "tests/device/SyncTestSupport.h"
#include "tests/host/RecordingHost.h"
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/keyboard/CRecordList.h"
#include "toolkit/keyboard/MacroListBox.h"
#include "toolkit/platform/VirtualKeys.h"

#include <fstream>

namespace {

using namespace tessel;
using namespace synctest;
using host::DeviceTask;
using macro::RecordedStep;
using namespace host::macro_page;

// A window of another program: counts the key messages it gets.
int g_otherKeys = 0;

// Counts the key messages this window receives. The range from WM_KEYDOWN to WM_SYSKEYUP leaves
// out WM_CHAR and WM_SYSCHAR, so one press and release of an ordinary key adds 2. The test near
// its end relies on that count.
LRESULT OtherProgramProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_KEYDOWN && message <= WM_SYSKEYUP && message != WM_CHAR && message != WM_SYSCHAR) {
        ++g_otherKeys;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Registers the window class, resets the key counter to zero and opens a visible popup at x 700.
// This gives the recording test a window outside the page that could take keyboard focus and keys.
HWND OtherProgram() {
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = OtherProgramProc;
    windowClass.lpszClassName = u"OtherProgram";
    RegisterClassW(windowClass);
    g_otherKeys = 0;
    return CreateWindowExW(0, u"OtherProgram", u"other", WS_POPUP | WS_VISIBLE, 700, 0, 100, 100, nullptr, 0,
                           nullptr);
}

// Gives the worker a MusicStarter whose RestartMusic does nothing.
class CountingMusic : public host::MusicStarter {
public:
    void RestartMusic() override {}
};

class MacroPageTest : public test::ControlsTest {
protected:
    // The order of setup matters. The store needs its config defaults before a profile can be
    // added, and profile 1 is then made current. Setting up the connection makes its arrival
    // callback queue DeviceArrived, and RunQueued drains that before the page exists. Each control
    // is created under the id the handler looks for, and the handler is built last because it
    // takes the host and controls by reference.
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_TRUE(store.Open(folder.Folder(), u"kb"));
        store.InsertConfigDefaults();
        ASSERT_GT(store.AddProfile(u"P"), 0);
        store.SetCurrentProfile(1);
        connection.SetUp(u"3F51", u"5A09");
        RunQueued();
        m_page = static_cast<MPanel*>(
            Pm().CreateControl(u"MTabLayout", &m_dialog, host::kPageMacro, {0, 0, 400, 300}, nullptr, 1, 1));
        ASSERT_NE(m_page, nullptr);
        // Uses EXPECT rather than ASSERT because the lambda returns a value. It streams the id so
        // a failed creation names the control.
        auto make = [this](const char16_t* className, UINT id) {
            MControl* control = m_page->CreateControl(className, id, {0, 0, 100, 40});
            EXPECT_NE(control, nullptr) << id;
            return control;
        };
        controls.add = make(u"MText", kAddMacro);
        controls.macros = make(u"MacroListBox", kMacroList);
        controls.record = make(u"MText", kRecord);
        controls.deleteStep = make(u"MText", kDeleteStep);
        controls.clearSteps = make(u"MText", kClearSteps);
        controls.insertStep = make(u"MText", kInsertStep);
        controls.steps = make(u"CRecordList", kStepList);
        controls.recordHint = make(u"MText", kRecordHint);
        // The hint starts hidden, so a test can see that an active-window recording is what makes
        // it visible.
        controls.recordHint->SetVisible(0);
        controls.settingsBackground = make(u"MPicture", kSettingsBackground);
        controls.delay = make(u"MEdit", kDelayField);
        controls.command = make(u"MComboBox2", kCommandList);
        controls.key = make(u"MEdit", kKeyField);
        controls.mouse = make(u"MComboBox2", kMouseList);
        // Fills the command list with Keyboard as 1 and Mouse as 2, with Keyboard selected.
        static_cast<MComboBox*>(controls.command)->AddItem(u"Keyboard", 1);
        static_cast<MComboBox*>(controls.command)->AddItem(u"Mouse", 2);
        static_cast<MComboBox*>(controls.command)->SetCurSel(0);
        // The recording host keeps every task the handler requests and also passes it to the
        // worker's queue. Tests can therefore compare the requested tasks and then run them
        // against the simulated keyboard.
        host = std::make_unique<hosttest::RecordingHost>(store,
                                                         [this](DeviceTask task) { worker.QueueTask(task); });
        host->owner = m_dialog.GetSafeHwnd();
        handler = std::make_unique<macro::MacroPageHandler>(
            *host, controls,
            macro::MacroPageHandler::Services{clock,
                                              [this](HWND, const std::u16string&, std::u16string& name) {
                                                  // Stands in for the name prompt. It answers with
                                                  // nextName and reports a refusal when nextName is
                                                  // empty.
                                                  name = nextName;
                                                  return !nextName.empty();
                                              },
                                              [this](HWND, RecordedStep& step) {
                                                  // Stands in for the step editor. With no editStep
                                                  // set it reports a cancel and leaves the step as it
                                                  // is; otherwise it lets the test change the step.
                                                  if (!editStep) {
                                                      return false;
                                                  }
                                                  editStep(step);
                                                  return true;
                                              }});
        // Fills the macro list from the store, so each test starts from what is stored.
        handler->GetController().RefreshMacroList();
    }
    void TearDown() override {
        // The handler is destroyed before the screen settings are reset and before the base
        // fixture tears down, because it refers to the host and to controls that belong to the
        // page.
        handler.reset();
        // Clears the grab refusal and the file dialog answerer so they do not carry over into
        // later tests.
        Screen().SetKeyboardGrabRefused(false);
        Screen().SetFileDialogAnswerer({});
        ControlsTest::TearDown();
    }

    // Cycles the worker until its queue is empty, so tasks queued by a running task also run.
    void RunQueued() {
        while (!worker.GetQueue().IsEmpty()) {
            worker.Cycle();
        }
    }
    // Sends the click notification straight to the handler under the control's id, without going
    // through a window message.
    void Click(UINT id) { handler->OnControlMessage(id, NM_CLICKED, 0, 0); }
    MacroListBox& Macros() { return *static_cast<MacroListBox*>(controls.macros); }
    CRecordList& Steps() { return *static_cast<CRecordList*>(controls.steps); }
    std::u16string RecordTitle() { return static_cast<MControlFont*>(controls.record)->GetTitle(); }
    /// Presses and releases a key by its evdev code, 20 ms apart.
    void Tap(uint32_t evdev) {
        Screen().Key(evdev, true);
        // The 20 ms after the press and again after the release become the delays the recorder
        // stores between steps.
        clock.Advance(20);
        Screen().Key(evdev, false);
        clock.Advance(20);
    }
    std::vector<store::MacroStep> Stored(int macroId) {
        std::vector<store::MacroStep> steps;
        store.ListMacroSteps(macroId, steps);
        return steps;
    }
    static std::vector<RecordedStep> Lines(int count) {
        std::vector<RecordedStep> lines;
        for (int i = 0; i < count; ++i) {
            // For i odd the type is 3, otherwise 2. For example, a count of 4 gives the types 2,
            // 3, 2, 3, each with the value 'A' and a delay of 10.
            lines.push_back(RecordedStep{u"A", i % 2 ? 3 : 2, 'A', 10});
        }
        return lines;
    }
    /// A macro stored with steps, then shown as the list shows it.
    int AddMacroWithSteps(const std::u16string& name, int steps) {
        // The helper only stores the macro. Callers refresh the list themselves before the page
        // shows it.
        const int id = store.AddEmptyMacro(name);
        EXPECT_EQ(macro::SaveMacroSteps(store, id, Lines(steps)), macro::SaveOutcome::Saved);
        return id;
    }
    // Binds the key code in profile 1 to play the given macro. The ASSERT returns only from this
    // helper, not from the test.
    void BindKey(int keyCode, int macroId) {
        store::KeyAssignment key;
        key.profile = 1;
        key.key_code = keyCode;
        key.macro_type = model::kFunctionMacro;
        key.macro_value = macroId;
        ASSERT_GT(store.SaveKeyAssignment(key), 0);
    }
    /// The keyboard's macro area as the stored macros encode to.
    std::vector<uint8_t> ExpectedMacroArea() {
        // Encodes every stored macro with its stored steps in the order ListMacros returns them,
        // mapping virtual keys to keyboard codes. Tests compare the result with the start of the
        // simulated firmware's macro bytes.
        std::vector<store::Macro> macros;
        store.ListMacros(macros);
        std::vector<device::MacroWithSteps> withSteps;
        for (const store::Macro& m : macros) {
            withSteps.push_back({m.macro_id, Stored(m.macro_id)});
        }
        return device::BuildMacroArea(withSteps, model::VirtualKeyToKeyCode).bytes;
    }

    TempDataFolder folder;
    base::ManualClock deviceClock;
    TriggerClock workerClock;
    // This clock is the one the handler reads. It starts at 100000 ms, and the export file name
    // takes its digits from it.
    base::ManualClock clock{100000};
    // Members are built in the order they are declared. The keyboard needs deviceClock, the
    // connection needs the keyboard, and the worker needs the connection, store and clocks, so
    // this order must stay.
    device::sim::SimKeyboard keyboard{deviceClock, kVid, kPid};
    store::ProfileStore store;
    RecordingPages pages;
    CountingMusic music;
    FrameSource frames;
    device::DeviceConnection connection{
        keyboard, deviceClock, {[this] { worker.QueueTask(DeviceTask::DeviceArrived); }, {}, {}}};
    app::DeviceWorker worker{connection, store, workerClock, pages, music, frames};
    macro::MacroPageControls controls;
    std::unique_ptr<hosttest::RecordingHost> host;
    std::unique_ptr<macro::MacroPageHandler> handler;
    // Per-test answers for the name prompt and the step editor given to the handler in SetUp.
    std::u16string nextName;
    std::function<void(RecordedStep&)> editStep;
    MPanel* m_page = nullptr;
};

// Keys typed while recording go to the recorder alone: Tab, Alt+F4, Escape and Enter neither
// close the window nor move the focus, another program's window gets nothing, and after Stop the
// keyboard's macro area holds what the stored steps encode to.
TEST_F(MacroPageTest, RecordingTakesEveryKeyAndTheKeyboardGetsTheSteps) {
    Click(kAddMacro);
    // Takes the id from the first row of the list. It does so only when no key is captured;
    // otherwise it gives 0, and the next assertion fails.
    const int id = handler->GetController().GetCapturedKey().code == 0 ? int(Macros().GetItemData(0)) : 0;
    ASSERT_GT(id, 0);
    HWND other = OtherProgram();
    ASSERT_NE(other, nullptr);
    // Activates the other program's window so the test can check that recording neither sends it
    // keys nor moves the focus away from it.
    Screen().ActivateWindow(other);
    const HWND focus = GetFocus();
    // Clears earlier tasks so that only the task caused by stopping the recording is compared
    // later.
    host->tasks.clear();

    // Starting a recording sets the button's title to text 206 and grabs the keyboard for the
    // dialog. It disables the macro list, while the record button stays enabled so it can stop the
    // recording.
    Click(kRecord);
    ASSERT_TRUE(handler->IsRecording());
    EXPECT_EQ(RecordTitle(), model::GetText(206));
    EXPECT_EQ(Screen().KeyboardGrab(), m_dialog.GetSafeHwnd());
    EXPECT_FALSE(controls.macros->IsEnabled());
    EXPECT_TRUE(controls.record->IsEnabled());
    // Eight taps give 16 steps, and the held Alt adds a press and a release, for 18 steps in all.
    Tap(15);                // Tab
    Screen().Key(56, true); // left Alt
    Tap(62);                // F4
    Screen().Key(56, false);
    Tap(1);   // Escape
    Tap(28);  // Enter
    Tap(96);  // keypad Enter
    Tap(71);  // keypad 7
    Tap(102); // Home
    Tap(54);  // right Shift
    Pump();
    EXPECT_TRUE(IsWindow(m_dialog.GetSafeHwnd()));
    EXPECT_TRUE(IsWindow(other));
    EXPECT_EQ(GetFocus(), focus);
    // The step list shows each recorded step while the recording runs.
    EXPECT_EQ(Steps().GetItemCount(), 18);

    // Stopping restores text 205 and releases the grab. It also enables the list, stores the steps
    // and requests one Macros task.
    Click(kRecord);
    EXPECT_FALSE(handler->IsRecording());
    EXPECT_EQ(RecordTitle(), model::GetText(205));
    EXPECT_EQ(Screen().KeyboardGrab(), nullptr);
    EXPECT_TRUE(controls.macros->IsEnabled());
    const std::vector<store::MacroStep> steps = Stored(id);
    ASSERT_EQ(steps.size(), 18u);
    // These are the stored values in the order the keys were typed. Keypad Enter is stored as 108,
    // apart from Enter's 13.
    const int codes[] = {9, 9, 164, 115, 115, 164, 27, 27, 13, 13, 108, 108, 103, 103, 36, 36, 161, 161};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].value, codes[i]);
        EXPECT_EQ(steps[i].record_index, int(i));
    }
    // The first delay is the 20 ms between Tab's press and release. The last step has nothing
    // after it, so its delay is 0.
    EXPECT_EQ(steps[0].delay_time, 20);
    EXPECT_EQ(steps[17].desc, u"RShift");
    EXPECT_EQ(steps[17].delay_time, 0);
    EXPECT_EQ(host->tasks, std::vector<DeviceTask>{DeviceTask::Macros});
    // Runs the Macros task so the simulated keyboard holds the encoded steps. The size check makes
    // the comparison cover more than 64 bytes.
    RunQueued();
    const std::vector<uint8_t> expected = ExpectedMacroArea();
    const device::sim::SimFirmware firmware = keyboard.GetFirmware();
    ASSERT_GT(expected.size(), 64u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), firmware.macros.begin()));

    // No key reached the other window while recording. After the stop, one tap gives that window
    // its press and release, which adds 2.
    EXPECT_EQ(g_otherKeys, 0);
    // After Stop the keys are the other program's again.
    Tap(30);
    Pump();
    EXPECT_EQ(g_otherKeys, 2);
    DestroyWindow(other);
}

// Every way a recording ends stores what was recorded.
TEST_F(MacroPageTest, EveryStopPathSavesTheSteps) {
    // Each way of stopping a recording runs in turn on the same macro.
    const struct {
        const char* what;
        std::function<void()> stop;
    } paths[] = {
        {"the page is left", [this] { handler->OnLeave(); }},
        {"the window is hidden", [this] { handler->OnWindowHidden(); }},
        {"another program takes the keyboard", [this] { Screen().BreakKeyboardGrab(); }},
        {"a synchronisation", [this] { handler->OnPageRefresh(host::PageRefresh::MacroList, 0); }},
    };
    Click(kAddMacro);
    const int id = int(Macros().GetItemData(0));
    for (const auto& way : paths) {
        SCOPED_TRACE(way.what);
        // Each round records over the same macro. The stored count stays at 2, so a new recording
        // replaces the earlier steps rather than adding to them.
        Click(kRecord);
        ASSERT_TRUE(handler->IsRecording());
        Screen().Key(30, true);
        // Stops while key 30 is still held. The expected two steps end with a key-up, so the stop
        // stores a release for the held key, and the release that follows adds nothing.
        way.stop();
        EXPECT_FALSE(handler->IsRecording());
        EXPECT_EQ(Screen().KeyboardGrab(), nullptr);
        Screen().Key(30, false); // after the stop: not recorded
        const std::vector<store::MacroStep> steps = Stored(id);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[1].type, macro::kStepKeyUp);
        EXPECT_EQ(Steps().GetItemCount(), 2);
    }
}

// Where the keyboard cannot be grabbed, keys are recorded while our window is active and the
// hint says so.
TEST_F(MacroPageTest, WithoutAGrabKeysAreRecordedInTheActiveWindowOnly) {
    Click(kAddMacro);
    // With the grab refused and the dialog active, recording falls back to the active-window scope
    // and shows the hint. The tap's press and release are still stored as 2 steps.
    Screen().SetKeyboardGrabRefused(true);
    Screen().ActivateWindow(m_dialog.GetSafeHwnd());
    Click(kRecord);
    ASSERT_TRUE(handler->IsRecording());
    EXPECT_EQ(handler->GetController().GetRecordingScope(), macro::MacroKeyCapture::Scope::ActiveWindow);
    EXPECT_TRUE(controls.recordHint->IsVisible());
    Tap(30);
    Click(kRecord);
    EXPECT_FALSE(controls.recordHint->IsVisible());
    EXPECT_EQ(Stored(int(Macros().GetItemData(0))).size(), 2u);
}

// Deleting the first of two macros shows the second's steps, sends the macros and then the key
// table, and the second macro's key plays slot 0.
TEST_F(MacroPageTest, DeletingAMacroShowsTheNextAndRewritesTheKeys) {
    // The first macro gets 2 steps and the second gets 4, and key 6 plays the second. Running the
    // queue brings the keyboard up to date before the tasks are cleared.
    const int first = AddMacroWithSteps(u"first", 2);
    const int second = AddMacroWithSteps(u"second", 4);
    BindKey(6, second); // C
    handler->GetController().RefreshMacroList();
    RunQueued();
    ASSERT_EQ(Macros().GetCurSel(), 0);
    host->tasks.clear();

    // Deletes the selected macro, which is row 0, the first one.
    handler->OnMenuCommand(host::macro_page::kMenuDelete);
    // Passes a temporary Macro as the output. A false result means the first macro is no longer
    // stored.
    EXPECT_FALSE(store.GetMacro(first, *std::make_unique<store::Macro>()));
    ASSERT_EQ(Macros().GetItemCount(), 1);
    EXPECT_EQ(Macros().GetCurSel(), 0);
    EXPECT_EQ(Steps().GetItemCount(), 4);
    // The macros are sent before the key table, and in that order.
    EXPECT_EQ(host->tasks, (std::vector<DeviceTask>{DeviceTask::Macros, DeviceTask::KeyMap}));
    RunQueued();
    const device::sim::SimFirmware firmware = keyboard.GetFirmware();
    // After the delete, key 6's layer-0 entry on the keyboard is the one for the macro now in slot
    // 0.
    EXPECT_EQ(EntryOf(firmware.keys, 6, 0), (Entry{0x70, 0x00, 0x01}));
    const std::vector<uint8_t> expected = ExpectedMacroArea();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), firmware.macros.begin()));

    // The next change of the steps is stored over the shown macro's real steps.
    Steps().SetCurSel(3);
    Click(kDeleteStep);
    EXPECT_EQ(Stored(second).size(), 3u);
}

// A key of the deleted macro, which the keyboard's table as last read points at slot 0, gets its
// default entry instead of playing the macro that moved into that slot.
TEST_F(MacroPageTest, AKeyOfADeletedMacroGetsItsDefaultEntry) {
    const int first = AddMacroWithSteps(u"first", 2);
    const int second = AddMacroWithSteps(u"second", 4);
    BindKey(6, first);   // C
    BindKey(27, second); // X
    // Sends the macros and the key table, then queues an arrival so the connection reads the
    // keyboard's tables back. Key 6, bound to the first macro, then points at slot 0.
    worker.QueueTask(DeviceTask::Macros);
    worker.QueueTask(DeviceTask::KeyMap);
    worker.QueueTask(DeviceTask::DeviceArrived); // the tables are read again
    RunQueued();
    ASSERT_EQ(EntryOf(keyboard.GetFirmware().keys, 6, 0), (Entry{0x70, 0x00, 0x01}));
    handler->GetController().RefreshMacroList();
    ASSERT_EQ(int(Macros().GetItemData(0)), first);

    // After the first macro is deleted, key 6 gets its entry from the default table, while key 27
    // takes the slot-0 entry because the second macro moved there.
    handler->OnMenuCommand(host::macro_page::kMenuDelete);
    RunQueued();
    const device::sim::SimFirmware firmware = keyboard.GetFirmware();
    EXPECT_EQ(EntryOf(firmware.keys, 6, 0), EntryOf(device::sim::SimFirmware::DefaultKeyTable(), 6, 0));
    EXPECT_EQ(EntryOf(firmware.keys, 27, 0), (Entry{0x70, 0x00, 0x01}));
}

// The Key field names the key typed; Insert puts its press and release after the selected line
// with the delay typed.
TEST_F(MacroPageTest, InsertAddsThePressAndReleaseOfTheCapturedKey) {
    const int id = AddMacroWithSteps(u"m", 4);
    handler->GetController().RefreshMacroList();
    // Between the begin and end of the edit, keys typed set the captured key. Each press or
    // release replaces the earlier one, so the final tap of A wins over right Ctrl.
    handler->OnControlMessage(kKeyField, NM_EDITBEGIN, 0, 0);
    Tap(30);                // A
    Screen().Key(97, true); // right Ctrl: presses and releases alike, the last one wins
    Screen().Key(97, false);
    Tap(30);
    handler->OnControlMessage(kKeyField, NM_EDITEND, 0, 0);
    EXPECT_EQ(handler->GetController().GetCapturedKey().code, 'A');
    EXPECT_EQ(static_cast<MEdit*>(controls.key)->GetTitle(), u"A");
    // Sets both the edit text and the title to 50, the delay that Insert reads.
    static_cast<MEdit*>(controls.delay)->SetEditText(u"50");
    static_cast<MEdit*>(controls.delay)->SetTitle(u"50");
    Steps().SetCurSel(3);
    Click(kInsertStep);
    const std::vector<store::MacroStep> steps = Stored(id);
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[4].type, macro::kStepKeyDown);
    EXPECT_EQ(steps[5].type, macro::kStepKeyUp);
    EXPECT_EQ(steps[4].value, 'A');
    EXPECT_EQ(steps[4].delay_time, 50);
    EXPECT_EQ(steps[5].delay_time, 50);

    // Without a captured key Insert does nothing.
    handler->OnControlMessage(kKeyField, NM_EDITBEGIN, 0, 0);
    handler->OnControlMessage(kKeyField, NM_EDITEND, 0, 0);
    Click(kInsertStep);
    EXPECT_EQ(Stored(id).size(), 6u);
}

// Export then import gives the same steps; "a/b" is written as "a_b-<ticks>.xml" in the folder.
TEST_F(MacroPageTest, ExportAndImportThroughTheFileChooser) {
    const int id = store.AddEmptyMacro(u"a/b");
    // Stores two key steps, one with a 31000 ms delay, and two steps of type 4 and 5 with the
    // value 1, so that all of them go through the file.
    macro::SaveMacroSteps(
        store, id, {{u"A", 2, 'A', 25}, {u"A", 3, 'A', 31000}, {u"Left", 4, 1, 7}, {u"Left", 5, 1, 0}});
    handler->GetController().RefreshMacroList();
    const std::filesystem::path out = folder.Root() / "out";
    std::filesystem::create_directories(out);
    FileDialogRequest::Kind asked{};
    Screen().SetFileDialogAnswerer([&](const FileDialogRequest& request, std::u16string& result) {
        asked = request.kind;
        result = base::ToUtf16(out.string());
        return true;
    });
    // Export asks for a folder and writes the macro to it. The '/' in the name becomes '_', and
    // the clock's milliseconds follow; with the clock still at 100000 the file is a_b-100000.xml.
    handler->OnMenuCommand(host::macro_page::kMenuExport);
    EXPECT_EQ(asked, FileDialogRequest::Kind::ChooseFolder);
    const std::filesystem::path written = out / ("a_b-" + std::to_string(clock.NowMs()) + ".xml");
    ASSERT_TRUE(std::filesystem::exists(written));

    Screen().SetFileDialogAnswerer([&](const FileDialogRequest& request, std::u16string& result) {
        asked = request.kind;
        result = base::ToUtf16(written.string());
        return true;
    });
    host->tasks.clear();
    // Import asks for a file and adds a new macro at row 1 under the stored name "a/b", not the
    // file name. Selection stays on row 0, and one Macros task is requested.
    handler->OnMenuCommand(host::macro_page::kMenuImport);
    EXPECT_EQ(asked, FileDialogRequest::Kind::OpenFile);
    ASSERT_EQ(Macros().GetItemCount(), 2);
    EXPECT_EQ(Macros().GetCurSel(), 0); // the new macro is not selected
    EXPECT_EQ(Macros().GetItemText(1), u"a/b");
    const std::vector<store::MacroStep> before = Stored(id);
    const std::vector<store::MacroStep> after = Stored(int(Macros().GetItemData(1)));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares each step field by field, record_index included, so order and numbering both
        // survive the file.
        EXPECT_EQ(std::tie(after[i].desc, after[i].type, after[i].value, after[i].delay_time,
                           after[i].record_index),
                  std::tie(before[i].desc, before[i].type, before[i].value, before[i].delay_time,
                           before[i].record_index));
    }
    EXPECT_EQ(host->tasks, std::vector<DeviceTask>{DeviceTask::Macros});
}

// The record edit dialog names the key typed into its key field and reads the delay on Save.
TEST_F(MacroPageTest, TheRecordEditDialogCapturesAKeyAndTheDelay) {
    macro::RecordEditDlg dialog;
    dialog.SetTitleText(u"Edit Record");
    // Starts from a key-up step for A with a 10 ms delay. The dialog shows these as "A" and "10".
    dialog.SetStep({u"A", macro::kStepKeyUp, 'A', 10});
    ASSERT_TRUE(dialog.Create(m_dialog.GetSafeHwnd(), u"RecordEditDlg", WS_POPUP | WS_VISIBLE, 0,
                              RECT{0, 0, macro::RecordEditDlg::kWidth, macro::RecordEditDlg::kHeight}));
    Pump();
    auto* key = dynamic_cast<MEdit*>(dialog.GetControl(macro::RecordEditDlg::kKeyField));
    auto* delay = dynamic_cast<MEdit*>(dialog.GetControl(macro::RecordEditDlg::kDelayField));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(key->GetTitle(), u"A");
    EXPECT_EQ(delay->GetTitle(), u"10");
    dialog.OnMessage(macro::RecordEditDlg::kKeyField, NM_EDITBEGIN, 0, 0);
    // Activates the dialog window before the tap so that the key typed reaches the capture.
    Screen().ActivateWindow(dialog.GetSafeHwnd());
    Tap(48); // B
    dialog.OnMessage(macro::RecordEditDlg::kKeyField, NM_EDITEND, 0, 0);
    EXPECT_EQ(key->GetTitle(), u"B");
    delay->SetEditText(u"250");
    // Saves a picture of the dialog only when the environment names a folder for it.
    if (const char* shots = std::getenv("QUILLON_SCREENSHOT_DIR")) {
        Pump();
        Screen().SavePng(dialog.GetSafeHwnd(), std::filesystem::path(shots) / "record_edit_dlg.png");
    }
    // Save builds the step from the captured key and the typed delay. It comes back as a key-down
    // for B with 250 ms, although it started as a key-up.
    dialog.OnMessage(macro::RecordEditDlg::kSave, NM_CLICKED, 0, 0);
    EXPECT_EQ(dialog.GetStep().desc, u"B");
    EXPECT_EQ(dialog.GetStep().value, 'B');
    EXPECT_EQ(dialog.GetStep().type, macro::kStepKeyDown);
    EXPECT_EQ(dialog.GetStep().delay, 250);
    dialog.DestroyWindow();
}

} // namespace
