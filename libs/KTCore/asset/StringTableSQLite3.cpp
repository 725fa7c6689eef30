#include "KTCore/asset/StringTableSQLite3.h"

#include "KTCore/asset/StreamDatabase.h"

#include <optional>

#include <sqlite3.h>

namespace KTCore {
namespace {

std::optional<String> lookUp(sqlite3_stmt* query, const String& id) {
    if (!query) {
        return std::nullopt;
    }
    sqlite3_reset(query);
    sqlite3_bind_text(query, 1, id.c_str(), id.getLength(), SQLITE_TRANSIENT);
    if (sqlite3_step(query) != SQLITE_ROW) {
        return std::nullopt;
    }
    return reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
}

} // namespace

StringTableSQLite3::~StringTableSQLite3() {
    sqlite3_finalize(m_singleTableQuery);
    sqlite3_finalize(m_twoTableQuery);
    sqlite3_close(m_database);
}

bool StringTableSQLite3::load(Stream* stream, int) {
    if (sqlite3_stream_open(stream, &m_database, SQLITE_OPEN_READONLY) != SQLITE_OK) {
        return false;
    }
    if (sqlite3_table_exists(m_database, "strings")) {
        m_singleTableQuery = prepare("SELECT value FROM strings WHERE id=?;");
    }
    if (sqlite3_table_exists(m_database, "string_ids") && sqlite3_table_exists(m_database, "string_values")) {
        m_twoTableQuery = prepare("SELECT value FROM string_values INNER JOIN string_ids "
                                  "ON string_values.value_id=string_ids.value_id WHERE id=?;");
    }
    return true;
}

String StringTableSQLite3::_getString(const char* id, int, const char* const*) {
    String key(id);
    key.lowercase();
    std::lock_guard lock(m_mutex);
    if (const std::optional<String> value = lookUp(m_singleTableQuery, key)) {
        return *value;
    }
    return lookUp(m_twoTableQuery, key).value_or(String());
}

sqlite3_stmt* StringTableSQLite3::prepare(const char* query) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(m_database, query, -1, &statement, nullptr);
    return statement;
}

} // namespace KTCore
