// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/MainWindowHost.h"
#include "model/ConfigIni.h"
#include "toolkit/core/MDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

/// A language the settings dialog offers: its name and its Windows language identifier.
struct LanguageChoice {
    const char16_t* name;
    int languageId;
};

/// The languages config.ini turns on (its LAN_ keys reading 1), in the dialog's order.
std::vector<LanguageChoice> OfferedLanguages(const model::ConfigIni& config);

/// What the settings dialog needs of the desktop for its Auto Run box.
struct AutostartAccess {
    std::function<bool()> isEnabled;
    std::function<bool()> enable;
    std::function<bool()> disable;
};

/// The system settings dialog: language, Auto Run, the update notice, the versions and the
/// notice text of config.ini. Shown modally over the main window.
class DeviceSysSetDlg : public tessel::MDialog {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 390;
    /// The dialog's controls.
    enum Control : int {
        kTitle = 31,
        kCloseButton = 32,
        kLogo = 33,
        kLanguageLabel = 34,
        kLanguageList = 35,
        kAutoRunBox = 36,
        kUpdateButton = 37,
        kNotice = 38,
        kVersion = 39,
        kFirmware = 40,
    };

    DeviceSysSetDlg(host::MainWindowHost& host, model::ConfigIni config, AutostartAccess autostart)
        : m_host(host), m_config(std::move(config)), m_autostart(std::move(autostart)) {}

    void InitUI(const tessel::CRect& client) override;
    void UISize(const tessel::CRect& client) override;
    tessel::LRESULT OnMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                              tessel::LPARAM lParam) override;
    tessel::BOOL PreTranslateMessage(const tessel::MSG* msg) override;
    const char16_t* GetWindowClassName() const override { return u"DeviceSysSetDlg"; }

    /// The language list's choice; the language changes at once when it differs.
    void ChooseLanguage();
    /// The Auto Run box was clicked: the entry follows it, or the box goes back and says why.
    void ToggleAutoRun();
    void ShowUpdateNotice();

private:
    void ApplyTexts();

    host::MainWindowHost& m_host;
    model::ConfigIni m_config;
    AutostartAccess m_autostart;
    tessel::MControl* m_title = nullptr;
    tessel::MControl* m_close = nullptr;
    tessel::MControl* m_logo = nullptr;
    tessel::MControl* m_languageLabel = nullptr;
    tessel::MControl* m_languages = nullptr;
    tessel::MControl* m_update = nullptr;
    tessel::MControl* m_autoRun = nullptr;
    tessel::MControl* m_version = nullptr;
    tessel::MControl* m_firmware = nullptr;
    tessel::MControl* m_notice = nullptr;
};

/// Shows the settings dialog over the main window.
void ShowSystemSettings(host::MainWindowHost& host, const model::ConfigIni& config,
                        AutostartAccess autostart);

} // namespace ui
