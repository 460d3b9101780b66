// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/ControlFactory.h"

#include "base/Log.h"
#include "base/Utf.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>

namespace tessel {

namespace {

// Row of the class table: a library class name with its factory columns.
struct TableRow {
    std::u16string_view name;
    ClassColumns columns;
};

// Short names for the enabled rule in the table below.
constexpr EnabledRule kGiven = EnabledRule::Given;
constexpr EnabledRule kAlways = EnabledRule::Always;
constexpr EnabledRule kNone = EnabledRule::None;

// The library's classes that the factories make: accepted by the window factory, by the panel
// factory, whether the title is passed, and how the enabled flag is.
constexpr TableRow kTable[] = {
    {u"CArea", {true, true, false, kAlways}},
    {u"MText", {true, true, true, kNone}},
    {u"MPicture", {true, true, false, kGiven}},
    {u"CPhotoFrame", {true, true, false, kGiven}},
    {u"CSliderPicture", {true, true, false, kGiven}},
    {u"CGifPicture", {true, true, false, kGiven}},
    {u"MProgress", {true, true, false, kGiven}},
    {u"MSlider", {true, true, false, kGiven}},
    {u"MLevelCtrl", {true, true, false, kGiven}},
    {u"MButton", {true, true, true, kGiven}},
    {u"CImageButton", {true, true, true, kGiven}},
    {u"CTextButton", {true, true, true, kGiven}},
    {u"CCheckButton", {true, true, true, kGiven}},
    {u"CRadioButton", {true, true, true, kGiven}},
    {u"CSelectButton", {true, true, true, kGiven}},
    {u"CColorButton", {true, true, false, kGiven}},
    {u"MSpinButton", {true, true, false, kGiven}},
    {u"CSpinButton", {true, true, false, kGiven}},
    {u"CSwitchButton", {true, true, false, kGiven}},
    {u"CHelpButton", {true, true, true, kGiven}},
    {u"MEdit", {true, true, true, kGiven}},
    {u"MRichEdit", {true, true, true, kGiven}},
    {u"MEditEx", {true, true, true, kGiven}},
    {u"MComboBox", {true, true, false, kGiven}},
    {u"MTabCtrl", {true, true, false, kGiven}},
    {u"MTabLayout", {true, true, false, kNone}},
    {u"MListBox", {true, true, false, kNone}},
    {u"KeyboardCtrl", {false, true, false, kNone}},
    {u"MPalette", {true, true, false, kNone}},
    {u"CColorPalette", {true, true, false, kNone}},
    {u"CColorSelect", {true, true, false, kNone}},
    {u"CirclePalette", {true, true, false, kAlways}},
    {u"CComboBoxList", {true, false, false, kAlways}},
    {u"MenuItem", {true, true, true, kAlways}},
    {u"MButton2", {false, true, true, kAlways}},
    {u"MComboBox2", {true, true, false, kAlways}},
    {u"CComboBoxList2", {true, true, false, kAlways}},
    {u"LayerButton", {false, true, true, kAlways}},
    {u"MacroListBox", {false, true, false, kNone}},
    {u"CRecordList", {false, true, false, kNone}},
    {u"CTabCtrlEx", {true, true, false, kAlways}},
};

// Classes of the library that exist but are made by their owners, never by a factory.
constexpr std::u16string_view kNeverMade[] = {
    u"CEditWnd",        u"CEditWindow",       u"CGDIText",    u"CColorCombo", u"CLogonEdit",    u"MScroll",
    u"CScrollVertical", u"CScrollHorizontal", u"MWindow",     u"MDialog",     u"MPopupWnd",     u"MenuWnd",
    u"CComboBoxWnd",    u"CComboBoxWnd2",     u"MAirBladder", u"LoadingWnd",  u"CKeyboardTips",
};

// Linear search of the class table; null for classes outside it.
const ClassColumns* TableColumns(std::u16string_view name) {
    for (const TableRow& row : kTable) {
        if (row.name == name) {
            return &row.columns;
        }
    }
    return nullptr;
}

struct Entry {
    ControlFactory::Maker maker;
    ClassColumns columns;
};

struct Registry {
    std::mutex lock;
    std::map<std::u16string, Entry> entries;
};

// Created on first use, so registrations made from other files' static initialisers find it ready
// whatever their order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Logs the reason and returns false so callers can return its result directly.
bool Refuse(const std::u16string& className, std::string_view why) {
    base::LogWarning("toolkit",
                     "control class \"" + base::ToUtf8(className) + "\" not registered: " + std::string(why));
    return false;
}

bool Add(const std::u16string& className, ControlFactory::Maker maker, ClassColumns columns) {
    if (className.empty() || !maker) {
        return Refuse(className, "no name or no maker");
    }
    // Names in the never-made list are refused even with a valid maker.
    if (std::find(std::begin(kNeverMade), std::end(kNeverMade), className) != std::end(kNeverMade)) {
        return Refuse(className, "the factories do not make it");
    }
    auto& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // Emplace does not overwrite, so the first registration of a name stays and later ones fail.
    if (!registry.entries.emplace(className, Entry{std::move(maker), columns}).second) {
        return Refuse(className, "the name is taken");
    }
    return true;
}

} // namespace

bool ControlFactory::Register(const std::u16string& className, Maker maker) {
    const ClassColumns* columns = TableColumns(className);
    // Library classes get their columns from the table; other names get default-constructed
    // columns.
    return Add(className, std::move(maker), columns ? *columns : ClassColumns{});
}

bool ControlFactory::Register(const std::u16string& className, Maker maker, ClassColumns columns) {
    // Only non-library classes may choose their own columns, so the table stays the one source for
    // library classes.
    if (TableColumns(className)) {
        return Refuse(className, "a library class takes the columns of the class table");
    }
    return Add(className, std::move(maker), columns);
}

std::unique_ptr<MControl> ControlFactory::Create(FactoryLevel level, const std::u16string& className,
                                                 MObject* parent, UINT id, const CRect& rect,
                                                 const char16_t* title, BOOL visible, BOOL enabled) {
    if (className.empty()) {
        return nullptr;
    }
    // The entry is copied out under the lock, and the maker is called after the lock is released.
    // A maker that itself registers or creates controls therefore does not wait on the same lock.
    Entry entry;
    {
        auto& registry = TheRegistry();
        std::lock_guard guard(registry.lock);
        const auto found = registry.entries.find(className);
        if (found == registry.entries.end()) {
            // The log tells apart a library class whose registration has not run from a name
            // nobody knows.
            base::LogWarning("toolkit", (TableColumns(className) ? "control class not built yet: "
                                                                 : "unknown control class: ") +
                                            base::ToUtf8(className));
            return nullptr;
        }
        entry = found->second;
    }
    const ClassColumns& columns = entry.columns;
    // A class the requested factory does not accept yields null, just like an unknown name.
    if (!(level == FactoryLevel::Window ? columns.window : columns.panel)) {
        return nullptr;
    }
    // The title is passed only to classes with the title column. The caller's enabled flag is
    // passed only under the Given rule; both other rules pass 1.
    return entry.maker(parent, id, rect, columns.title ? title : nullptr, visible,
                       columns.enabled == EnabledRule::Given ? enabled : 1);
}

std::optional<ClassColumns> ControlFactory::Columns(const std::u16string& className) {
    // Table columns are returned even for a library class not registered yet.
    if (const ClassColumns* columns = TableColumns(className)) {
        return *columns;
    }
    auto& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto found = registry.entries.find(className);
    if (found == registry.entries.end()) {
        return std::nullopt;
    }
    return found->second.columns;
}

bool ControlFactory::IsRegistered(const std::u16string& className) {
    auto& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // Looks only at actual registrations, not at the class table.
    return registry.entries.count(className) != 0;
}

std::vector<std::u16string> ControlFactory::ClassNames() {
    auto& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    std::vector<std::u16string> names;
    // The map keeps names ordered, so the list comes out sorted.
    for (const auto& entry : registry.entries) {
        names.push_back(entry.first);
    }
    return names;
}

} // namespace tessel
