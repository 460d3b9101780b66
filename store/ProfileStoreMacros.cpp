// SPDX-License-Identifier: GPL-3.0-or-later
// Macros (t_macro_data) and their recorded steps (t_macrorecord). Macros are global, not per
// profile.
#include "store/ProfileStore.h"
#include "store/StoreQuery.h"

namespace store {

namespace {

constexpr const char* kInsertMacro =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (?, ?, ?, ?, ?);";

// Inserts the steps inside the caller's transaction, under `macroId` when it is not 0 and under
// their own macro_id otherwise; false at the first failure.
bool InsertSteps(SQLiteDB& db, const std::vector<MacroStep>& steps, int macroId) {
    SQLiteStatement statement;
    db.Prepare(statement, "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
                          "VALUES (?, ?, ?, ?, ?, ?);");
    for (const MacroStep& step : steps) {
        statement.Reset();
        query::BindAll(statement, 1, macroId != 0 ? macroId : step.macro_id, step.type, step.record_index,
                       step.desc, step.value, step.delay_time);
        if (statement.Step() != kSqliteDone) {
            return false;
        }
    }
    return true;
}

Macro ReadMacro(const SQLiteStatement& row) {
    Macro macro;
    macro.macro_id = row.ColumnInt(0);
    macro.play_times = row.ColumnInt(1);
    macro.delay_type = row.ColumnInt(2);
    macro.delay_time = row.ColumnInt(3);
    macro.link_count = row.ColumnInt(4);
    macro.name = row.ColumnText16(5);
    return macro;
}

MacroStep ReadMacroStep(const SQLiteStatement& row) {
    MacroStep step;
    step.record_id = row.ColumnInt(0);
    step.macro_id = row.ColumnInt(1);
    step.type = row.ColumnInt(2);
    step.record_index = row.ColumnInt(3);
    step.desc = row.ColumnText16(4);
    step.value = row.ColumnInt(5);
    step.delay_time = row.ColumnInt(6);
    return step;
}

} // namespace

int ProfileStore::AddEmptyMacro(const std::u16string& name) {
    std::lock_guard lock(m_mutex);
    return query::Insert(m_db, kInsertMacro, 1, 1, 0, 0, name);
}

int ProfileStore::AddMacro(const Macro& macro) {
    std::lock_guard lock(m_mutex);
    return query::Insert(m_db, kInsertMacro, macro.play_times, macro.delay_type, macro.delay_time,
                         macro.link_count, macro.name);
}

bool ProfileStore::RenameMacro(int id, const std::u16string& name) {
    std::lock_guard lock(m_mutex);
    return query::Exec(m_db, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?", name, id);
}

bool ProfileStore::SetMacroLinkCount(int id, int count) {
    std::lock_guard lock(m_mutex);
    return query::Exec(m_db, "UPDATE t_macro_data SET link_count = ? WHERE macro_id = ?", count, id);
}

bool ProfileStore::DeleteMacro(int id) {
    std::lock_guard lock(m_mutex);
    // The macro and its steps go together or not at all; orphaned steps would stay forever.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return false;
    }
    if (!query::Exec(m_db, "DELETE FROM t_macro_data WHERE macro_id = ?", id) ||
        !query::Exec(m_db, "DELETE FROM t_macrorecord WHERE macro_id = ?", id)) {
        transaction.Rollback();
        return false;
    }
    return transaction.Commit();
}

bool ProfileStore::GetMacro(int id, Macro& macro) {
    std::lock_guard lock(m_readMutex);
    return query::FirstRow(
        m_reader, [&](const SQLiteStatement& row) { macro = ReadMacro(row); },
        "SELECT * FROM t_macro_data WHERE macro_id = ?", id);
}

int ProfileStore::ListMacros(std::vector<Macro>& list) {
    std::lock_guard lock(m_readMutex);
    list.clear();
    return query::ForEachRow(
        m_reader, [&](const SQLiteStatement& row) { list.push_back(ReadMacro(row)); },
        "SELECT * FROM t_macro_data");
}

bool ProfileStore::AddMacroSteps(const std::vector<MacroStep>& steps) {
    std::lock_guard lock(m_mutex);
    // A macro's steps are stored whole or not at all: one transaction, undone on any failure.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return false;
    }
    if (!InsertSteps(m_db, steps, 0)) {
        transaction.Rollback();
        return false;
    }
    return transaction.Commit();
}

int ProfileStore::AddMacroWithSteps(const Macro& macro, const std::vector<MacroStep>& steps) {
    std::lock_guard lock(m_mutex);
    // An import is whole or absent: a macro without some of its steps would play something else.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return 0;
    }
    const int id = query::Insert(m_db, kInsertMacro, macro.play_times, macro.delay_type, macro.delay_time,
                                 macro.link_count, macro.name);
    if (id <= 0 || !InsertSteps(m_db, steps, id)) {
        transaction.Rollback();
        return 0;
    }
    return transaction.Commit() ? id : 0;
}

int ProfileStore::ListMacroSteps(int macroId, std::vector<MacroStep>& list) {
    std::lock_guard lock(m_readMutex);
    list.clear();
    return query::ForEachRow(
        m_reader, [&](const SQLiteStatement& row) { list.push_back(ReadMacroStep(row)); },
        "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC", macroId);
}

bool ProfileStore::DeleteMacroSteps(int macroId) {
    std::lock_guard lock(m_mutex);
    return query::Exec(m_db, "DELETE FROM t_macrorecord WHERE macro_id = ?", macroId);
}

int ProfileStore::CountAllMacroSteps() {
    std::lock_guard lock(m_readMutex);
    return query::Count(m_reader, "select count(*) FROM t_macrorecord");
}

bool ProfileStore::ReplaceMacroSteps(int macroId, const std::vector<MacroStep>& steps) {
    if (macroId <= 0) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    // The old steps go only together with the new ones coming: a failure half-way would leave
    // the macro empty or cut short, and the next write to the keyboard would send that.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return false;
    }
    if (!query::Exec(m_db, "DELETE FROM t_macrorecord WHERE macro_id = ?", macroId) ||
        !InsertSteps(m_db, steps, macroId)) {
        transaction.Rollback();
        return false;
    }
    return transaction.Commit();
}

bool ProfileStore::SetMacroLinkCounts(const std::vector<std::pair<int, int>>& counts) {
    std::lock_guard lock(m_mutex);
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return false;
    }
    bool ok = query::Exec(m_db, "UPDATE t_macro_data SET link_count = 0 WHERE link_count != 0");
    for (size_t i = 0; ok && i < counts.size(); ++i) {
        ok = query::Exec(m_db, "UPDATE t_macro_data SET link_count = ? WHERE macro_id = ?", counts[i].second,
                         counts[i].first);
    }
    if (!ok) {
        transaction.Rollback();
        return false;
    }
    return transaction.Commit();
}

} // namespace store
