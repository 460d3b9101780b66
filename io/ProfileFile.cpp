// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ProfileFile.h"

#include "base/Text.h"
#include "io/ExchangeFile.h"
#include "io/XmlDocument.h"
#include "model/KeyFunctions.h"

namespace io {

std::u16string BuildProfileDocument(const std::u16string& name,
                                    const std::vector<store::KeyAssignment>& items) {
    XmlDocument document;
    // The declaration is the starting text; the root element is appended on its own line after it.
    document.SetText(kXmlDeclaration);
    document.AppendElement(u"profile");
    document.EnterElement();
    document.AppendElement(u"profileinfo");
    document.SetAttribute(u"name", name);
    // Appended while profileinfo is current, keyitems becomes its sibling inside profile, not its
    // child.
    document.AppendElement(u"keyitems");
    document.EnterElement();
    // Each assignment becomes one item in the given order; SetAttribute escapes the two
    // description texts.
    for (const store::KeyAssignment& item : items) {
        document.AppendElement(u"item");
        document.SetAttribute(u"fn_layer", FormatNumber(item.fn_layer));
        document.SetAttribute(u"key_code", FormatNumber(item.key_code));
        document.SetAttribute(u"layout_value", FormatNumber(item.layout_value));
        document.SetAttribute(u"layout_desc", item.layout_desc);
        document.SetAttribute(u"macro_type", FormatNumber(item.macro_type));
        document.SetAttribute(u"macro_value", FormatNumber(item.macro_value));
        document.SetAttribute(u"macro_value2", FormatNumber(item.macro_value2));
        document.SetAttribute(u"macro_value3", FormatNumber(item.macro_value3));
        document.SetAttribute(u"macro_desc", item.macro_desc);
    }
    return document.GetText();
}

bool WriteProfileFile(store::ProfileStore& store, int profileId, const std::u16string& name,
                      const std::filesystem::path& path) {
    std::vector<store::KeyAssignment> items;
    std::vector<store::KeyAssignment> fnLayer;
    store.ListKeyAssignments(profileId, 0, items);
    store.ListKeyAssignments(profileId, 1, fnLayer);
    // The Fn-layer rows are appended behind the standard ones, so the file lists layer 0 first.
    items.insert(items.end(), fnLayer.begin(), fnLayer.end());
    XmlDocument document;
    // The document object only saves; BuildProfileDocument makes the whole text.
    return document.SaveFile(BuildProfileDocument(name, items), path);
}

namespace {

// What a key assignment may hold: the function types the key page offers, a layer and a key code
// that exist. Anything else in a file (a damaged or hand-made one) is left out.
bool IsValidItem(const store::KeyAssignment& item) {
    // Only the nine function types listed here pass; any other type number drops the item.
    switch (item.macro_type) {
    case model::kFunctionDisabled:
    case model::kFunctionKeyboard:
    case model::kFunctionMacro:
    case model::kFunctionMouse:
    case model::kFunctionMultimedia:
    case model::kFunctionShortcut:
    case model::kFunctionProgram:
    case model::kFunctionWebsite:
    case model::kFunctionText:
        break;
    default:
        return false;
    }
    // Example: key_code 256, fn_layer 2, macro_value 0 or macro_value2 -1 each drop the item;
    // layout_value and macro_value3 are not checked.
    return (item.fn_layer == 0 || item.fn_layer == 1) && item.key_code > 0 && item.key_code <= 255 &&
           item.macro_value > 0 && item.macro_value2 >= 0;
}

} // namespace

int ReadProfileFile(store::ProfileStore& store, const std::filesystem::path& path, std::u16string& name) {
    name.clear();
    XmlDocument document;
    // Nothing is stored when the file fails to load or has no profile element.
    if (!LoadDocument(path, document) || !document.FindElement(u"profile")) {
        return 0;
    }
    document.EnterElement();
    std::u16string read;
    if (document.FindElement(u"profileinfo")) {
        // Without profileinfo the name stays empty and the profile is still stored under it.
        read = CutText(document.GetAttribute(u"name"), kMaxImportedNameLength);
    }
    std::vector<store::KeyAssignment> items;
    // The search goes on from profileinfo when it was found, so a keyitems before it is missed and
    // the profile gets no items.
    if (document.FindElement(u"keyitems")) {
        document.EnterElement();
        // The count covers every item examined, so a file is read no further than kMaxProfileItems
        // items even when most are dropped.
        for (int count = 0; count < kMaxProfileItems && document.FindElement(u"item"); ++count) {
            store::KeyAssignment item;
            item.fn_layer = base::ParseLeadingInt(document.GetAttribute(u"fn_layer"));
            item.key_code = base::ParseLeadingInt(document.GetAttribute(u"key_code"));
            item.layout_value = base::ParseLeadingInt(document.GetAttribute(u"layout_value"));
            item.layout_desc = CutText(document.GetAttribute(u"layout_desc"), kMaxImportedTextLength);
            item.macro_type = base::ParseLeadingInt(document.GetAttribute(u"macro_type"));
            item.macro_value = base::ParseLeadingInt(document.GetAttribute(u"macro_value"));
            item.macro_value2 = base::ParseLeadingInt(document.GetAttribute(u"macro_value2"));
            item.macro_value3 = base::ParseLeadingInt(document.GetAttribute(u"macro_value3"));
            item.macro_desc = CutText(document.GetAttribute(u"macro_desc"), kMaxImportedTextLength);
            if (IsValidItem(item)) {
                items.push_back(std::move(item));
            }
        }
        document.LeaveElement();
    }
    // The valid items are handed to the store in file order, duplicates included.
    const int profileId = store.AddProfileWithKeys(read, items);
    if (profileId > 0) {
        // The name is returned only for a stored profile; on 0 it stays cleared.
        name = read;
    }
    return profileId;
}

} // namespace io
