// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ProfileFile.h"
#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "tests/app/MainWindowTestSupport.h"
#include "toolkit/controls/CTabCtrlEx.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/platform/headless/HeadlessBackend.h"
#include "ui/DeviceSysSetDlg.h"
#include "ui/MainFrame.h"
#include "ui/MainUi.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace mainwindowtest;
using namespace tessel;
using host::DeviceTask;

constexpr int kKeyA = 4;
constexpr int kKeyB = 5;
constexpr uint32_t kEvdevTab = 15;
constexpr uint32_t kEvdevEscape = 1;
constexpr uint32_t kEvdevLeftShift = 42;
constexpr uint32_t kEvdevA = 30;

class MainWindowPagesTest : public MainWindowFixture {
protected:
    void SetUp() override { model::SetCurrentLanguage(model::kLanguageEnglish); }

    // Built and synchronised with the simulated keyboard; the DEVICE page shown.
    void BuildSynchronised() {
        Build();
        RunQueued();
        PumpMessages();
        window->SwitchPage(host::kPageDevice);
        PumpMessages();
    }
    ui::KeyPage& Keys() { return window->GetUi()->GetKeyPage(); }
    store::ProfileStore& Store() { return window->GetStore(); }
    HeadlessBackend& Screen() { return *HeadlessBackend::Active(); }

    POINT ScreenPoint(int x, int y) {
        POINT point{x, y};
        ClientToScreen(window->GetSafeHwnd(), &point);
        return point;
    }
    // Clicks the middle of a key of a keyboard drawing.
    void ClickKey(KeyboardCtrl* drawing, int code) {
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
            if (window->PreTranslateMessage(&msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    void ChooseType(int type) {
        Keys().GetTypeList()->SelectData(type);
        window->OnMessage(75, NM_CLICKED, 0, 0);
    }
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

TEST_F(MainWindowPagesTest, TheMusicPagesKeyboardDoesNotDriveTheKeyEditor) {
    BuildSynchronised();
    Keys().SelectKey(kKeyA);
    window->SwitchPage(host::kPageMusic);
    PumpMessages();
    auto* music = dynamic_cast<KeyboardCtrl*>(window->GetUi()->GetFrame().GetPage(43)->GetControl(64));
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

TEST_F(MainWindowPagesTest, ACombinationCapturedFromShiftAIsSavedAndQueued) {
    BuildSynchronised();
    Keys().SelectKey(kKeyB);
    ChooseType(model::kFunctionKeyboard);
    ClickControl(Keys().GetCombinationBox());
    Screen().Key(kEvdevLeftShift, true);
    Screen().Tap(kEvdevA, U'A');
    Screen().Key(kEvdevLeftShift, false);
    PumpWithWindow();
    window->OnMessage(87, NM_CLICKED, 0, 0);
    const auto row = Row(kKeyB);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_type, model::kFunctionKeyboard);
    EXPECT_EQ(row->macro_value, kKeyA);
    EXPECT_EQ(row->macro_value2, 225);
    EXPECT_EQ(Queued(DeviceTask::KeyMap), 1u);
}

TEST_F(MainWindowPagesTest, SavingWithNothingCapturedKeepsTheKeysRow) {
    BuildSynchronised();
    store::KeyAssignment stored;
    stored.profile = Store().GetCurrentProfileId();
    stored.key_code = kKeyB;
    stored.macro_type = model::kFunctionKeyboard;
    stored.macro_value = 6;
    stored.macro_desc = u"C";
    ASSERT_GT(Store().SaveKeyAssignment(stored), 0);
    Keys().SelectKey(kKeyA);
    ChooseType(model::kFunctionKeyboard);
    ClickControl(Keys().GetSingleBox());
    Screen().Tap(kEvdevA, U'a');
    PumpWithWindow();
    // Another key selected: what was captured for A is gone, and B keeps its C.
    Keys().SelectKey(kKeyB);
    window->OnMessage(87, NM_CLICKED, 0, 0);
    const auto row = Row(kKeyB);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_value, 6);
    EXPECT_EQ(Queued(DeviceTask::KeyMap), 0u);
}

TEST_F(MainWindowPagesTest, TheKeypadPlusIsShownAsASingleKey) {
    BuildSynchronised();
    store::KeyAssignment stored;
    stored.profile = Store().GetCurrentProfileId();
    stored.key_code = kKeyB;
    stored.macro_type = model::kFunctionKeyboard;
    stored.macro_value = 87;
    stored.macro_desc = u"Num +";
    ASSERT_GT(Store().SaveKeyAssignment(stored), 0);
    Keys().SelectKey(kKeyB);
    EXPECT_EQ(Keys().GetSingleBox()->GetEditText(), u"Num +");
    EXPECT_EQ(Keys().GetCombinationBox()->GetEditText(), u"");
}

TEST_F(MainWindowPagesTest, AProgramIsOnlyWhatTheChooserGaveForThisKey) {
    BuildSynchronised();
    const std::filesystem::path program = std::filesystem::path(base::ToUtf8(folder.Folder())) / "tool";
    std::ofstream(program) << "#!/bin/sh\n";
    Screen().SetFileDialogAnswerer([&](const FileDialogRequest&, std::u16string& result) {
        result = base::ToUtf16(program.string());
        return true;
    });
    Keys().SelectKey(kKeyA);
    ChooseType(model::kFunctionProgram);
    window->OnMessage(86, NM_CLICKED, 0, 0);
    EXPECT_EQ(Keys().GetTextBox()->GetEditText(), u"tool");
    window->OnMessage(87, NM_CLICKED, 0, 0);
    const auto row = Row(kKeyA);
    ASSERT_TRUE(row);
    std::u16string desc, param;
    int type = 0;
    ASSERT_TRUE(Store().GetOtherData(row->macro_value, desc, param, type));
    EXPECT_EQ(param, base::ToUtf16(program.string()));
    // Another key shown with the same type: no path until the chooser gives one for it.
    Keys().SelectKey(kKeyB);
    ChooseType(model::kFunctionProgram);
    EXPECT_EQ(Keys().GetTextBox()->GetEditText(), u"");
    window->OnMessage(87, NM_CLICKED, 0, 0);
    EXPECT_FALSE(Row(kKeyB));
}

TEST_F(MainWindowPagesTest, DeletingTheFirstProfileMakesTheNewFirstCurrent) {
    BuildSynchronised();
    MComboBox* profiles = Keys().GetProfileList();
    ASSERT_EQ(profiles->GetItemCount(), 3);
    const int second = int(profiles->GetItemData(1));
    profiles->SetCurSel(0);
    window->OnMessage(68, NM_CLICKED, 0, 0);
    EXPECT_EQ(profiles->GetItemCount(), 2);
    EXPECT_EQ(profiles->GetCurSel(), 0);
    EXPECT_EQ(Store().GetCurrentProfileId(), second);
    EXPECT_EQ(Store().GetCurrentProfile(), second);
    EXPECT_EQ(Queued(DeviceTask::KeyMap), 1u);
}

TEST_F(MainWindowPagesTest, ButtonsOfTheProfileBarAnswerOneAfterAnother) {
    BuildSynchronised();
    MTabLayout* page = window->GetUi()->GetFrame().GetPage(45);
    ClickControl(page->GetControl(66));
    ASSERT_EQ(Keys().GetProfileList()->GetItemCount(), 4);
    ClickControl(page->GetControl(68));
    EXPECT_EQ(Keys().GetProfileList()->GetItemCount(), 3);
}

TEST_F(MainWindowPagesTest, AddingAProfileNamesItAfterTheCount) {
    BuildSynchronised();
    window->OnMessage(66, NM_CLICKED, 0, 0);
    MComboBox* profiles = Keys().GetProfileList();
    ASSERT_EQ(profiles->GetItemCount(), 4);
    EXPECT_EQ(profiles->GetItemText(3), u"Profile 4");
    EXPECT_EQ(profiles->GetCurSel(), 3);
    EXPECT_EQ(Store().GetCurrentProfileId(), int(profiles->GetItemData(3)));
}

TEST_F(MainWindowPagesTest, ExportAndImportGiveTheSameAssignments) {
    BuildSynchronised();
    store::KeyAssignment stored;
    stored.profile = Store().GetCurrentProfileId();
    stored.key_code = kKeyB;
    stored.macro_type = model::kFunctionKeyboard;
    stored.macro_value = kKeyA;
    stored.macro_value2 = 225;
    stored.macro_desc = u"Shift + A";
    ASSERT_GT(Store().SaveKeyAssignment(stored), 0);
    const std::filesystem::path out = std::filesystem::path(base::ToUtf8(folder.Folder())) / "out";
    std::filesystem::create_directories(out);
    Screen().SetFileDialogAnswerer([&](const FileDialogRequest& request, std::u16string& result) {
        if (request.kind == FileDialogRequest::Kind::ChooseFolder) {
            result = base::ToUtf16(out.string());
        } else {
            result = base::ToUtf16(std::filesystem::directory_iterator(out)->path().string());
        }
        return true;
    });
    window->OnMessage(70, NM_CLICKED, 0, 0);
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);
    const int selected = Keys().GetProfileList()->GetCurSel();
    window->OnMessage(69, NM_CLICKED, 0, 0);
    MComboBox* profiles = Keys().GetProfileList();
    ASSERT_EQ(profiles->GetItemCount(), 4);
    EXPECT_EQ(profiles->GetCurSel(), selected); // the new profile is not chosen
    std::vector<store::KeyAssignment> imported;
    Store().ListProfileKeyAssignments(int(profiles->GetItemData(3)), imported);
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].key_code, kKeyB);
    EXPECT_EQ(imported[0].macro_value2, 225);
    EXPECT_EQ(imported[0].macro_desc, u"Shift + A");
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowPagesTest, AFailedImportIsToldAndLeavesNoProfile) {
    BuildSynchronised();
    const std::filesystem::path bad = std::filesystem::path(base::ToUtf8(folder.Folder())) / "bad.xml";
    std::ofstream(bad) << "<profile><profileinfo name=\"x\"/><keyitems><item";
    Screen().SetFileDialogAnswerer([&](const FileDialogRequest&, std::u16string& result) {
        result = base::ToUtf16(bad.string());
        return true;
    });
    window->OnMessage(69, NM_CLICKED, 0, 0);
    std::vector<store::ProfileEntry> profiles;
    EXPECT_EQ(Store().ListProfiles(profiles), 3);
    EXPECT_EQ(Keys().GetProfileList()->GetItemCount(), 3);
    ASSERT_EQ(messages.size(), 1u);
}

TEST_F(MainWindowPagesTest, AFailedExportIsTold) {
    BuildSynchronised();
    Screen().SetFileDialogAnswerer([&](const FileDialogRequest&, std::u16string& result) {
        result = u"/proc/no-such-folder";
        return true;
    });
    window->OnMessage(70, NM_CLICKED, 0, 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainWindowPagesTest, TabsWithoutAKeyboardSayConnectAndKeepHome) {
    keyboard.Unplug();
    Build();
    RunQueued();
    CTabCtrlEx* tabs = window->GetUi()->GetFrame().GetTabs();
    tabs->SetSelectItem(2);
    window->OnMessage(39, NM_CLICKED, 0, 0);
    EXPECT_EQ(tabs->GetSelectItem(), 0);
    EXPECT_EQ(window->GetCurrentPage(), host::kPageHome);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please connect the device!");
}

TEST_F(MainWindowPagesTest, LightTwiceKeepsTheLightSubPage) {
    BuildSynchronised();
    ui::MainFrame& frame = window->GetUi()->GetFrame();
    window->OnMessage(61, NM_CLICKED, 0, 0);
    window->OnMessage(61, NM_CLICKED, 0, 0);
    EXPECT_TRUE(frame.GetPage(46)->IsVisible());
    EXPECT_FALSE(frame.GetPage(45)->IsVisible());
    EXPECT_TRUE(ui::GetButtonCheck(frame.GetSelectButton(61)));
    EXPECT_FALSE(ui::GetButtonCheck(frame.GetSelectButton(60)));
}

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

TEST_F(MainWindowPagesTest, FactoryResetAnsweredNoChangesNothing) {
    BuildSynchronised();
    Store().SetConfigValue(u"disable_win", u"1");
    messageAnswer = 2;
    window->OnMessage(166, NM_CLICKED, 0, 0);
    std::u16string value;
    EXPECT_TRUE(Store().GetConfigValue(u"disable_win", value));
    EXPECT_EQ(value, u"1");
    EXPECT_EQ(Queued(DeviceTask::FactoryReset), 0u);
}

TEST_F(MainWindowPagesTest, FactoryResetWithoutKeyboardRefreshesThePagesFromTheEmptiedStore) {
    BuildSynchronised();
    window->OnMessage(66, NM_CLICKED, 0, 0); // a fourth profile
    Store().SetConfigValue(u"disable_win", u"1");
    keyboard.Unplug();
    PumpMessages();
    RunQueued();
    window->OnMessage(166, NM_CLICKED, 0, 0);
    PumpMessages();
    std::vector<store::ProfileEntry> profiles;
    EXPECT_EQ(Store().ListProfiles(profiles), 3);
    EXPECT_EQ(Keys().GetProfileList()->GetItemCount(), 3);
    std::u16string value;
    Store().GetConfigValue(u"disable_win", value);
    EXPECT_NE(value, u"1");
    EXPECT_FALSE(window->IsSynchronised());
}

TEST_F(MainWindowPagesTest, GameModeBoxesAreStoredAndSent) {
    BuildSynchronised();
    window->SwitchPage(host::kPageSetting);
    MControl* box = window->GetUi()->GetFrame().GetPage(44)->GetControl(169);
    ClickControl(box);
    std::u16string value;
    EXPECT_TRUE(Store().GetConfigValue(u"disable_alttab", value));
    EXPECT_EQ(value, u"1");
    EXPECT_EQ(Queued(DeviceTask::SettingsBlock), 1u);
}

TEST_F(MainWindowPagesTest, AnAutoRunThatCannotBeWrittenIsUntickedAndTold) {
    BuildSynchronised();
    bool enabled = false;
    ui::DeviceSysSetDlg dialog(*window, model::ConfigIni::FromBytes("[TEXT]\nLAN_ENGLISH=1\nLAN_FRENCH=1\n"),
                               {[&] { return enabled; }, [] { return false; }, [] { return true; }});
    ASSERT_TRUE(dialog.Create(window->GetSafeHwnd(), u"DeviceSysSetDlg", WS_POPUP, 0, RECT{0, 0, 600, 390}));
    MControl* box = dialog.GetControl(36);
    ui::SetButtonCheck(box, true);
    dialog.ToggleAutoRun();
    EXPECT_FALSE(ui::GetButtonCheck(box));
    EXPECT_EQ(messages.size(), 1u);
    dialog.DestroyWindow();
}

TEST_F(MainWindowPagesTest, TheSettingsDialogOffersTheLanguagesOfConfigIni) {
    const auto offered = ui::OfferedLanguages(
        model::ConfigIni::FromBytes("[TEXT]\nLAN_ENGLISH=1\nLAN_FRENCH=1\nLAN_THAI=0\n"));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].languageId, model::kLanguageEnglish);
    EXPECT_EQ(offered[1].languageId, model::kLanguageFrench);
}

} // namespace
