#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace Services {

/// An SQLite database. Every failure throws std::runtime_error. Use it from one thread at a time.
class Database {
public:
    using Row = std::vector<std::string>;

    static constexpr const char* kInMemory = ":memory:";

    explicit Database(const std::string& path);

    /// Runs statements that take no values.
    void execute(const char* statements);
    /// Runs one statement with the values bound to its question marks, and returns its rows as text.
    std::vector<Row> query(const char* statement, std::initializer_list<std::string> values = {});
    /// What the database would be as a file.
    std::string bytes() const;

private:
    void check(bool succeeded) const;

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_connection;
};

} // namespace Services
