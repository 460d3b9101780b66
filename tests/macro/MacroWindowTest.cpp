// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/MacroPageIds.h"
#include "macro/MacroPageHandler.h"
#include "tests/app/MainWindowTestSupport.h"
#include "toolkit/platform/headless/HeadlessBackend.h"
#include "ui/MainUi.h"

// The macro page inside the real main window on the headless backend: the window gives the page
// its handler, routes the macro menu's message 1692, and a minimised window stops a recording.
namespace mainwindowtest {
namespace {

using namespace tessel;

// `BuildOnMacroPage` builds the window, drains queued work and messages, and switches to the macro
// page. It then takes the page's handler through `dynamic_cast`, so the `ASSERT` fails when the
// page's behaviour is not a `MacroPageHandler`.
class MacroWindowTest : public MainWindowFixture {
protected:
    void BuildOnMacroPage() {
        Build();
        RunQueued();
        PumpMessages();
        window->SwitchPage(host::kPageMacro);
        PumpMessages();
        handler = dynamic_cast<macro::MacroPageHandler*>(window->GetUi()->GetMacroPage()->GetBehaviour());
        ASSERT_NE(handler, nullptr);
    }
    int MacroCount() {
        std::vector<store::Macro> macros;
        window->GetStore().ListMacros(macros);
        return int(macros.size());
    }
    // Returns the backend that the headless platform reports as active, without checking it.
    HeadlessBackend& Screen() { return *HeadlessBackend::Active(); }

    macro::MacroPageHandler* handler = nullptr;
};

// Alt down, F4 tapped, then Alt up make four recorded steps. These steps only reach the store once
// minimising stops the recording.
TEST_F(MacroWindowTest, AMinimisedWindowStopsTheRecordingAndSavesIt) {
    BuildOnMacroPage();
    window->OnMessage(host::macro_page::kAddMacro, NM_CLICKED, 0, 0);
    ASSERT_EQ(MacroCount(), 1);
    window->OnMessage(host::macro_page::kRecord, NM_CLICKED, 0, 0);
    ASSERT_TRUE(handler->IsRecording());
    Screen().Key(56, true); // Alt+F4: recorded, the window stays
    Screen().Tap(62);
    Screen().Key(56, false);
    PumpMessages();
    // The recorded Alt+F4 did not close the window, so the recording took the keys.
    EXPECT_TRUE(IsWindow(window->GetSafeHwnd()));
    ShowWindow(window->GetSafeHwnd(), SW_MINIMIZE);
    PumpMessages();
    EXPECT_FALSE(handler->IsRecording());
    std::vector<store::Macro> macros;
    window->GetStore().ListMacros(macros);
    std::vector<store::MacroStep> steps;
    window->GetStore().ListMacroSteps(macros[0].macro_id, steps);
    EXPECT_EQ(steps.size(), 4u);
}

// The menu command travels in the posted message's lParam. The message is queued, so the macro is
// deleted only after `PumpMessages` delivers it.
TEST_F(MacroWindowTest, TheMacroMenusCommandReachesThePage) {
    BuildOnMacroPage();
    window->OnMessage(host::macro_page::kAddMacro, NM_CLICKED, 0, 0);
    window->OnMessage(host::macro_page::kAddMacro, NM_CLICKED, 0, 0);
    ASSERT_EQ(MacroCount(), 2);
    PostMessageW(window->GetSafeHwnd(), host::kMsgMacroMenu, 0, host::macro_page::kMenuDelete);
    PumpMessages();
    EXPECT_EQ(MacroCount(), 1);
}

// Switching to another page stops the recording and saves it. The single tap of scan code 30 gives
// one down step and one up step, 2 in all.
TEST_F(MacroWindowTest, LeavingThePageStopsTheRecording) {
    BuildOnMacroPage();
    window->OnMessage(host::macro_page::kAddMacro, NM_CLICKED, 0, 0);
    window->OnMessage(host::macro_page::kRecord, NM_CLICKED, 0, 0);
    ASSERT_TRUE(handler->IsRecording());
    Screen().Tap(30);
    window->SwitchPage(host::kPageDevice);
    PumpMessages();
    EXPECT_FALSE(handler->IsRecording());
    EXPECT_EQ(window->GetStore().CountAllMacroSteps(), 2);
}

} // namespace
} // namespace mainwindowtest
