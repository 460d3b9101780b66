// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/KeyPageIds.h"
#include "host/LightPageIds.h"
#include "host/MacroPageIds.h"
#include "host/MusicPageIds.h"
#include "host/SettingPageIds.h"
#include "lighting/LightCatalogue.h"
#include "lighting/LightOperations.h"
#include "macro/MacroOperations.h"
#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "tests/app/MainWindowTestSupport.h"
#include "toolkit/controls/CTabCtrlEx.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/keyboard/MacroListBox.h"
#include "toolkit/platform/headless/HeadlessBackend.h"
#include "ui/DeviceSysSetDlg.h"
#include "ui/MainFrame.h"
#include "ui/MainUi.h"
#include "ui/ProfileOperations.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace mainwindowtest;
using namespace tessel;
using host::DeviceTask;
using namespace host;

// Key codes used by the key page and stored in assignment rows; kKeyA matches the value 4 saved
// for A.
constexpr int kKeyA = 4;
constexpr int kKeyB = 5;
// Input codes fed to the headless backend's simulated keyboard, which differ from both the Windows
// virtual keys and the key-page codes.
constexpr uint32_t kEvdevTab = 15;
constexpr uint32_t kEvdevEscape = 1;
constexpr uint32_t kEvdevLeftShift = 42;
constexpr uint32_t kEvdevA = 30;

class MainWindowPagesTest : public MainWindowFixture {
protected:
    void SetUp() override { model::SetCurrentLanguage(model::kLanguageEnglish); }

    // Built and synchronised with the simulated keyboard; the DEVICE page shown.
    void BuildSynchronised() {
        // The queue is run and the messages pumped before switching, so the DEVICE page opens on
        // synchronised data.
        Build();
        RunQueued();
        PumpMessages();
        window->SwitchPage(host::kPageDevice);
        PumpMessages();
    }
    // Shortcuts to the key page, the profile store and the active headless backend.
    ui::KeyPage& Keys() { return window->GetUi()->GetKeyPage(); }
    store::ProfileStore& Store() { return window->GetStore(); }
    HeadlessBackend& Screen() { return *HeadlessBackend::Active(); }

    // Converts client coordinates to screen coordinates, because the backend clicks at screen
    // positions.
    POINT ScreenPoint(int x, int y) {
        POINT point{x, y};
        ClientToScreen(window->GetSafeHwnd(), &point);
        return point;
    }
    // Clicks the middle of a key of a keyboard drawing.
    void ClickKey(KeyboardCtrl* drawing, int code) {
        // Key rectangles are relative to the drawing, so the drawing's origin is added before
        // clicking; the test fails if no key has this code.
        for (KEY_INFO* key : drawing->GetKeyItems()) {
            if (int(key->keyCode) == code) {
                const CRect& drawn = drawing->GetRect();
                const POINT point = ScreenPoint(drawn.left + (key->rect.left + key->rect.right) / 2,
                                                drawn.top + (key->rect.top + key->rect.bottom) / 2);
                Screen().Click(point.x, point.y);
                PumpWithWindow();
                return;
            }
        }
        FAIL() << "no key " << code;
    }
    // Clicks the centre of a control's rectangle, pumping through the window so any capture the
    // click starts sees the following keys.
    void ClickControl(MControl* control) {
        ASSERT_NE(control, nullptr);
        const CRect rect = control->GetRect();
        const POINT point = ScreenPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        Screen().Click(point.x, point.y);
        PumpWithWindow();
    }
    // Pumps through the window's own pre-translation, as its modal loop does.
    void PumpWithWindow() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message that the window consumes here is not translated or dispatched, so a key
            // taken by the capture never reaches the focused control's default handling.
            if (window->PreTranslateMessage(&msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Selects the type in the list and then sends the click notification that a user's choice
    // would produce.
    void ChooseType(int type) {
        Keys().GetTypeList()->SelectData(type);
        window->OnMessage(key_page::kTypeList, NM_CLICKED, 0, 0);
    }
    // Returns no value when the store holds no assignment for this key and layer in the current
    // profile; the layer defaults to 0.
    std::optional<store::KeyAssignment> Row(int key, int layer = 0) {
        store::KeyAssignment row;
        if (!Store().GetKeyAssignment(Store().GetCurrentProfileId(), layer, key, row)) {
            return std::nullopt;
        }
        return row;
    }
    // How many of the waiting tasks are this one.
    size_t Queued(DeviceTask task) {
        const std::vector<DeviceTask> waiting = window->GetWorker().GetQueue().GetWaiting();
        return size_t(std::count(waiting.begin(), waiting.end(), task));
    }
};

// Key A is selected on the key page. Clicking B on the MUSIC page moves only that drawing's
// current key, and the key editor stays on A.
TEST_F(MainWindowPagesTest, TheMusicPagesKeyboardDoesNotDriveTheKeyEditor) {
    BuildSynchronised();
    Keys().SelectKey(kKeyA);
    window->SwitchPage(host::kPageMusic);
    PumpMessages();
    auto* music = dynamic_cast<KeyboardCtrl*>(
        window->GetUi()->GetFrame().GetPage(host::kPageMusic)->GetControl(music_page::kKeyboard));
    ASSERT_NE(music, nullptr);
    ClickKey(music, kKeyB);
    EXPECT_EQ(music->GetCurrentKeyValue(), UINT(kKeyB));
    EXPECT_EQ(Keys().GetCurrentKey(), kKeyA);
}

TEST_F(MainWindowPagesTest, ClickingAKeyOnTheKeyPageSelectsIt) {
    BuildSynchronised();
    ClickKey(Keys().GetKeyboard(), kKeyB);
    EXPECT_EQ(Keys().GetCurrentKey(), kKeyB);
}

// With the keyboard type chosen, clicking the single-key box starts a capture. Tab is captured as
// 9 while the focus stays in the box, and Escape is captured as 27 without closing the window,
// with the box showing Escape's name.
TEST_F(MainWindowPagesTest, CaptureSeesTabAndEscapeWithoutMovingTheFocus) {
    BuildSynchronised();
    Keys().SelectKey(kKeyB);
    ChooseType(model::kFunctionKeyboard);
    MEdit* single = Keys().GetSingleBox();
    ClickControl(single);
    ASSERT_TRUE(Keys().IsCapturing());
    const HWND editor = single->GetEditHwnd();
    ASSERT_NE(editor, nullptr);
    Screen().Tap(kEvdevTab);
    PumpWithWindow();
    EXPECT_EQ(Keys().GetCapture().GetKey(), 9);
    EXPECT_EQ(GetFocus(), editor); // the focus stayed in the box
    Screen().Tap(kEvdevEscape);
    PumpWithWindow();
    EXPECT_EQ(Keys().GetCapture().GetKey(), 27);
    EXPECT_TRUE(IsWindowVisible(window->GetSafeHwnd()));
    EXPECT_EQ(single->GetEditText(), model::KeyNameFromVirtualKey(27).name);
}

// Left Shift is held while A is tapped. The save stores A (4) with left Shift as 225 and queues
// exactly one key-map task.
TEST_F(MainWindowPagesTest, ACombinationCapturedFromShiftAIsSavedAndQueued) {
    BuildSynchronised();
    Keys().SelectKey(kKeyB);
    ChooseType(model::kFunctionKeyboard);
    ClickControl(Keys().GetCombinationBox());
    Screen().Key(kEvdevLeftShift, true);
    Screen().Tap(kEvdevA, U'A');
    Screen().Key(kEvdevLeftShift, false);
    PumpWithWindow();
    window->OnMessage(key_page::kSave, NM_CLICKED, 0, 0);
    const auto row = Row(kKeyB);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_type, model::kFunctionKeyboard);
    EXPECT_EQ(row->macro_value, kKeyA);
    EXPECT_EQ(row->macro_value2, 225);
    EXPECT_EQ(Queued(DeviceTask::KeyMap), 1u);
}

// The store starts with three profiles; adding gives four and deleting returns to three, so the
// second click is answered after the first.
TEST_F(MainWindowPagesTest, ButtonsOfTheProfileBarAnswerOneAfterAnother) {
    BuildSynchronised();
    MTabLayout* page = window->GetUi()->GetFrame().GetPage(frame::kKeySubPage);
    ClickControl(page->GetControl(key_page::kAddProfile));
    ASSERT_EQ(Keys().GetProfileList()->GetItemCount(), 4);
    ClickControl(page->GetControl(key_page::kDeleteProfile));
    EXPECT_EQ(Keys().GetProfileList()->GetItemCount(), 3);
}

// With no keyboard, choosing tab 2 snaps the tabs back to 0 and keeps the HOME page, and exactly
// one message asks for the device.
TEST_F(MainWindowPagesTest, TabsWithoutAKeyboardSayConnectAndKeepHome) {
    keyboard.Unplug();
    Build();
    RunQueued();
    CTabCtrlEx* tabs = window->GetUi()->GetFrame().GetTabs();
    tabs->SetSelectItem(2);
    window->OnMessage(frame::kPageTabs, NM_CLICKED, 0, 0);
    EXPECT_EQ(tabs->GetSelectItem(), 0);
    EXPECT_EQ(window->GetCurrentPage(), host::kPageHome);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please connect the device!");
}

// A second click on the LIGHT select button keeps it checked and the sub-page shown, rather than
// toggling back to KEY.
TEST_F(MainWindowPagesTest, LightTwiceKeepsTheLightSubPage) {
    BuildSynchronised();
    ui::MainFrame& frame = window->GetUi()->GetFrame();
    window->OnMessage(frame::kLightSelectButton, NM_CLICKED, 0, 0);
    window->OnMessage(frame::kLightSelectButton, NM_CLICKED, 0, 0);
    EXPECT_TRUE(frame.GetPage(frame::kLightSubPage)->IsVisible());
    EXPECT_FALSE(frame.GetPage(frame::kKeySubPage)->IsVisible());
    EXPECT_TRUE(ui::GetButtonCheck(frame.GetSelectButton(frame::kLightSelectButton)));
    EXPECT_FALSE(ui::GetButtonCheck(frame.GetSelectButton(frame::kKeySelectButton)));
}

// The standard layer button gets the 160 width seen in the layout test's minimum case, and the
// first profile's default name is shown in Chinese. English is restored at the end because the
// language setting outlives the test.
TEST_F(MainWindowPagesTest, ChineseTextsAndWidthsFollowALanguageChange) {
    BuildSynchronised();
    window->ChangeLanguage(model::kLanguageChinese);
    PumpMessages();
    EXPECT_EQ(window->GetUi()->GetFrame().GetTabs()->GetItemCount(), 5);
    MControl* standard = Keys().GetLayerButton(0);
    EXPECT_EQ(standard->GetRect().right - standard->GetRect().left, 160);
    EXPECT_EQ(Keys().GetProfileList()->GetItemText(0), u"配置方案 1");
    model::SetCurrentLanguage(model::kLanguageEnglish);
}

// With the message answer set to 2, the stored setting stays "1" and no factory-reset task is
// queued.
TEST_F(MainWindowPagesTest, FactoryResetAnsweredNoChangesNothing) {
    BuildSynchronised();
    Store().SetConfigValue(u"disable_win", u"1");
    messageAnswer = 2;
    window->OnMessage(setting_page::kRestoreFactory, NM_CLICKED, 0, 0);
    std::u16string value;
    EXPECT_TRUE(Store().GetConfigValue(u"disable_win", value));
    EXPECT_EQ(value, u"1");
    EXPECT_EQ(Queued(DeviceTask::FactoryReset), 0u);
}

// A fourth profile and a changed setting are made before the keyboard is unplugged. The reset then
// empties the store back to three profiles, the profile list follows it, and the window no longer
// counts as synchronised.
TEST_F(MainWindowPagesTest, FactoryResetWithoutKeyboardRefreshesThePagesFromTheEmptiedStore) {
    BuildSynchronised();
    window->OnMessage(key_page::kAddProfile, NM_CLICKED, 0, 0); // a fourth profile
    Store().SetConfigValue(u"disable_win", u"1");
    keyboard.Unplug();
    PumpMessages();
    RunQueued();
    window->OnMessage(setting_page::kRestoreFactory, NM_CLICKED, 0, 0);
    PumpMessages();
    std::vector<store::ProfileEntry> profiles;
    EXPECT_EQ(Store().ListProfiles(profiles), 3);
    EXPECT_EQ(Keys().GetProfileList()->GetItemCount(), 3);
    std::u16string value;
    Store().GetConfigValue(u"disable_win", value);
    EXPECT_NE(value, u"1");
    EXPECT_FALSE(window->IsSynchronised());
}

// Clicking the box stores "1" under disable_alttab and queues one settings task.
TEST_F(MainWindowPagesTest, GameModeBoxesAreStoredAndSent) {
    BuildSynchronised();
    window->SwitchPage(host::kPageSetting);
    MControl* box =
        window->GetUi()->GetFrame().GetPage(host::kPageSetting)->GetControl(setting_page::kDisableAltTab);
    ClickControl(box);
    std::u16string value;
    EXPECT_TRUE(Store().GetConfigValue(u"disable_alttab", value));
    EXPECT_EQ(value, u"1");
    EXPECT_EQ(Queued(DeviceTask::SettingsBlock), 1u);
}

TEST_F(MainWindowPagesTest, AnAutoRunThatCannotBeWrittenIsUntickedAndTold) {
    BuildSynchronised();
    bool enabled = false;
    // The dialog reads its languages from the given config.ini text and takes three callbacks; the
    // first reports the current auto-run state, here false.
    ui::DeviceSysSetDlg dialog(*window, model::ConfigIni::FromBytes("[TEXT]\nLAN_ENGLISH=1\nLAN_FRENCH=1\n"),
                               {[&] { return enabled; }, [] { return false; }, [] { return true; }});
    ASSERT_TRUE(dialog.Create(window->GetSafeHwnd(), u"DeviceSysSetDlg", WS_POPUP, 0, RECT{0, 0, 600, 390}));
    MControl* box = dialog.GetControl(ui::DeviceSysSetDlg::kAutoRunBox);
    ui::SetButtonCheck(box, true);
    // Toggling with the box ticked leaves it unticked and shows exactly one message. The dialog is
    // destroyed explicitly because it lives on this test's stack.
    dialog.ToggleAutoRun();
    EXPECT_FALSE(ui::GetButtonCheck(box));
    EXPECT_EQ(messages.size(), 1u);
    dialog.DestroyWindow();
}

// Only languages set to 1 are offered, in the file's order, so THAI=0 is left out.
TEST_F(MainWindowPagesTest, TheSettingsDialogOffersTheLanguagesOfConfigIni) {
    const auto offered = ui::OfferedLanguages(
        model::ConfigIni::FromBytes("[TEXT]\nLAN_ENGLISH=1\nLAN_FRENCH=1\nLAN_THAI=0\n"));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].languageId, model::kLanguageEnglish);
    EXPECT_EQ(offered[1].languageId, model::kLanguageFrench);
}

// The profile choosers start in the Documents folder (the data folder's parent) and ask for what each
// needs: a folder to export into, an XML file to import.
TEST_F(MainWindowPagesTest, TheProfileChoosersAskForAFolderAndAnXmlFile) {
    BuildSynchronised();
    std::vector<FileDialogRequest> asked;
    // The answerer records each request and returns false as a cancel, so neither operation
    // continues and no message is shown.
    Screen().SetFileDialogAnswerer([&](const FileDialogRequest& request, std::u16string&) {
        asked.push_back(request);
        return false;
    });
    window->OnMessage(key_page::kExportProfile, NM_CLICKED, 0, 0);
    window->OnMessage(key_page::kImportProfile, NM_CLICKED, 0, 0);
    // The answerer is cleared so that later dialogs are not recorded.
    Screen().SetFileDialogAnswerer({});
    ASSERT_EQ(asked.size(), 2u);
    std::u16string documents = folder.Folder();
    // The search starts at size() - 2, which skips a trailing slash; for example,
    // "/x/Documents/data/" gives "/x/Documents".
    documents = documents.substr(0, documents.find_last_of(u'/', documents.size() - 2));
    EXPECT_EQ(asked[0].kind, FileDialogRequest::Kind::ChooseFolder);
    EXPECT_EQ(asked[0].initialFolder, documents);
    EXPECT_EQ(asked[1].kind, FileDialogRequest::Kind::OpenFile);
    EXPECT_EQ(asked[1].initialFolder, documents);
    ASSERT_EQ(asked[1].filters.size(), 1u);
    EXPECT_EQ(asked[1].filters[0].patterns, std::vector<std::u16string>{u"*.xml"});
    EXPECT_TRUE(messages.empty());
}

// A change made outside the window (a script, the tray, an application rule) goes through the same
// operations and reaches the open window's pages as a refresh on the UI thread.
TEST_F(MainWindowPagesTest, ChangesFromOutsideTheWindowReachItsPages) {
    BuildSynchronised();
    const host::ChangeOrigin outside = host::ChangeOrigin::Outside;
    MComboBox* profiles = Keys().GetProfileList();
    // The third profile is identified by its item data rather than its index, since switching
    // changes the selection.
    const int third = int(profiles->GetItemData(2));
    ASSERT_TRUE(ui::ProfileOperations(*window, outside).Switch(third));
    ASSERT_TRUE(lighting::LightOperations(*window, outside).SelectMode(lighting::kCustomMode));
    ASSERT_GT(macro::MacroOperations(*window, outside).Add(u"From a script"), 0);
    // The outside operations have already changed the store, but the list still shows the first
    // profile until the queued refreshes are pumped on this thread.
    EXPECT_EQ(profiles->GetCurSel(), 0); // not before the refreshes were handled
    PumpMessages();
    EXPECT_EQ(profiles->GetCurData(), third);
    auto* modes = dynamic_cast<MComboBox*>(
        window->GetUi()->GetFrame().GetPage(frame::kLightSubPage)->GetControl(light_page::kModeList));
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->GetCurData(), lighting::kCustomMode);
    auto* macros = dynamic_cast<MacroListBox*>(
        window->GetUi()->GetFrame().GetPage(host::kPageMacro)->GetControl(macro_page::kMacroList));
    ASSERT_NE(macros, nullptr);
    ASSERT_EQ(macros->GetItemCount(), 1);
    EXPECT_EQ(macros->GetItemText(0), u"From a script");
    // Each operation queued its own task, in the order the operations ran: key map, settings
    // block, then key colours.
    EXPECT_EQ(
        window->GetWorker().GetQueue().GetWaiting(),
        (std::vector<DeviceTask>{DeviceTask::KeyMap, DeviceTask::SettingsBlock, DeviceTask::KeyColors}));
}

} // namespace
