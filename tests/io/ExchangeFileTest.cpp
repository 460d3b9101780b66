// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ExchangeFile.h"

#include "base/Utf.h"
#include "io/MacroFile.h"
#include "io/ProfileFile.h"
#include "tests/store/StoreTestSupport.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

namespace {

using store::KeyAssignment;
using store::MacroStep;

// Every field an exported file carries, as one comparable line.
std::string Describe(const KeyAssignment& key) {
    // The two descriptions are bracketed so an empty one still shows; the profile and row id are
    // left out, so rows of different profiles compare equal whenever every exported field matches.
    return std::to_string(key.fn_layer) + " " + std::to_string(key.key_code) + " " +
           std::to_string(key.layout_value) + " [" + base::ToUtf8(key.layout_desc) + "] " +
           std::to_string(key.macro_type) + " " + std::to_string(key.macro_value) + " " +
           std::to_string(key.macro_value2) + " " + std::to_string(key.macro_value3) + " [" +
           base::ToUtf8(key.macro_desc) + "]";
}

class ExchangeFileTest : public testing::Test {
protected:
    // Each test gets a fresh folder and store, opened before the test body runs; a failed open
    // stops the test here.
    void SetUp() override { ASSERT_TRUE(m_store.Open(m_folder.Folder(), u"kb_data")); }

    std::filesystem::path Path(const std::string& name) const { return m_folder.Root() / name; }

    // Every helper-built key has type 2 and macro_value2 224; tests that need another type
    // overwrite the fields afterwards.
    KeyAssignment Key(int profile, int layer, int keyCode, int macroValue, std::u16string desc = u"") {
        KeyAssignment key;
        key.profile = profile;
        key.fn_layer = layer;
        key.key_code = keyCode;
        key.macro_type = 2;
        key.macro_value = macroValue;
        key.macro_value2 = 224;
        key.macro_desc = std::move(desc);
        return key;
    }

    // The assignments of a profile, both layers, described without their row ids.
    std::vector<std::string> Keys(int profile) {
        std::vector<KeyAssignment> keys;
        // Both layers, in the store's order; tests that compare against an imported copy sort
        // first when that order can differ.
        m_store.ListProfileKeyAssignments(profile, keys);
        std::vector<std::string> described;
        for (const KeyAssignment& key : keys) {
            described.push_back(Describe(key));
        }
        return described;
    }

    // m_folder is declared before m_store, so the folder exists before the store is built and
    // outlives it.
    TempDataFolder m_folder;
    store::ProfileStore m_store;
};

// Golden file: the exact bytes of an exported profile.
TEST_F(ExchangeFileTest, ProfileFileBytes) {
    int profile = m_store.AddProfile(u"Game");
    // The layer-1 key is saved first and its description carries a quote, an ampersand and angle
    // brackets.
    m_store.SaveKeyAssignment(Key(profile, 1, 5, 7, u"say \"hi\" & <go>"));
    m_store.SaveKeyAssignment(Key(profile, 0, 4, 5, u"Ctrl + B"));
    // The name passed in, "Game 1", is what gets written, not the stored name "Game".
    ASSERT_TRUE(io::WriteProfileFile(m_store, profile, u"Game 1", Path("p.xml")));
    // Items come out layer 0 first, whatever the order they were saved in; lines end in CRLF,
    // special characters are escaped in attributes, and unset fields appear as 0 or "".
    EXPECT_EQ(ReadWholeFile(Path("p.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<profile>\r\n"
              "<profileinfo name=\"Game 1\"/>\r\n"
              "<keyitems>\r\n"
              "<item fn_layer=\"0\" key_code=\"4\" layout_value=\"0\" layout_desc=\"\" macro_type=\"2\" "
              "macro_value=\"5\" macro_value2=\"224\" macro_value3=\"0\" macro_desc=\"Ctrl + B\"/>\r\n"
              "<item fn_layer=\"1\" key_code=\"5\" layout_value=\"0\" layout_desc=\"\" macro_type=\"2\" "
              "macro_value=\"7\" macro_value2=\"224\" macro_value3=\"0\" "
              "macro_desc=\"say &quot;hi&quot; &amp; &lt;go&gt;\"/>\r\n"
              "</keyitems>\r\n"
              "</profile>\r\n");

    int empty = m_store.AddProfile(u"Empty");
    // A profile without keys writes a self-closed keyitems element.
    ASSERT_TRUE(io::WriteProfileFile(m_store, empty, u"Empty", Path("e.xml")));
    EXPECT_EQ(ReadWholeFile(Path("e.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                            "<profile>\r\n"
                                            "<profileinfo name=\"Empty\"/>\r\n"
                                            "<keyitems/>\r\n"
                                            "</profile>\r\n");
}

TEST_F(ExchangeFileTest, ProfileRoundTripMakesANewProfileEachTime) {
    int profile = m_store.AddProfile(u"Ünïcode \"q\" & co");
    m_store.SaveKeyAssignment(Key(profile, 0, 4, 5, u"a \"quote\" & an ampersand\r\nand a line"));
    m_store.SaveKeyAssignment(Key(profile, 1, 30, 3, u"\U0001F600"));
    // Made current so that the check at the end can show the imports did not change it.
    m_store.SetCurrentProfile(profile);
    ASSERT_TRUE(io::WriteProfileFile(m_store, profile, u"Ünïcode \"q\" & co", Path("p.xml")));

    std::u16string name;
    // The same file read twice gives two separate profiles, the second with a larger id; name
    // receives the name stored in the file.
    int first = io::ReadProfileFile(m_store, Path("p.xml"), name);
    int second = io::ReadProfileFile(m_store, Path("p.xml"), name);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(name, u"Ünïcode \"q\" & co");
    EXPECT_EQ(Keys(first), Keys(profile));
    EXPECT_EQ(Keys(second), Keys(profile));
    EXPECT_EQ(m_store.GetCurrentProfile(), profile); // an import is never made current
}

// One assignment of every function type a key can have, each with the values the key page stores
// for it, comes back from an exported file unchanged.
TEST_F(ExchangeFileTest, EveryFunctionTypeRoundTrips) {
    struct Case {
        int keyCode, type, value, value2;
        std::u16string desc;
    };
    const Case cases[] = {
        {41, 1, 1, 0, u"Disable Key"},      // disabled
        {20, 2, 4, 224, u"Ctrl + A"},       // key with a modifier
        {230, 2, 230, 0, u"Right Alt"},     // a modifier alone
        {26, 3, 12, 0, u"My macro"},        // macro id
        {8, 5, 6, 0, u"Scroll Down"},       // mouse
        {21, 6, 5, 0, u"Volume +"},         // multimedia
        {23, 7, 3, 0, u"Lock Computer"},    // system shortcut
        {28, 8, 300, 0, u"my editor"},      // program: other-data id above one byte
        {24, 9, 7, 0, u"example.com"},      // website
        {12, 10, 8, 0, u"Best regards, 中"} // text
    };
    int profile = m_store.AddProfile(u"All");
    for (const Case& c : cases) {
        // The layer follows the key code's parity (41 gives 1, 20 gives 0), so both layers are
        // covered.
        KeyAssignment key = Key(profile, c.keyCode % 2, c.keyCode, c.value, c.desc);
        key.macro_type = c.type;
        key.macro_value2 = c.value2;
        ASSERT_TRUE(m_store.SaveKeyAssignment(key)) << c.type;
    }
    ASSERT_TRUE(io::WriteProfileFile(m_store, profile, u"All", Path("all.xml")));
    std::u16string name;
    int imported = io::ReadProfileFile(m_store, Path("all.xml"), name);
    ASSERT_GT(imported, profile);
    // The file lists the standard layer first, so compare the rows as sets.
    std::vector<std::string> original = Keys(profile);
    std::vector<std::string> back = Keys(imported);
    std::sort(original.begin(), original.end());
    std::sort(back.begin(), back.end());
    // Ten rows back, one for each case, none merged or dropped.
    EXPECT_EQ(back.size(), std::size(cases));
    EXPECT_EQ(back, original);
}

TEST_F(ExchangeFileTest, ProfileImportTakesValuesAsTheyAre) {
    std::ofstream(Path("p.xml"), std::ios::binary)
        << "<profile><profileinfo name='Odd'/><keyitems>"
           "<item fn_layer='0' key_code='4' macro_type='2' macro_value='9'/>" // stored, other values 0
           "<item fn_layer='0' key_code='5' macro_type='2'/>"                 // no macro_value: not stored
           "<item fn_layer='0' key_code='0' macro_type='2' macro_value='1'/>" // key code 0: not stored
           "<item fn_layer='0' key_code='6' macro_type='2' macro_value='1'/>" // replaced by the next
           "<item fn_layer='0' key_code=' 6xyz' macro_type='2' macro_value='2' macro_desc='later'/>"
           "<note/><item fn_layer='1' key_code='7' macro_type='2' macro_value='99999999999'/>"
           "</keyitems></profile>";
    std::u16string name;
    int profile = io::ReadProfileFile(m_store, Path("p.xml"), name);
    ASSERT_GT(profile, 0);
    EXPECT_EQ(name, u"Odd");
    std::vector<std::string> keys = Keys(profile);
    // Of the six items, one lacks macro_value and one has key code 0; the item with key_code '
    // 6xyz' reads as key 6 and replaces the earlier key 6, and the note element between items is
    // skipped.
    ASSERT_EQ(keys.size(), 3u);
    // Fields not set here stay at their defaults, which is what the import must give for
    // attributes the file leaves out.
    KeyAssignment expected[3];
    for (KeyAssignment& key : expected) {
        key.macro_type = 2;
    }
    expected[0].key_code = 4;
    expected[0].macro_value = 9;
    expected[1].key_code = 6;
    expected[1].macro_value = 2;
    expected[1].macro_desc = u"later";
    expected[2].fn_layer = 1;
    expected[2].key_code = 7;
    // 99999999999 does not fit an int and is held at INT_MAX.
    expected[2].macro_value = INT_MAX;
    for (const KeyAssignment& key : expected) {
        // Each row is looked for anywhere in the list, so no order is required.
        EXPECT_NE(std::find(keys.begin(), keys.end(), Describe(key)), keys.end()) << Describe(key);
    }
}

TEST_F(ExchangeFileTest, BrokenOrForeignFilesImportNothing) {
    const char* files[] = {
        "<profile><profileinfo name='a'/></profile><profile/>", // two top-level elements
        "<profile><profileinfo name='a'/>",                     // unended
        "<macro><macroinfo name='a'/></macro>",                 // not a profile
        "",
    };
    std::u16string name;
    for (const char* bytes : files) {
        std::ofstream(Path("bad.xml"), std::ios::binary) << bytes;
        // The same path is rewritten for each case; 0 means nothing was imported.
        EXPECT_EQ(io::ReadProfileFile(m_store, Path("bad.xml"), name), 0) << bytes;
    }
    EXPECT_EQ(io::ReadProfileFile(m_store, Path("missing.xml"), name), 0);
    std::vector<store::ProfileEntry> profiles;
    m_store.ListProfiles(profiles);
    // None of the failed reads left a profile behind.
    EXPECT_TRUE(profiles.empty());
}

// A damaged or hand-made file: only what the program itself could have written is stored, and
// texts are held to a sensible length.
TEST_F(ExchangeFileTest, ProfileImportKeepsValidItemsAndCutsTexts) {
    const std::string longName(40, 'N');
    const std::string longDesc(5000, 'D');
    std::ofstream(Path("p.xml"), std::ios::binary)
        << "<profile><profileinfo name='" << longName << "'/><keyitems>"
        << "<item fn_layer='0' key_code='4' macro_type='2' macro_value='5' macro_desc='" << longDesc << "'/>"
        << "<item fn_layer='1' key_code='255' macro_type='6' macro_value='1'/>" // kept: FN layer, the Fn key
           "<item fn_layer='7' key_code='5' macro_type='2' macro_value='5'/>"   // no such layer
           "<item fn_layer='-1' key_code='5' macro_type='2' macro_value='5'/>"
           "<item fn_layer='0' key_code='300' macro_type='2' macro_value='5'/>" // no such key
           "<item fn_layer='0' key_code='-20' macro_type='2' macro_value='5'/>"
           "<item fn_layer='0' key_code='6' macro_type='4' macro_value='5'/>" // unknown types
           "<item fn_layer='0' key_code='6' macro_type='99' macro_value='5'/>"
           "<item fn_layer='0' key_code='6' macro_type='0' macro_value='5'/>"
           "<item fn_layer='0' key_code='6' macro_type='3' macro_value='-7'/>" // no such macro
           "<item fn_layer='0' key_code='6' macro_type='2' macro_value='5' macro_value2='-1'/>"
           "</keyitems></profile>";
    std::u16string name;
    const int profile = io::ReadProfileFile(m_store, Path("p.xml"), name);
    ASSERT_GT(profile, 0);
    // 40 characters are cut to kMaxImportedNameLength; the stored profile gets the same cut name.
    EXPECT_EQ(name, std::u16string(io::kMaxImportedNameLength, u'N'));
    std::vector<store::ProfileEntry> profiles;
    m_store.ListProfiles(profiles);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].name, name);
    std::vector<KeyAssignment> keys;
    m_store.ListProfileKeyAssignments(profile, keys);
    // Two of the eleven items survive: the layer-0 key 4 and the Fn key on layer 1; the rest fail
    // on layer, key code, type, macro id or a negative macro_value2.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key_code, 4);
    EXPECT_EQ(keys[0].macro_desc, std::u16string(io::kMaxImportedTextLength, u'D'));
    EXPECT_EQ(keys[1].key_code, 255);
}

TEST_F(ExchangeFileTest, MacroImportKeepsValidStepsAndCutsTexts) {
    std::ofstream(Path("m.xml"), std::ios::binary)
        << "<macro><macroinfo name='" << std::string(100, 'M') << "' times='-5' type='2' delaytime='-9'/>"
        << "<macroitems>"
           "<item desc='A' type='2' value='65' delay_time='0'/>"
           "<item desc='bad' type='99' value='65' delay_time='0'/>"
           "<item desc='bad' type='1' value='65' delay_time='0'/>"
           "<item desc='bad' type='3' value='65' delay_time='-100'/>"
           "<item desc='bad' type='3' value='-1' delay_time='10'/>"
           "<item desc='"
        << std::string(3000, 'd')
        << "' type='3' value='65' delay_time='70000'/>"
           "<item desc='L' type='4' value='1' delay_time='5'/>"
           "</macroitems></macro>";
    std::u16string name;
    const int macro = io::ReadMacroFile(m_store, Path("m.xml"), name);
    ASSERT_GT(macro, 0);
    EXPECT_EQ(name, std::u16string(io::kMaxImportedNameLength, u'M'));
    store::Macro read;
    ASSERT_TRUE(m_store.GetMacro(macro, read));
    EXPECT_EQ(read.name, name);
    EXPECT_EQ(std::tie(read.play_times, read.delay_type, read.delay_time), std::make_tuple(0, 2, 0));
    std::vector<MacroStep> steps;
    // Three of the seven steps survive: the bad types 99 and 1, the delay of -100 and the value of
    // -1 are dropped, while a 0 delay is raised to 1 and 70000 is lowered.
    ASSERT_EQ(m_store.ListMacroSteps(macro, steps), 3);
    EXPECT_EQ(steps[0].desc, u"A");
    EXPECT_EQ(steps[1].desc, std::u16string(io::kMaxImportedTextLength, u'd'));
    EXPECT_EQ(steps[0].delay_time, 1);     // between two steps: at least 1 ms
    EXPECT_EQ(steps[1].delay_time, 31000); // and at most 31 s
    EXPECT_EQ(steps[2].desc, u"L");
    // Indices are 0, 1 and 2 after the drops, so rejected steps leave no gaps.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[static_cast<size_t>(i)].record_index, i);
    }
}

// An import is one transaction: a failure on the way (a full disk) leaves nothing behind, not a
// profile or macro with part of its content.
TEST_F(ExchangeFileTest, ImportThatFailsOnTheWayLeavesNothing) {
    // Installs an SQLite trigger that aborts matching inserts; empty tool output means the trigger
    // was created.
    auto failInserts = [&](const std::string& table, const std::string& condition) {
        ASSERT_EQ(RunSqliteTool(m_folder.DatabasePath(),
                                "CREATE TRIGGER fail_" + table + " BEFORE INSERT ON " + table + " WHEN " +
                                    condition + " BEGIN SELECT RAISE(ABORT, 'disk full'); END;\n"),
                  "");
    };
    // The profile row and key 4 go in before key 5 fails; for the macro, its row and step 0 go in
    // before step 1 fails.
    failInserts("t_key_macro_data", "NEW.key_code = 5");
    failInserts("t_macrorecord", "NEW.record_index = 1");
    std::ofstream(Path("p.xml"), std::ios::binary)
        << "<profile><profileinfo name='P'/><keyitems>"
           "<item key_code='4' macro_type='2' macro_value='1'/><item key_code='5' macro_type='2' "
           "macro_value='1'/>"
           "</keyitems></profile>";
    std::ofstream(Path("m.xml"), std::ios::binary) << "<macro><macroinfo name='M'/><macroitems>"
                                                      "<item type='2' value='65'/><item type='3' value='65'/>"
                                                      "</macroitems></macro>";
    std::u16string name;
    EXPECT_EQ(io::ReadProfileFile(m_store, Path("p.xml"), name), 0);
    EXPECT_EQ(io::ReadMacroFile(m_store, Path("m.xml"), name), 0);
    // All four tables are empty, so the rows inserted before each failure were rolled back too.
    EXPECT_EQ(RunSqliteTool(m_folder.DatabasePath(),
                            "SELECT count(*) FROM t_profile_data; SELECT count(*) FROM "
                            "t_key_macro_data; SELECT count(*) FROM t_macro_data; "
                            "SELECT count(*) FROM t_macrorecord;\n"),
              "0\n0\n0\n0\n");
}

TEST_F(ExchangeFileTest, AHugeProfileFileIsCutShort) {
    std::string bytes = "<profile><profileinfo name='big'/><keyitems>";
    // kMaxProfileItems items, then one item for key 5 beyond that limit.
    for (int i = 0; i < io::kMaxProfileItems; ++i) {
        bytes += "<item key_code='4' macro_type='2' macro_value='1'/>";
    }
    bytes += "<item key_code='5' macro_type='2' macro_value='1'/></keyitems></profile>";
    std::ofstream(Path("big.xml"), std::ios::binary) << bytes;
    std::u16string name;
    int profile = io::ReadProfileFile(m_store, Path("big.xml"), name);
    ASSERT_GT(profile, 0);
    std::vector<KeyAssignment> keys;
    m_store.ListProfileKeyAssignments(profile, keys);
    // The repeated key-4 items share one layer and key and end up as a single row, while key 5,
    // past the limit, is never read.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key_code, 4);
}

TEST_F(ExchangeFileTest, MacroRoundTripKeepsStepOrder) {
    store::Macro macro;
    macro.name = u"M<1>";
    macro.play_times = 3;
    macro.delay_type = 2;
    macro.delay_time = 15;
    // link_count is 4 here, but the import comes back with 0.
    macro.link_count = 4;
    int id = m_store.AddMacro(macro);
    std::vector<MacroStep> steps;
    for (int i = 0; i < 4; ++i) {
        MacroStep step;
        step.macro_id = id;
        step.record_index = i;
        step.type = 2 + i;                    // key pressed, key released, mouse button down, mouse button up
        step.value = step.type >= 4 ? 1 : 65; // left button, or the virtual key of A
        step.delay_time = i == 3 ? 0 : 10 * (i + 1); // as a recording stores them: the last waits 0
        step.desc = u"step \"" + base::ToUtf16(std::to_string(i)) + u"\" & more";
        steps.push_back(step);
    }
    ASSERT_TRUE(m_store.AddMacroSteps(steps));
    ASSERT_TRUE(io::WriteMacroFile(m_store, id, u"M<1>", Path("m.xml")));
    // Only the head up to the first item is compared byte for byte; the rest is checked through
    // the import.
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n"
        "<macroinfo name=\"M&lt;1&gt;\" times=\"3\" type=\"2\" delaytime=\"15\"/>\r\n"
        "<macroitems>\r\n"
        "<item desc=\"step &quot;0&quot; &amp; more\" type=\"2\" value=\"65\" delay_time=\"10\"/>\r\n";
    EXPECT_EQ(ReadWholeFile(Path("m.xml")).substr(0, head.size()), head);

    std::u16string name;
    int imported = io::ReadMacroFile(m_store, Path("m.xml"), name);
    ASSERT_GT(imported, id);
    EXPECT_EQ(name, u"M<1>");
    store::Macro back;
    ASSERT_TRUE(m_store.GetMacro(imported, back));
    EXPECT_EQ(back.name, u"M<1>");
    EXPECT_EQ(back.play_times, 3);
    EXPECT_EQ(back.delay_type, 2);
    EXPECT_EQ(back.delay_time, 15);
    EXPECT_EQ(back.link_count, 0);
    std::vector<MacroStep> read;
    m_store.ListMacroSteps(imported, read);
    ASSERT_EQ(read.size(), steps.size());
    // The last step's 0 delay comes back as 0, whereas at 1054 a 0 delay became 1.
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].record_index, static_cast<int>(i));
        EXPECT_EQ(read[i].desc, steps[i].desc);
        EXPECT_EQ(read[i].type, steps[i].type);
        EXPECT_EQ(read[i].value, steps[i].value);
        EXPECT_EQ(read[i].delay_time, steps[i].delay_time);
    }
    // An unknown macro id writes nothing and returns false.
    EXPECT_FALSE(io::WriteMacroFile(m_store, 999, u"none", Path("none.xml")));
}

TEST_F(ExchangeFileTest, MacroWithoutItemsOrInfo) {
    std::u16string name;
    std::ofstream(Path("a.xml"), std::ios::binary) << "<macro><macroinfo name='A' times='2'/></macro>";
    // A macro without macroitems is still imported, with no steps.
    int withoutItems = io::ReadMacroFile(m_store, Path("a.xml"), name);
    ASSERT_GT(withoutItems, 0);
    std::vector<MacroStep> steps;
    EXPECT_EQ(m_store.ListMacroSteps(withoutItems, steps), 0);

    std::ofstream(Path("b.xml"), std::ios::binary)
        << "<macro><macroitems><item desc='x' type='4' value='4'/></macroitems></macro>";
    // Without macroinfo the macro gets an empty name and 0 play times, but its step is still read.
    int withoutInfo = io::ReadMacroFile(m_store, Path("b.xml"), name);
    ASSERT_GT(withoutInfo, 0);
    store::Macro macro;
    ASSERT_TRUE(m_store.GetMacro(withoutInfo, macro));
    EXPECT_EQ(macro.name, u"");
    EXPECT_EQ(macro.play_times, 0);
    m_store.ListMacroSteps(withoutInfo, steps);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].value, 4);
}

// Numbers are read with base::ParseLeadingInt (tested with base).
TEST(ExchangeFileNamingTest, NumbersAndFileNames) {
    EXPECT_EQ(io::FormatNumber(-5), u"-5");
    // The slash in the name becomes an underscore, then a hyphen, the number and .xml follow.
    EXPECT_EQ(io::ExportFilePath("/home/u", u"Game/Work", 12345),
              std::filesystem::path("/home/u/Game_Work-12345.xml"));
    // Cutting never leaves half of a surrogate pair.
    EXPECT_EQ(io::CutText(u"ab\U0001F600c", 3), u"ab");
    // Lengths count UTF-16 units: "ab" and the pair make 4, so 4 keeps the pair while 3 would
    // split it and drops it whole.
    EXPECT_EQ(io::CutText(u"ab\U0001F600c", 4), u"ab\U0001F600");
    // A limit above the length returns the text unchanged.
    EXPECT_EQ(io::CutText(u"abc", 30), u"abc");
}

} // namespace
