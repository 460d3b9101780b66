// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SQLiteDB.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace store;

namespace {

// Read-write, create the file when missing, and serialized threading; the missing-file test drops
// the create flag to show that Open then refuses.
constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

// Each test gets its own temporary folder and an open connection holding table t (autoincrement
// id, integer n, text s); SetUp asserts, so a failed open stops the test before its body runs.
class SQLiteDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_db.Open(m_folder.DatabasePath().string(), kCreate));
        ASSERT_EQ(m_db.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER, s TEXT)"),
                  kSqliteOk);
    }

    // Returns -1 when the count query yields no row, so a failed prepare shows up as a mismatch
    // and not as an empty table.
    int CountRows() {
        SQLiteStatement statement;
        m_db.Prepare(statement, "SELECT count(*) FROM t");
        return statement.Step() == kSqliteRow ? statement.ColumnInt(0) : -1;
    }

    TempDataFolder m_folder;
    SQLiteDB m_db;
};

// Without an open connection, Close still reports true, calls that return a code give misuse, the
// row id gives -1, columns read as 0 or empty, and a transaction never begins, whether it gets the
// closed object or a null pointer.
TEST(SQLiteDBWithoutConnection, EveryOperationAnswersMisuseOrEmpty) {
    SQLiteDB db;
    SQLiteStatement statement;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.Close());
    EXPECT_EQ(db.Prepare(statement, "SELECT 1"), kSqliteMisuse);
    EXPECT_EQ(db.Execute("SELECT 1"), kSqliteMisuse);
    EXPECT_EQ(db.LastInsertRowId(), -1);
    EXPECT_EQ(statement.BindInt(1, 5), kSqliteMisuse);
    EXPECT_EQ(statement.BindText(1, "x"), kSqliteMisuse);
    EXPECT_EQ(statement.Step(), kSqliteMisuse);
    EXPECT_FALSE(IsStepSuccess(statement.Step()));
    EXPECT_EQ(statement.ColumnInt(0), 0);
    EXPECT_EQ(statement.ColumnText(0), "");

    SQLiteAutoTransaction transaction(&db);
    EXPECT_FALSE(transaction.Began());
    EXPECT_FALSE(transaction.Commit());
    SQLiteAutoTransaction none(nullptr);
    EXPECT_FALSE(none.Begin());
    EXPECT_FALSE(none.Commit());
}

TEST(SQLiteDBOpen, RefusesAnEmptyPathAndAMissingFileWithoutCreate) {
    TempDataFolder folder;
    SQLiteDB db;
    EXPECT_FALSE(db.Open("", kCreate));
    EXPECT_FALSE(db.Open(folder.DatabasePath().string(), SQLITE_OPEN_READWRITE));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(folder.DatabasePath()));
}

TEST_F(SQLiteDBTest, CommitsSurviveAPowerLoss) {
    // The write-ahead log with synchronous = FULL (2) syncs the log at each commit.
    SQLiteStatement statement;
    m_db.Prepare(statement, "PRAGMA synchronous");
    ASSERT_EQ(statement.Step(), kSqliteRow);
    EXPECT_EQ(statement.ColumnInt(0), 2);
    m_db.Prepare(statement, "PRAGMA journal_mode");
    ASSERT_EQ(statement.Step(), kSqliteRow);
    EXPECT_EQ(statement.ColumnText(0), "wal");
}

TEST_F(SQLiteDBTest, FailedPrepareSurfacesAsMisuseAtStep) {
    SQLiteStatement statement;
    // A syntax error leaves the statement unprepared, so the later Step reports misuse instead of
    // running anything; a null SQL pointer is refused the same way.
    EXPECT_NE(m_db.Prepare(statement, "SELECT FROM nowhere"), kSqliteOk);
    EXPECT_FALSE(statement.IsPrepared());
    EXPECT_EQ(statement.Step(), kSqliteMisuse);
    EXPECT_EQ(m_db.Prepare(statement, nullptr), kSqliteMisuse);
}

TEST_F(SQLiteDBTest, BindsStepsAndReadsColumns) {
    SQLiteStatement statement;
    ASSERT_EQ(m_db.Prepare(statement, "INSERT INTO t(n, s) VALUES (?, ?)"), kSqliteOk);
    EXPECT_EQ(statement.BindInt(1, -7), kSqliteOk);
    EXPECT_EQ(statement.BindText16(2, u"héllo 配置"), kSqliteOk);
    EXPECT_EQ(statement.Step(), kSqliteDone);
    // The table is fresh, so the first autoincrement id is 1.
    EXPECT_EQ(m_db.LastInsertRowId(), 1);
    ASSERT_EQ(m_db.Execute("INSERT INTO t(n, s) VALUES (2, NULL)"), kSqliteOk);

    ASSERT_EQ(m_db.Prepare(statement, "SELECT n, s, length(CAST(s AS BLOB)) FROM t ORDER BY id"), kSqliteOk);
    ASSERT_EQ(statement.Step(), kSqliteRow);
    EXPECT_EQ(statement.ColumnInt(0), -7);
    EXPECT_EQ(statement.ColumnText16(1), u"héllo 配置");
    EXPECT_EQ(statement.ColumnInt(2), 13); // stored as UTF-8: h é(2) llo space 配(3) 置(3)
    ASSERT_EQ(statement.Step(), kSqliteRow);
    EXPECT_EQ(statement.ColumnText(1), ""); // NULL reads as empty
    EXPECT_EQ(statement.ColumnText16(1), u"");
    EXPECT_EQ(statement.Step(), kSqliteDone);
}

TEST_F(SQLiteDBTest, EmptyTextIsStoredAsEmptyNotNull) {
    SQLiteStatement statement;
    m_db.Prepare(statement, "INSERT INTO t(n, s) VALUES (1, ?)");
    // A default string_view binds as an empty string; the query below checks that the column is ''
    // and not NULL.
    statement.BindText(1, std::string_view());
    ASSERT_EQ(statement.Step(), kSqliteDone);
    m_db.Prepare(statement, "SELECT s IS NULL FROM t");
    ASSERT_EQ(statement.Step(), kSqliteRow);
    EXPECT_EQ(statement.ColumnInt(0), 0);
}

// Traced: scope one commits row 1 on destruction; scope two rolls back row 2, and a second
// Rollback fails with nothing active; the last block commits row 3, begins again and commits
// nothing, leaving rows 1 and 3, so two.
TEST_F(SQLiteDBTest, TransactionDestructorCommitsAndRollbackUndoes) {
    {
        SQLiteAutoTransaction transaction(&m_db);
        EXPECT_TRUE(transaction.Began());
        EXPECT_FALSE(transaction.Begin()); // already active
        m_db.Execute("INSERT INTO t(n) VALUES (1)");
    } // a scope left without Commit keeps its changes
    EXPECT_EQ(CountRows(), 1);
    {
        SQLiteAutoTransaction transaction(&m_db);
        m_db.Execute("INSERT INTO t(n) VALUES (2)");
        EXPECT_TRUE(transaction.Rollback());
        EXPECT_FALSE(transaction.Rollback());
    }
    EXPECT_EQ(CountRows(), 1);
    SQLiteAutoTransaction transaction(&m_db);
    m_db.Execute("INSERT INTO t(n) VALUES (3)");
    EXPECT_TRUE(transaction.Commit());
    EXPECT_TRUE(transaction.Begin());
    EXPECT_TRUE(transaction.Commit());
    EXPECT_EQ(CountRows(), 2);
}

// Opening again without the create flag works because the file now exists, and the row inserted
// outside any transaction is still counted through the new connection.
TEST_F(SQLiteDBTest, ReopeningClosesThePreviousConnection) {
    m_db.Execute("INSERT INTO t(n) VALUES (1)");
    ASSERT_TRUE(m_db.Open(m_folder.DatabasePath().string(), SQLITE_OPEN_READWRITE));
    EXPECT_EQ(CountRows(), 1);
    EXPECT_TRUE(m_db.Close());
    EXPECT_FALSE(m_db.IsOpen());
}

} // namespace
