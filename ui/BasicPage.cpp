// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BasicPage.h"

#include "host/LightPageIds.h"
#include "host/MacroPageIds.h"
#include "host/MusicPageIds.h"
#include "lighting/LightPage.h"
#include "model/LanguageTables.h"
#include "music/MusicPageControls.h"
#include "music/Visualizer.h"
#include "toolkit/controls/CCheckButton.h"
#include "toolkit/controls/CColorButton.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/controls/MSlider.h"
#include "ui/KeyPage.h"

namespace ui {

using namespace tessel;
using namespace host;

namespace {

// Opaque white as ARGB, with FF as the alpha byte; every caption made by Label uses it.
constexpr Argb kLabelColor = 0xFFFFFFFF;

// Caption texts of the pages: white, vertically centred.
MControl* Label(ControlMaker& make, TextBinder& texts, int id, const CRect& rect, int textId) {
    // The control comes back through AsFont before its colour is set, so a control without a font
    // keeps its own colour and is still returned.
    MControl* label = make.Control(u"MText", id, rect);
    if (MControlFont* font = AsFont(label)) {
        font->SetTextColor(kLabelColor);
        font->SetVAlignment(4);
    }
    // A textId of 0 binds no text, so the caller gives the caption a fixed title itself, as the R,
    // G, B captions below do.
    if (textId) {
        texts.Title(label, textId);
    }
    return label;
}

// Returns at once when the control is not an MSlider, which also covers a null control from a
// failed creation.
void SliderImages(MControl* control) {
    auto* slider = dynamic_cast<MSlider*>(control);
    if (!slider) {
        return;
    }
    SetStateImages(slider, u"img_thumb_n.png", u"img_thumb_h.png", u"img_thumb_p.png", u"img_thumb_d.png");
    slider->SetBackGroundImage(u"img_slider_back.png");
    slider->SetForeGroundImage(u"img_slider_fore.png");
}

// The mouse buttons of a macro step: text and data.
constexpr int kMouseButtons[][2] = {{218, 1}, {219, 2}, {222, 3}, {220, 4}, {221, 5}};

// The configuration area below every keyboard drawing.
constexpr CRect kConfigArea{35, 568, 1165, 758};

} // namespace

// Does nothing when the page was built without a container.
void BasicPage::Show(bool visible) {
    if (m_container) {
        m_container->SetVisible(visible ? 1 : 0);
    }
}

// Builds the LIGHT panel inside the given page. Only the keyboard drawing and the mode list are
// kept in the struct; every other control is made, given its images and left to be found by its
// id.
void LightPageControls::Create(MTabLayout& page, TextBinder& texts) {
    ControlMaker make(page);
    keyboard = make.Control(u"KeyboardCtrl", light_page::kKeyboard, CRect{135, 245, 981, 560});
    MControl* background = make.Control(u"MPicture", light_page::kConfigArea, kConfigArea);
    SetImage(background, u"img_config_area.png");

    Label(make, texts, light_page::kModeLabel, RectOf(60, 590, 200, 30), 55);
    modeList = make.Control(u"MComboBox", light_page::kModeList, RectOf(60, 625, 225, 36));
    SetStateImages(modeList, u"btn_combox.png", u"btn_combox.png", u"btn_combox.png", u"btn_combox.png");
    Label(make, texts, light_page::kColorfulLabel, RectOf(60, 680, 160, 35), 56);
    // The check box may not be created, so its images are set only when it exists; the third image
    // is the checked one.
    if (MControl* check = make.Control(u"CCheckButton", light_page::kColorfulBox, RectOf(225, 680, 35, 35))) {
        SetStateImages(check, u"btn_checkbox.png", u"btn_checkbox.png", u"btn_checkbox_check.png",
                       u"btn_checkbox.png");
    }

    MControl* wheel = make.Control(u"CirclePalette", light_page::kColorWheel, RectOf(290, 588, 150, 150));
    SetImage(wheel, u"img_circlepalette.png");
    const char16_t* names[] = {u"R", u"G", u"B"};
    // One row per colour, 45 pixels apart, each with a caption and a field; ids count up from
    // kRedLabel and kRedField, so i = 2 gives the blue row at y 690.
    for (int i = 0; i < 3; ++i) {
        MControl* label = Label(make, texts, light_page::kRedLabel + i, RectOf(465, 600 + 45 * i, 20, 32), 0);
        if (MControlFont* font = AsFont(label)) {
            font->SetTitle(names[i]);
        }
        // The field's font settings apply only when AsFont finds a font; an MEdit without one
        // keeps just its images.
        MControl* field =
            make.Control(u"MEdit", light_page::kRedField + i, RectOf(490, 600 + 45 * i, 64, 32));
        SetAllStateImages(field, u"img_edit.png");
        if (MControlFont* font = AsFont(field)) {
            font->SetTextColor(0xFFFFFFFF);
            font->SetFontWidth(15);
            font->SetAlignment(1);
        }
    }
    // The preset colours as red, green, blue.
    static constexpr uint32_t kPresets[16] = {0xFF0000, 0xFF00FC, 0x7E00FF, 0x1800FF, 0x0089FD, 0x00FCFF,
                                              0x00FF90, 0x00FF00, 0xB4FF00, 0xFFF600, 0xFFA800, 0xEA5413,
                                              0xFFFFFF, 0x000000, 0xFF9800, 0x00B7C3};
    // The buttons form two rows of eight, 30 pixels apart across and 34 down. For example, i = 9
    // lands at x 590 + 1 * 30 = 620 and y 620 + 34 = 654.
    for (int i = 0; i < 16; ++i) {
        auto* preset =
            dynamic_cast<CColorButton*>(make.Control(u"CColorButton", light_page::kFirstPreset + i,
                                                     RectOf(590 + (i % 8) * 30, 620 + (i / 8) * 34, 24, 24)));
        // A preset that fails to become a CColorButton is skipped, and the other presets are still
        // placed.
        if (!preset) {
            continue;
        }
        const uint32_t rgb = kPresets[i];
        // Red and blue swap places, so 0xEA5413 becomes 0xEA | 0x5400 | 0x130000 = 0x1354EA.
        preset->SetColor((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16); // as COLORREF
        // All sixteen presets share one group name.
        preset->SetGroupName(u"IDC_LIGHT_STC_DEFAULTCOLOR");
    }

    Label(make, texts, light_page::kBrightnessLabel, RectOf(860, 580, 150, 30), 57);
    // Both sliders get their images first; their ranges are set only when they really are
    // MSliders.
    MControl* brightness = make.Control(u"MSlider", light_page::kBrightnessSlider, RectOf(850, 608, 300, 29));
    SliderImages(brightness);
    Label(make, texts, light_page::kSpeedLabel, RectOf(860, 640, 150, 30), 58);
    MControl* speed = make.Control(u"MSlider", light_page::kSpeedSlider, RectOf(850, 668, 300, 29));
    SliderImages(speed);
    // Brightness runs from 0 to 100 and starts full.
    if (auto* slider = dynamic_cast<MSlider*>(brightness)) {
        slider->SetMaxProgress(100);
        slider->SetProgress(100);
    }
    // Speed has only five steps, 0 to 4, and starts at 3.
    if (auto* slider = dynamic_cast<MSlider*>(speed)) {
        slider->SetMaxProgress(4);
        slider->SetProgress(3);
    }
    Label(make, texts, light_page::kDirectionLabel, RectOf(860, 706, 150, 34), 59);
    const char16_t* stems[] = {u"img_direction_left", u"img_direction_right", u"img_direction_top",
                               u"img_direction_bottom"};
    // Each image name is the stem plus a state suffix, such as img_direction_top_n.png.
    for (int i = 0; i < 4; ++i) {
        // Top and bottom take the same spots as left and right: x 1040 for even i and 1080 for odd
        // i, all at y 709.
        const int x = 1040 + (i % 2) * 40;
        // Only the first two buttons get true as the last argument.
        MControl* button =
            make.Control(u"CRadioButton", light_page::kDirectionLeft + i, RectOf(x, 709, 28, 28), i < 2);
        const std::u16string stem = stems[i];
        SetStateImages(button, stem + u"_p.png", stem + u"_n.png", stem + u"_n.png", stem + u"_d.png");
        if (auto* radio = dynamic_cast<CRadioButton*>(button)) {
            // One group name for all four makes them a single choice.
            radio->SetGroupName(u"GROUP_LIGHT_DIRECTION");
        }
    }
}

// Builds the three columns: macros, steps and step settings. Each control the behaviour works with
// is stored in m_controls, which it reads through GetControls. Without a container nothing is made
// and m_controls keeps its null pointers.
void MacroPage::Create(TextBinder& texts) {
    if (!m_container) {
        return;
    }
    ControlMaker make(*m_container);
    MControl* card = make.Control(u"MPicture", macro_page::kCard, RectOf(35, 140, 1130, 615));
    SetImage(card, u"img_macro_bkg.png");

    // The macro list column.
    MControl* listBackground =
        make.Control(u"MPicture", macro_page::kListBackground, RectOf(70, 155, 350, 585));
    SetImage(listBackground, u"img_pic_macro_bkg.png");
    Label(make, texts, macro_page::kListCaption, RectOf(90, 165, 240, 36), 201);
    MControl* add = make.Control(u"CImageButton", macro_page::kAddMacro, RectOf(368, 165, 36, 36));
    m_controls.add = add;
    // The add button uses the same image stem as the insert-step tool below.
    SetImageStem(add, u"btn_record_insert");
    texts.Tooltip(add, 202);
    MControl* macros = make.Control(u"MacroListBox", macro_page::kMacroList, RectOf(80, 215, 330, 515));
    m_controls.macros = macros;
    SetImage(macros, u"btn_macro_more.png", 4);

    // The step list column.
    MControl* stepsTop = make.Control(u"MPicture", macro_page::kStepsTop, RectOf(452, 155, 388, 56));
    SetImage(stepsTop, u"img_pic_record_top.png");
    MControl* record = make.Control(u"CTextButton", macro_page::kRecord, RectOf(467, 165, 120, 36));
    texts.Title(record, 205);
    m_controls.record = record;
    // Each tool's id, image stem and tooltip text id, in the order the loop places them.
    const struct {
        int id;
        const char16_t* stem;
        int tip;
    } tools[] = {{macro_page::kDeleteStep, u"btn_record_del", 16},
                 {macro_page::kClearSteps, u"btn_record_clear", 22},
                 {macro_page::kInsertStep, u"btn_record_insert", 23}};
    // The tools sit 45 pixels apart, at x 700, 745 and 790; the index picks which m_controls
    // pointer gets each one.
    for (int i = 0; i < 3; ++i) {
        MControl* tool = make.Control(u"CImageButton", tools[i].id, RectOf(700 + 45 * i, 165, 36, 36));
        SetImageStem(tool, tools[i].stem);
        texts.Tooltip(tool, tools[i].tip);
        (i == 0 ? m_controls.deleteStep : i == 1 ? m_controls.clearSteps : m_controls.insertStep) = tool;
    }
    MControl* stepsBackground =
        make.Control(u"MPicture", macro_page::kStepsBackground, RectOf(452, 215, 388, 525));
    SetImage(stepsBackground, u"img_pic_record_bkg.png");
    MControl* steps = make.Control(u"CRecordList", macro_page::kStepList, RectOf(462, 225, 368, 505));
    SetImage(steps, u"btn_macro_more.png", 4);
    m_controls.steps = steps;
    // Shown while keys are recorded only when this window is active (no keyboard grab).
    m_controls.recordHint = make.Control(u"MText", macro_page::kRecordHint, RectOf(452, 741, 388, 14), false);

    // The step settings column.
    MControl* settingsTop = make.Control(u"MPicture", macro_page::kSettingsTop, RectOf(870, 155, 260, 56));
    SetImage(settingsTop, u"img_pic_config_top.png");
    Label(make, texts, macro_page::kSettingsCaption, RectOf(890, 165, 220, 36), 210);
    MControl* settingsBackground =
        make.Control(u"MPicture", macro_page::kSettingsBackground, RectOf(870, 215, 260, 525));
    SetImage(settingsBackground, u"img_pic_config_bkg.png");
    m_controls.settingsBackground = settingsBackground;
    Label(make, texts, macro_page::kDelayLabel, RectOf(890, 235, 220, 30), 211);
    // The four settings controls are also kept as members, because ApplyTexts and
    // ClearStepSettings work on them directly.
    m_delay = make.Control(u"MEdit", macro_page::kDelayField, RectOf(890, 270, 200, 40));
    SetAllStateImages(m_delay, u"img_macro_edit.png");
    Label(make, texts, macro_page::kCommandLabel, RectOf(890, 325, 220, 30), 212);
    m_command = make.Control(u"MComboBox2", macro_page::kCommandList, RectOf(890, 360, 182, 36));
    SetAllStateImages(m_command, u"img_macro_combox.png");
    // The command list gets a single item, text 216 with data 1, and it is selected.
    if (auto* combo = dynamic_cast<MComboBox*>(m_command)) {
        combo->AddItem(model::GetText(216), 1);
        combo->SetCurSel(0);
    }
    Label(make, texts, macro_page::kKeyLabel, RectOf(890, 410, 220, 30), 215);
    m_key = make.Control(u"MEdit", macro_page::kKeyField, RectOf(890, 445, 200, 40));
    SetAllStateImages(m_key, u"img_macro_edit.png");
    // The mouse list takes the Key field's place (890, 445) and is made with false as its last
    // argument, like the record hint.
    m_mouse = make.Control(u"MComboBox2", macro_page::kMouseList, RectOf(890, 445, 182, 36), false);
    SetAllStateImages(m_mouse, u"img_macro_combox.png");
    if (auto* combo = dynamic_cast<MComboBox*>(m_mouse)) {
        // Each entry gives the item's text id and its data; for example, the third item shows text
        // 222 and carries 3.
        for (const auto& button : kMouseButtons) {
            combo->AddItem(model::GetText(button[0]), button[1]);
        }
        combo->SetCurSel(0);
    }

    // Made without a place or a handler: the loop settings were never offered.
    const CRect none{0, 0, 0, 0};
    // The loop type buttons have consecutive ids and the texts 261 to 263; the play count field
    // gets no text.
    texts.Title(make.Control(u"MText", macro_page::kLoopCaption, none, false), 260);
    for (int i = 0; i < 3; ++i) {
        texts.Title(make.Control(u"CRadioButton", macro_page::kFirstLoopType + i, none, false), 261 + i);
    }
    make.Control(u"MEdit", macro_page::kPlayCount, none, false);
    texts.Title(make.Control(u"MButton", macro_page::kLoopButton, none, false), 264);
    // The settings pointers go into m_controls last, so they match the members set above.
    m_controls.delay = m_delay;
    m_controls.command = m_command;
    m_controls.key = m_key;
    m_controls.mouse = m_mouse;
}

MacroPage::~MacroPage() = default;

// Replaces and destroys any earlier behaviour. After a null one, every forwarder below does
// nothing, and OnControlMessage returns 0.
void MacroPage::SetBehaviour(std::unique_ptr<macro::MacroPageBehaviour> behaviour) {
    m_behaviour = std::move(behaviour);
}

// The behaviour's answer is passed back unchanged.
LRESULT MacroPage::OnControlMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    return m_behaviour ? m_behaviour->OnControlMessage(id, code, wParam, lParam) : 0;
}

void MacroPage::OnLeave() {
    if (m_behaviour) {
        m_behaviour->OnLeave();
    }
}

void MacroPage::OnEnter() {
    if (m_behaviour) {
        m_behaviour->OnEnter();
    }
}

void MacroPage::OnPageRefresh(host::PageRefresh refresh, uintptr_t data) {
    if (m_behaviour) {
        m_behaviour->OnPageRefresh(refresh, data);
    }
}

void MacroPage::OnMenuCommand(int command) {
    if (m_behaviour) {
        m_behaviour->OnMenuCommand(command);
    }
}

void MacroPage::OnWindowHidden() {
    if (m_behaviour) {
        m_behaviour->OnWindowHidden();
    }
}

// Rewrites the item texts by index, in the order Create added the items.
void MacroPage::ApplyTexts() {
    if (auto* combo = dynamic_cast<MComboBox*>(m_command); combo && combo->GetItemCount() > 0) {
        combo->SetItemText(0, model::GetText(216));
    }
    if (auto* combo = dynamic_cast<MComboBox*>(m_mouse)) {
        // The bound of 5 keeps the index inside kMouseButtons even if the list holds more items.
        for (int i = 0; i < combo->GetItemCount() && i < 5; ++i) {
            combo->SetItemText(i, model::GetText(kMouseButtons[i][0]));
        }
    }
    // A control that is not an MComboBox gives null here and is skipped; so is a list with no
    // selection.
    for (auto* combo : {dynamic_cast<MComboBox*>(m_command), dynamic_cast<MComboBox*>(m_mouse)}) {
        if (combo && combo->GetCurSel() >= 0) {
            combo->SetCurSel(combo->GetCurSel()); // the field shows the item's new text
        }
    }
    // The behaviour's own texts come after the page's lists.
    if (m_behaviour) {
        m_behaviour->ApplyTexts();
    }
}

// Both the edit text and the title are emptied. Each list goes back to its first item, or to -1
// when it is empty.
void MacroPage::ClearStepSettings() {
    for (MControl* field : {m_delay, m_key}) {
        if (auto* edit = dynamic_cast<MEdit*>(field)) {
            edit->SetEditText(u"");
            edit->SetTitle(u"");
        }
    }
    for (MControl* list : {m_command, m_mouse}) {
        if (auto* combo = dynamic_cast<MComboBox*>(list)) {
            combo->SetCurSel(combo->GetItemCount() > 0 ? 0 : -1);
        }
    }
}

// The key page always gets its texts; the light page is optional and may be null.
void DevicePage::ApplyTexts() {
    m_key.ApplyTexts();
    if (m_light) {
        m_light->RefreshLightModes(); // the mode names in the new language
    }
}

// The data argument is not used, and refresh kinds other than these three are ignored.
void DevicePage::OnPageRefresh(host::PageRefresh refresh, uintptr_t) {
    switch (refresh) {
    case host::PageRefresh::ProfileList:
        m_key.FillProfileList();
        break;
    case host::PageRefresh::KeyPage:
        m_key.RefreshKeyPage();
        break;
    case host::PageRefresh::LightModes:
        if (m_light) {
            m_light->RefreshLightModes();
        }
        break;
    default:
        break;
    }
}

MusicPage::MusicPage(MTabLayout* container, host::MainWindowHost& host)
    : BasicPage(container), m_host(host) {}

// Defined here because the header only declares music::MusicPageControls, and m_handlers must
// destroy a complete type.
MusicPage::~MusicPage() = default;

// The visualizer is taken from the host and stored even when no handlers follow, so OnEnter and
// OnLeave can still switch it. A second call replaces the handlers. The amplitude setting from the
// config is the same value Create uses as the slider's maximum.
void MusicPage::AttachHandlers(const model::ConfigIni& config) {
    m_visualizer = m_host.GetMusicVisualizer();
    if (!m_container || !m_visualizer) {
        return;
    }
    m_handlers = std::make_unique<music::MusicPageControls>(*m_container, m_host, *m_visualizer,
                                                            config.GetInt(model::config::kMusicAmplitude));
}

// Returns 1 only when the controller reports it handled the notification; it returns 0 without
// handlers.
LRESULT MusicPage::OnControlMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    if (!m_handlers) {
        return 0;
    }
    return m_handlers->GetController().OnControlMessage(int(id), int(code), intptr_t(wParam), lParam) ? 1 : 0;
}

// The current layer is loaded into the controls before the music lighting is switched on.
void MusicPage::OnEnter() {
    if (m_handlers) {
        m_handlers->GetController().LoadLayer();
    }
    if (m_visualizer) {
        m_visualizer->SetEnabled(true);
    }
}

// The settings task is queued even when there is no visualizer.
void MusicPage::OnLeave() {
    if (m_visualizer) {
        m_visualizer->SetEnabled(false);
    }
    // The keyboard goes back to its light mode.
    m_host.QueueDeviceTask(host::DeviceTask::SettingsBlock);
}

// Only a MusicLayer refresh matters here; the data argument is not used.
void MusicPage::OnPageRefresh(host::PageRefresh refresh, uintptr_t) {
    if (refresh == host::PageRefresh::MusicLayer && m_handlers) {
        m_handlers->GetController().LoadLayer();
    }
}

// The lists are filled again so their items appear in the new language.
void MusicPage::ApplyTexts() {
    if (m_handlers) {
        m_handlers->GetController().FillLists();
    }
}

// The key colours go straight to the controller to be shown; without handlers they are dropped.
void MusicPage::OnMusicColors(const std::vector<device::KeyColorValue>& colors) {
    if (m_handlers) {
        m_handlers->GetController().ShowKeyColors(colors);
    }
}

// Uses the same keyboard rectangle and configuration area as the LIGHT panel. Does nothing without
// a container.
void MusicPage::Create(const model::ConfigIni& config, TextBinder& texts) {
    if (!m_container) {
        return;
    }
    ControlMaker make(*m_container);
    m_keyboard = make.Control(u"KeyboardCtrl", music_page::kKeyboard, CRect{135, 245, 981, 560});
    MControl* background = make.Control(u"MPicture", music_page::kConfigArea, kConfigArea);
    SetImage(background, u"img_config_area.png");
    Label(make, texts, music_page::kBarModeLabel, RectOf(60, 590, 260, 30), 301);
    MControl* modes = make.Control(u"MComboBox", music_page::kBarModeList, RectOf(60, 625, 240, 36));
    SetStateImages(modes, u"btn_combox.png", u"btn_combox.png", u"btn_combox.png", u"btn_combox.png");
    Label(make, texts, music_page::kAmplitudeLabel, RectOf(330, 590, 300, 30), 320);
    MControl* amplitude = make.Control(u"MSlider", music_page::kAmplitudeSlider, RectOf(330, 628, 300, 29));
    SliderImages(amplitude);
    // The maximum comes from the amplitude setting, while the starting position is fixed at 60.
    if (auto* slider = dynamic_cast<MSlider*>(amplitude)) {
        slider->SetMaxProgress(config.GetInt(model::config::kMusicAmplitude));
        slider->SetProgress(60);
    }
    Label(make, texts, music_page::kBackgroundModeLabel, RectOf(700, 590, 240, 30), 321);
    MControl* backgroundModes =
        make.Control(u"MComboBox", music_page::kBackgroundModeList, RectOf(700, 625, 240, 36));
    SetStateImages(backgroundModes, u"btn_combox.png", u"btn_combox.png", u"btn_combox.png",
                   u"btn_combox.png");
    Label(make, texts, music_page::kBackgroundBrightnessLabel, RectOf(330, 670, 300, 30), 350);
    MControl* brightness =
        make.Control(u"MSlider", music_page::kBackgroundBrightnessSlider, RectOf(330, 708, 300, 29));
    SliderImages(brightness);
    if (auto* slider = dynamic_cast<MSlider*>(brightness)) {
        slider->SetMaxProgress(100);
        slider->SetProgress(100);
    }
}

} // namespace ui
