#include "KTNav/address/CityDatabase.h"

#include "KTCore/Errors.h"
#include "KTCore/file/File.h"
#include "KTCore/string/Convert.h"
#include "KTCore/system/Console.h"
#include "KTNav/address/AddressResults.h"

#include <sqlite3.h>

namespace KTNav {

namespace {

using KTCore::String;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

enum Column { kCity, kState, kPostalCode };

/// Null when the database cannot run the statement.
Statement prepare(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    return Statement(statement, sqlite3_finalize);
}

void bindArgument(sqlite3_stmt* statement, int position, int number) {
    sqlite3_bind_int(statement, position, number);
}

void bindArgument(sqlite3_stmt* statement, int position, const std::string& text) {
    sqlite3_bind_text(statement, position, text.c_str(), -1, SQLITE_STATIC);
}

const char* columnText(const Statement& statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement.get(), column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

/// A text that sorts after all that begin with the prefix and before any other that follows them. A range, unlike
/// "like", lets the database use its index.
std::string endOfRange(const std::string& prefix) {
    return prefix + "\U0010FFFF";
}

std::string beginsWithPattern(const String& prefix) {
    std::string pattern;
    for (const char character : prefix) {
        if (character == '%' || character == '_' || character == '\\') {
            pattern += '\\';
        }
        pattern += character;
    }
    return pattern + '%';
}

} // namespace

std::unique_ptr<CityDatabase> CityDatabase::open(const KTCore::Path& path) {
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(KTCore::File::buildPath(path), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return nullptr;
    }
    return std::unique_ptr<CityDatabase>(new CityDatabase(connection));
}

CityDatabase::~CityDatabase() {
    sqlite3_close(m_connection);
}

bool CityDatabase::isUsable() const {
    return prepare(m_connection, "select name, up_name, state from cities;") != nullptr;
}

unsigned CityDatabase::readVersion() const {
    const Statement statement = prepare(m_connection, "select max(value) from version;");
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW || *columnText(statement, 0) == '\0') {
        return 1;
    }
    return static_cast<unsigned>(KTCore::Convert::toInt32(columnText(statement, 0)));
}

int CityDatabase::findCities(const char* prefix, const char* state, int maxCount, AddressResults& results) const {
    constexpr int kAbbreviationLength = 2;
    const std::string first = String(prefix).str();
    if (String(state).getLength() == kAbbreviationLength) {
        return findAddresses("select name, state, null from cities where state = ? and up_name >= ? and up_name < ? "
                             "order by name limit ?;",
                             {state, first, endOfRange(first), maxCount}, results);
    }
    return findAddresses("select name, state, null from cities where up_name >= ? and up_name < ? "
                         "order by name, state limit ?;",
                         {first, endOfRange(first), maxCount}, results);
}

int CityDatabase::findStates(const char* prefix, int maxCount, AddressResults& results) const {
    return findAddresses("select distinct null, state, null from cities where state like ? escape '\\' "
                         "order by state limit ?;",
                         {beginsWithPattern(prefix), maxCount}, results);
}

int CityDatabase::findPostalCodes(const char* prefix, AddressResults& results) const {
    const std::string first = String(prefix).str();
    return findAddresses("select name, state, postal_code from cities, postal_codes "
                         "where cities.city_id = postal_codes.city_id and postal_code >= ? and postal_code < ? "
                         "order by postal_code;",
                         {first, endOfRange(first)}, results);
}

int CityDatabase::findAddresses(const char* sql, std::initializer_list<Argument> arguments,
                                AddressResults& results) const {
    results.resultCount = 0;
    const Statement statement = prepare(m_connection, sql);
    if (!statement) {
        const int error = sqlite3_errcode(m_connection);
        KTCore::Console::printError(kLogCategory, "Error %d (0x%X)", error, error);
        return KTCore::ERROR_FAILED;
    }

    int position = 0;
    for (const Argument& argument : arguments) {
        std::visit([&](const auto& value) { bindArgument(statement.get(), ++position, value); }, argument);
    }
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const auto address = KTCore::makeRef<Address>();
        address->setCity(columnText(statement, kCity));
        address->setState(columnText(statement, kState));
        address->setPostalCode(columnText(statement, kPostalCode));
        results.add(address);
        ++results.resultCount;
    }
    return KTCore::ERROR_NONE;
}

} // namespace KTNav
