// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroSteps.h"

#include "model/KeyFunctions.h"
#include "tests/store/StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace macro;

namespace {

// Each test gets its own temporary folder and a store opened on the database in it, and `Sql` runs
// raw statements through the sqlite tool on that same file, so tests can read and tamper with the
// tables the store writes.
class MacroStepsTest : public ::testing::Test {
protected:
    // An `ASSERT` failing in `SetUp` ends the test before its body runs, so no test runs against
    // an unopened store.
    void SetUp() override { ASSERT_TRUE(m_store.Open(m_folder.Folder(), u"kb_data")); }
    std::string Sql(const std::string& sql) { return RunSqliteTool(m_folder.DatabasePath(), sql); }

    // Steps alternate down and up on the same key, with even indexes down, so `Lines(4)` is down,
    // up, down, up, and every step has the same delay.
    static std::vector<RecordedStep> Lines(int count, int delay = 20) {
        std::vector<RecordedStep> lines;
        for (int i = 0; i < count; ++i) {
            lines.push_back(RecordedStep{u"A", i % 2 ? kStepKeyUp : kStepKeyDown, 'A', delay});
        }
        return lines;
    }

    // The folder is declared before the store, so it is built first and destroyed after the store
    // has released the database.
    TempDataFolder m_folder;
    store::ProfileStore m_store;
};

} // namespace

// The numbers fit one limit of 1000 steps shared by all macros, in which a macro's own steps count
// as free because a save replaces them. With 995 stored in `other`, `selected` has 5 free. With
// 990 in `other` and 6 in `selected`, `selected` has 1000 - 990 = 10 and `other` has 1000 - 6 =
// 994.
TEST_F(MacroStepsTest, FreeSpaceCountsTheMacrosOwnStepsAsReplaced) {
    const int other = m_store.AddEmptyMacro(u"Macro 0");
    const int selected = m_store.AddEmptyMacro(u"Macro 1");
    ASSERT_EQ(SaveMacroSteps(m_store, other, Lines(995)), SaveOutcome::Saved);
    EXPECT_EQ(FreeSpaceFor(m_store, selected), 5);
    // Saving again replaces the macro's 995 steps rather than adding to them.
    ASSERT_EQ(SaveMacroSteps(m_store, other, Lines(990)), SaveOutcome::Saved);
    ASSERT_EQ(SaveMacroSteps(m_store, selected, Lines(6)), SaveOutcome::Saved);
    EXPECT_EQ(FreeSpaceFor(m_store, selected), 10);
    EXPECT_EQ(FreeSpaceFor(m_store, other), 994);
}

// Step indexes are written from 0. Each delay but the last is held in 1..31000: 0 and -3 become 1
// and 65000 becomes 31000. The last step's 0 is written as it is.
TEST_F(MacroStepsTest, SavedStepsAreNumberedAndTheirDelaysHeldInBounds) {
    const int id = m_store.AddEmptyMacro(u"Macro 0");
    std::vector<RecordedStep> lines = Lines(4);
    lines[0].delay = 0;
    lines[1].delay = 65000;
    lines[2].delay = -3;
    lines[3].delay = 0;
    ASSERT_EQ(SaveMacroSteps(m_store, id, lines), SaveOutcome::Saved);
    EXPECT_EQ(Sql("SELECT record_index, delay_time FROM t_macrorecord ORDER BY record_index;"),
              "0|1\n1|31000\n2|1\n3|0\n");
    // An empty list deletes the macro's steps and reports `Emptied`. Id 0 names no macro here, so
    // nothing is written and the result is `NoMacro`.
    EXPECT_EQ(SaveMacroSteps(m_store, id, {}), SaveOutcome::Emptied);
    EXPECT_EQ(Sql("SELECT count(*) FROM t_macrorecord;"), "0\n");
    EXPECT_EQ(SaveMacroSteps(m_store, 0, lines), SaveOutcome::NoMacro);
}

// The trigger aborts the insert of the row with index 2, after rows 0 and 1 of the new save. The
// four old rows with delays of 20 each still sum to 80, so the delete and the inserts are undone
// together.
TEST_F(MacroStepsTest, AFailedSaveKeepsTheMacroAsItWas) {
    const int id = m_store.AddEmptyMacro(u"Macro 0");
    ASSERT_EQ(SaveMacroSteps(m_store, id, Lines(4)), SaveOutcome::Saved);
    // A statement that returns no rows prints nothing, so an empty string means the trigger was
    // created.
    ASSERT_EQ(Sql("CREATE TRIGGER fail BEFORE INSERT ON t_macrorecord WHEN NEW.record_index = 2 "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"),
              "");
    EXPECT_EQ(SaveMacroSteps(m_store, id, Lines(6, 7)), SaveOutcome::Failed);
    EXPECT_EQ(Sql("SELECT count(*), sum(delay_time) FROM t_macrorecord WHERE macro_id = " +
                  std::to_string(id) + ";"),
              "4|80\n");
}

// A new name takes the smallest n ≥ 0 that no "Macro n" uses. "Macro 00", "Macro 0x", "Macro -1"
// and other names hold no number, so the last case still gets "Macro 0".
TEST(MacroNames, NewNamesTakeTheSmallestUnusedNumber) {
    EXPECT_EQ(NewMacroName({}), u"Macro 0");
    EXPECT_EQ(NewMacroName({u"Macro 0", u"Macro 1"}), u"Macro 2");
    // After deleting Macro 1 of three, two items remain: the count would name a second Macro 2.
    EXPECT_EQ(NewMacroName({u"Macro 0", u"Macro 2"}), u"Macro 1");
    EXPECT_EQ(NewMacroName({u"Macro 00", u"Macro 0x", u"Macro -1", u"mine"}), u"Macro 0");
}

// Counts are taken only from profile 1's key assignments. Writing them sets every macro missing
// from the list to 0, so `ids[1]` and the stale 4 on `ids[2]` end at 0.
TEST_F(MacroStepsTest, LinkCountsCoverEveryMacroIdAndWriteZeros) {
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(m_store.AddEmptyMacro(u"m"));
    }
    ASSERT_TRUE(m_store.SetMacroLinkCount(ids[2], 4)); // a count from before, now stale
    // Macro ids past 49 count like any other.
    ASSERT_EQ(Sql("UPDATE sqlite_sequence SET seq = 60 WHERE name = 't_macro_data';"), "");
    const int high = m_store.AddEmptyMacro(u"high");
    ASSERT_GT(high, 60);
    ASSERT_GT(m_store.AddProfile(u"p"), 0);
    auto bind = [&](int layer, int key, int macroId) {
        store::KeyAssignment assignment;
        assignment.profile = 1;
        assignment.fn_layer = layer;
        assignment.key_code = key;
        assignment.macro_type = model::kFunctionMacro;
        assignment.macro_value = macroId;
        // An `ASSERT` failing inside this lambda returns only from the lambda, and the test goes
        // on.
        ASSERT_GT(m_store.SaveKeyAssignment(assignment), 0);
    };
    bind(0, 4, ids[0]);
    bind(1, 4, ids[0]);
    bind(0, 5, high);
    // `ids[0]` is bound on layers 0 and 1, so it counts 2. The pairs come in ascending id order.
    const auto counts = CountMacroLinks(m_store, 1);
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{ids[0], 2}, {high, 1}}));
    ASSERT_TRUE(m_store.SetMacroLinkCounts(counts));
    EXPECT_EQ(Sql("SELECT macro_id, link_count FROM t_macro_data ORDER BY macro_id;"),
              std::to_string(ids[0]) + "|2\n" + std::to_string(ids[1]) + "|0\n" + std::to_string(ids[2]) +
                  "|0\n" + std::to_string(high) + "|1\n");
}
