// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lighting/LightPanelView.h"
#include "model/KeyLayout.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The light panel's controls as plain state, behaving as the toolkit's do where the handlers rely
// on it: a rewritten field reports no change, the keyboard colours its current and checked keys.
namespace lighttest {

/// The colour every key gets from the colourful layout here; the real drawing has a rainbow.
constexpr uint32_t kColorfulMarker = 0x123456;

class FakeKeyboard : public lighting::LightKeyboard {
public:
    FakeKeyboard() {
        for (const model::KeyEntry& key : model::KeyLayout()) {
            keys.push_back({key.code, 0});
        }
    }
    void EnableFrameSelect(bool on) override { frameSelect = on; }
    void SetLightModeColor(bool colorful, uint32_t color) override {
        for (lighting::LightKey& key : keys) {
            key.color = colorful ? kColorfulMarker : color;
        }
    }
    void SetKeyColor(uint32_t keyCode, uint32_t color) override {
        for (lighting::LightKey& key : keys) {
            if (key.keyCode == keyCode) {
                key.color = color;
                return;
            }
        }
    }
    void SetAllSelectColor(uint32_t color) override {
        for (lighting::LightKey& key : keys) {
            if (checked.count(key.keyCode) || key.keyCode == current) {
                key.color = color;
            }
        }
    }
    std::vector<lighting::LightKey> GetKeyItems() const override { return keys; }
    void Redraw() override { ++redraws; }

    /// A dragged frame: exactly these keys checked, no current key.
    void Frame(std::set<uint32_t> codes) {
        checked = std::move(codes);
        current = 0;
    }
    uint32_t ColorOf(uint32_t keyCode) const {
        for (const lighting::LightKey& key : keys) {
            if (key.keyCode == keyCode) {
                return key.color;
            }
        }
        return 0xFFFFFFFF;
    }

    std::vector<lighting::LightKey> keys;
    std::set<uint32_t> checked;
    uint32_t current = 0;
    bool frameSelect = false;
    int redraws = 0;
};

class FakePanel : public lighting::LightPanelView {
public:
    void ClearModes() override { modes.clear(), selected = -1; }
    void AddMode(const std::u16string& text, int mode) override { modes.emplace_back(text, mode); }
    bool SelectMode(int mode) override {
        for (size_t i = 0; i < modes.size(); ++i) {
            if (modes[i].second == mode) {
                selected = int(i);
                return true;
            }
        }
        return false;
    }
    std::optional<int> GetSelectedMode() const override {
        if (selected < 0 || selected >= int(modes.size())) {
            return std::nullopt;
        }
        return modes[size_t(selected)].second;
    }
    void SetShown(int id, bool on) override { shown[id] = on; }
    void SetEnabled(int id, bool on) override { enabled[id] = on; }
    void SetSliderValue(int id, int value) override { sliders[id] = value; }
    int GetSliderValue(int id) const override { return sliders.count(id) ? sliders.at(id) : 0; }
    void SetChecked(int id, bool on) override { checks[id] = on; }
    bool IsChecked(int id) const override { return checks.count(id) && checks.at(id); }
    std::u16string GetFieldText(int id) const override { return fields.count(id) ? fields.at(id) : u""; }
    void SetFieldText(int id, const std::u16string& text) override { fields[id] = text; }
    void Redraw(int) override {}
    lighting::LightKeyboard& GetKeyboard() override { return keyboard; }

    /// Unset entries count as shown and enabled, as controls are created.
    bool IsShown(int id) const { return !shown.count(id) || shown.at(id); }
    bool IsEnabled(int id) const { return !enabled.count(id) || enabled.at(id); }
    /// The user picks the item with this mode.
    void Pick(int mode) { SelectMode(mode); }

    std::vector<std::pair<std::u16string, int>> modes;
    int selected = -1;
    std::map<int, bool> shown, enabled, checks;
    std::map<int, int> sliders;
    std::map<int, std::u16string> fields;
    FakeKeyboard keyboard;
};

} // namespace lighttest
