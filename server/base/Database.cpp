#include "server/base/Database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace Services {

Database::Database(const std::string& path) : m_connection(nullptr, sqlite3_close) {
    sqlite3* connection = nullptr;
    const int result = sqlite3_open(path.c_str(), &connection);
    m_connection.reset(connection);
    if (result != SQLITE_OK) {
        throw std::runtime_error("cannot open " + path + ": " + sqlite3_errstr(result));
    }
}

void Database::execute(const char* statements) {
    check(sqlite3_exec(m_connection.get(), statements, nullptr, nullptr, nullptr) == SQLITE_OK);
}

std::vector<Database::Row> Database::query(const char* statement, std::initializer_list<std::string> values) {
    sqlite3_stmt* prepared = nullptr;
    check(sqlite3_prepare_v2(m_connection.get(), statement, -1, &prepared, nullptr) == SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(prepared, sqlite3_finalize);
    int position = 0;
    for (const std::string& value : values) {
        check(sqlite3_bind_text64(prepared, ++position, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8) ==
              SQLITE_OK);
    }
    std::vector<Row> rows;
    int result = SQLITE_OK;
    while ((result = sqlite3_step(prepared)) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(prepared); ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared, column));
            row.emplace_back(text ? text : "");
        }
    }
    check(result == SQLITE_DONE);
    return rows;
}

std::string Database::bytes() const {
    sqlite3_int64 size = 0;
    const std::unique_ptr<unsigned char, void (*)(void*)> image(sqlite3_serialize(m_connection.get(), "main", &size, 0),
                                                                sqlite3_free);
    check(image != nullptr);
    return {reinterpret_cast<const char*>(image.get()), static_cast<size_t>(size)};
}

void Database::check(bool succeeded) const {
    if (!succeeded) {
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(m_connection.get()));
    }
}

} // namespace Services
