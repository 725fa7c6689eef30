#pragma once

#include "KTCore/file/Path.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <variant>

struct sqlite3;

namespace KTNav {

class AddressResults;

/// One SQLite file of cities and postal codes, open for reading. One thread at a time uses it.
/// The queries append a result for each row and count them; ERROR_FAILED means that the file cannot answer.
class CityDatabase {
public:
    static constexpr const char* kLogCategory = "KTNav::CityDatabase";

    /// Null when the file cannot be opened. A file that is no database opens, and fails isUsable().
    static std::unique_ptr<CityDatabase> open(const KTCore::Path& path);
    ~CityDatabase();

    /// Whether it is a database that has the cities in it.
    bool isUsable() const;
    /// The highest version that it states, or else 1.
    unsigned readVersion() const;

    /// Only a `state` of two characters restricts the cities.
    int findCities(const char* prefix, const char* state, int maxCount, AddressResults& results) const;
    int findStates(const char* prefix, int maxCount, AddressResults& results) const;
    int findPostalCodes(const char* prefix, AddressResults& results) const;

private:
    using Argument = std::variant<int, std::string>;

    explicit CityDatabase(sqlite3* connection) : m_connection(connection) {}

    /// The statement selects a city, a state and a postal code, of which any may be null.
    int findAddresses(const char* sql, std::initializer_list<Argument> arguments, AddressResults& results) const;

    sqlite3* m_connection;
};

} // namespace KTNav
