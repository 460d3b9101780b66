// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroKeyNames.h"

#include "model/VirtualKeys.h"

#include <algorithm>
#include <iterator>

namespace macro {

namespace {

// Names keys for macro steps from a table sorted by code, found by binary search. The table's
// names win over the program's general key names. Each entry also gives the code to store, so the
// generic modifiers 16, 17 and 18 are stored as 160, 162 and 164. A code without an entry keeps
// its code and takes the general name.
struct NameOverride {
    int code;
    int storedCode;
    const char16_t* name;
};

// Sorted by code. These win over the program's general key names.
constexpr NameOverride kOverrides[] = {
    {16, 160, u"Shift"},         {17, 162, u"Ctrl"},         {18, 164, u"Alt"},
    {19, 19, u"Pause"},          {44, 44, u"Print Screen"},  {91, 91, u"Windows"},
    {92, 92, u"RWindows"},       {93, 93, u"Application"},   {144, 144, u"Num Lock"},
    {160, 160, u"Shift"},        {161, 161, u"RShift"},      {162, 162, u"Ctrl"},
    {163, 163, u"RCtrl"},        {164, 164, u"Alt"},         {165, 165, u"RAlt"},
    {166, 166, u"Web-Backward"}, {167, 167, u"Web-Forward"}, {168, 168, u"Web-Refresh"},
    {169, 169, u"Web-Stop"},     {170, 170, u"Web-Search"},  {171, 171, u"Web-Favorites"},
    {172, 172, u"Web-Home"},     {173, 173, u"Vol Mute"},    {174, 174, u"Vol Down"},
    {175, 175, u"Vol Up"},       {176, 176, u"Next Track"},  {177, 177, u"Prev Track"},
    {178, 178, u"Stop"},         {179, 179, u"Play/Pause"},  {180, 180, u"EMail"},
    {181, 181, u"Multimedia"},   {182, 182, u"My Computer"}, {183, 183, u"Calculator"},
    {226, 226, u"><"},
};

} // namespace

RecordedKeyName NameRecordedKey(int virtualKey) {
    // The binary search needs kOverrides to stay sorted by code. For 17 it lands on {17, 162,
    // Ctrl}; for 20 it lands on the entry for 44, which the equality check below rejects.
    auto it = std::lower_bound(std::begin(kOverrides), std::end(kOverrides), virtualKey,
                               [](const NameOverride& entry, int code) { return entry.code < code; });
    if (it != std::end(kOverrides) && it->code == virtualKey) {
        return {it->storedCode, it->name};
    }
    // There is no override, so the code is stored unchanged under the program's general key name.
    return {virtualKey, model::VirtualKeyName(virtualKey)};
}

} // namespace macro
