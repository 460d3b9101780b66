// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/KeyPageView.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The KEY sub-page's controls as plain values, for driving its controller without a window. The
// lists behave as the toolkit's combo boxes do: an index out of range selects nothing and reads 0.
namespace keypagetest {

// Implements KeyPageView with in-memory maps keyed by list or control id, so a test can set what
// the user did and read what the controller showed. List calls keep lists and selection in step:
// clearing resets the selection to -1, deleting shifts it, and reads of an unknown list or index
// fall back to an empty list, -1, 0 or empty text. Dialog calls record the name dialog's titles
// and take their answers from the optional fields. Redraws and placements are only counted.
// Members are public so a test can set drawingKey, field text and answers directly.
class FakeKeyPage : public ui::KeyPageView {
public:
    using Item = std::pair<std::u16string, int>;

    void ClearItems(int list) override {
        lists[list].clear();
        // -1 is the value meaning that nothing is selected.
        selection[list] = -1;
    }
    int AddItem(int list, const std::u16string& text, int data) override {
        lists[list].push_back({text, data});
        // Returns the new item's index, e.g. 2 for the third item added to a list.
        return int(lists[list].size()) - 1;
    }
    void DeleteItem(int list, int index) override {
        if (!InRange(list, index)) {
            return;
        }
        // The count is taken before the erase, so count - 2 is the last index left afterwards.
        const int count = GetItemCount(list);
        lists[list].erase(lists[list].begin() + index);
        int& selected = selection[list];
        // Example with three items: deleting index 0 while 2 is selected moves the selection to 1.
        // Deleting the selected last item gives min(2, 1) = 1, the new last. A selection of -1
        // matches neither branch and stays -1.
        if (index < selected) {
            --selected;
        } else if (index == selected) {
            selected = std::min(selected, count - 2); // the item now in its place, or none
        }
    }
    int GetItemCount(int list) const override { return int(Items(list).size()); }
    int GetItemData(int list, int index) const override {
        return InRange(list, index) ? Items(list)[index].second : 0;
    }
    std::u16string GetItemText(int list, int index) const override {
        return InRange(list, index) ? Items(list)[index].first : std::u16string();
    }
    void SetItemText(int list, int index, const std::u16string& text) override {
        if (InRange(list, index)) {
            lists[list][index].first = text;
        }
    }
    // A list never cleared or selected reads -1, like an empty combo box.
    int GetSelection(int list) const override {
        const auto it = selection.find(list);
        return it == selection.end() ? -1 : it->second;
    }
    void Select(int list, int index) override {
        // -1 clears the selection; an out-of-range index is ignored and the old selection stays.
        if (index == -1 || InRange(list, index)) {
            selection[list] = index;
        }
    }
    // Selects the first item carrying data; when none does, the selection is left as it was and
    // false is returned.
    bool SelectData(int list, int data) override {
        for (int i = 0; i < GetItemCount(list); ++i) {
            if (Items(list)[i].second == data) {
                selection[list] = i;
                return true;
            }
        }
        return false;
    }

    void SetShown(int id, bool on) override { shown[id] = on; }
    void SetChecked(int id, bool on) override { checked[id] = on; }
    std::u16string GetFieldText(int id) const override {
        const auto it = fields.find(id);
        return it == fields.end() ? std::u16string() : it->second;
    }
    void SetFieldText(int id, const std::u16string& text) override { fields[id] = text; }
    void SetFieldTyping(int id, bool on) override { typing[id] = on; }
    // A set, so repeated calls for the same box are recorded once.
    void StopInputMethod(int id) override { inputMethodOff.insert(id); }

    int GetDrawingKey() const override { return drawingKey; }
    void ClearKeyTips() override { tips.clear(); }
    void SetKeyTip(int keyCode, const std::u16string& label, const std::u16string& tip) override {
        tips[keyCode] = {label, tip};
    }
    void SetKeyChecked(int keyCode, bool on) override { keyChecked[keyCode] = on; }
    // Counted only, so tests can tell whether a redraw happened.
    void RedrawKeyboard() override { ++redraws; }
    void Place() override { ++placements; }

    // The title is recorded even when the answer cancels.
    bool AskName(const std::u16string& title, std::u16string& name) override {
        askedTitles.push_back(title);
        return Answer(nameAnswer, name);
    }
    bool ChooseProgram(std::u16string& path) override { return Answer(programAnswer, path); }
    bool ChooseExportFolder(std::u16string& folder) override { return Answer(folderAnswer, folder); }
    bool ChooseImportFile(std::u16string& file) override { return Answer(fileAnswer, file); }

    /// The selected item's number, 0 for none.
    int SelectedData(int list) const { return GetItemData(list, GetSelection(list)); }
    // An id never passed to SetShown counts as hidden.
    bool IsShown(int id) const { return shown.count(id) && shown.at(id); }

    std::map<int, std::vector<Item>> lists;
    std::map<int, int> selection;
    std::map<int, bool> shown;
    std::map<int, bool> checked;
    std::map<int, std::u16string> fields;
    std::map<int, bool> typing;
    std::set<int> inputMethodOff;
    int drawingKey = 0;
    std::map<int, std::pair<std::u16string, std::u16string>> tips; ///< label, tip
    std::map<int, bool> keyChecked;
    int redraws = 0;
    int placements = 0;
    /// What the dialogs answer: nothing cancels them.
    std::optional<std::u16string> nameAnswer;
    // Same rule as nameAnswer: an empty optional makes the chooser return false and leaves its
    // argument untouched.
    std::optional<std::u16string> programAnswer;
    std::optional<std::u16string> folderAnswer;
    std::optional<std::u16string> fileAnswer;
    // One entry for each AskName call, in call order.
    std::vector<std::u16string> askedTitles;

private:
    const std::vector<Item>& Items(int list) const {
        // Reads of an unknown list return this shared empty list, so const calls never insert into
        // lists.
        static const std::vector<Item> none;
        const auto it = lists.find(list);
        return it == lists.end() ? none : it->second;
    }
    // Negative indexes, including -1 for no selection, are out of range.
    bool InRange(int list, int index) const { return index >= 0 && index < int(Items(list).size()); }
    // Copies the answer into out only when one is set; otherwise out is left unchanged.
    static bool Answer(const std::optional<std::u16string>& answer, std::u16string& out) {
        if (!answer) {
            return false;
        }
        out = *answer;
        return true;
    }
};

} // namespace keypagetest
