// SPDX-License-Identifier: GPL-3.0-or-later
// Key assignments (t_key_macro_data) and the texts of launch-program, website and send-text
// functions (t_key_otherdata).
#include "store/ProfileStore.h"
#include "store/StoreQuery.h"

namespace store {

namespace {

constexpr const char* kDeleteKey =
    "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?";
constexpr const char* kInsertKey =
    "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, "
    "macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

// The delete and the insert of one key, inside the caller's transaction: the new row id, 0 when
// nothing was to be inserted, -1 on failure.
int ReplaceKeyRow(SQLiteDB& db, const KeyAssignment& a) {
    if (!query::Exec(db, kDeleteKey, a.profile, a.fn_layer, a.key_code)) {
        return -1;
    }
    if (a.macro_value == 0) {
        return 0;
    }
    const int id =
        query::Insert(db, kInsertKey, a.profile, a.fn_layer, a.key_code, a.layout_value, a.layout_desc,
                      a.macro_type, a.macro_value, a.macro_value2, a.macro_value3, a.macro_desc);
    return id > 0 ? id : -1;
}

KeyAssignment ReadKeyAssignment(const SQLiteStatement& row) {
    KeyAssignment assignment;
    assignment.key_id = row.ColumnInt(0);
    assignment.profile = row.ColumnInt(1);
    assignment.fn_layer = row.ColumnInt(2);
    assignment.key_code = row.ColumnInt(3);
    assignment.layout_value = row.ColumnInt(4);
    assignment.layout_desc = row.ColumnText16(5);
    assignment.macro_type = row.ColumnInt(6);
    assignment.macro_value = row.ColumnInt(7);
    assignment.macro_value2 = row.ColumnInt(8);
    assignment.macro_value3 = row.ColumnInt(9);
    assignment.macro_desc = row.ColumnText16(10);
    return assignment;
}

} // namespace

int ProfileStore::SaveKeyAssignment(const KeyAssignment& a) {
    if (a.key_code == 0) {
        return 0;
    }
    std::lock_guard lock(m_mutex);
    // The delete and the insert commit together: a crash between them must not lose the key's
    // function. A macro_value of 0 means "the keyboard's default", which is stored as no row.
    // Without the transaction the delete would commit alone and a failing insert would lose it.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return 0;
    }
    const int id = ReplaceKeyRow(m_db, a);
    if (id < 0) {
        // Keep the old row rather than leave the key with nothing.
        transaction.Rollback();
        return 0;
    }
    return transaction.Commit() ? id : 0;
}

int ProfileStore::AddProfileWithKeys(const std::u16string& name, const std::vector<KeyAssignment>& keys) {
    std::lock_guard lock(m_mutex);
    // An import is whole or absent: a profile with half its keys would look complete.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return 0;
    }
    const int profile =
        query::Insert(m_db, "INSERT INTO t_profile_data(name, status) VALUES (?, ?);", name, 0);
    bool stored = profile > 0;
    for (size_t i = 0; stored && i < keys.size(); ++i) {
        if (keys[i].key_code == 0) {
            continue;
        }
        KeyAssignment key = keys[i];
        key.profile = profile;
        stored = ReplaceKeyRow(m_db, key) >= 0;
    }
    if (!stored) {
        transaction.Rollback();
        return 0;
    }
    return transaction.Commit() ? profile : 0;
}

bool ProfileStore::GetKeyAssignment(int profile, int fnLayer, int keyCode, KeyAssignment& assignment) {
    std::lock_guard lock(m_readMutex);
    return query::FirstRow(
        m_reader, [&](const SQLiteStatement& row) { assignment = ReadKeyAssignment(row); },
        "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?", profile,
        fnLayer, keyCode);
}

int ProfileStore::ListKeyAssignments(int profile, int fnLayer, std::vector<KeyAssignment>& list) {
    std::lock_guard lock(m_readMutex);
    list.clear();
    return query::ForEachRow(
        m_reader, [&](const SQLiteStatement& row) { list.push_back(ReadKeyAssignment(row)); },
        "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?", profile, fnLayer);
}

int ProfileStore::ListProfileKeyAssignments(int profile, std::vector<KeyAssignment>& list) {
    std::lock_guard lock(m_readMutex);
    list.clear();
    return query::ForEachRow(
        m_reader, [&](const SQLiteStatement& row) { list.push_back(ReadKeyAssignment(row)); },
        "SELECT * FROM t_key_macro_data WHERE profile = ?", profile);
}

bool ProfileStore::DeleteKeyAssignments(const std::vector<KeyAssignment>& keys) {
    std::lock_guard lock(m_mutex);
    // One transaction: on a file another program holds, the whole set waits for the lock once
    // and then fails, rather than each key in turn.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return false;
    }
    SQLiteStatement statement;
    m_db.Prepare(statement, "DELETE FROM t_key_macro_data WHERE key_id = ?");
    for (const KeyAssignment& key : keys) {
        statement.Reset();
        query::BindAll(statement, 1, key.key_id);
        if (statement.Step() != kSqliteDone) {
            transaction.Rollback();
            return false;
        }
    }
    return transaction.Commit();
}

int ProfileStore::AddOtherData(const std::u16string& macroDesc, const std::u16string& param, int type) {
    std::lock_guard lock(m_mutex);
    return query::Insert(m_db, "INSERT INTO t_key_otherdata(macro_desc, param, type) VALUES (?, ?, ?);",
                         macroDesc, param, type);
}

bool ProfileStore::GetOtherData(int id, std::u16string& macroDesc, std::u16string& param, int& type) {
    std::lock_guard lock(m_readMutex);
    query::FirstRow(
        m_reader,
        [&](const SQLiteStatement& row) {
            macroDesc = row.ColumnText16(0);
            param = row.ColumnText16(1);
            type = row.ColumnInt(2);
        },
        "SELECT macro_desc, param, type FROM t_key_otherdata WHERE macro_value = ?", id);
    return true;
}

} // namespace store
