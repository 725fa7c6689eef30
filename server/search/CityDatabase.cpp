#include "server/search/CityDatabase.h"

#include "server/base/Database.h"
#include "server/base/Digests.h"
#include "server/base/Text.h"

#define ZLIB_CONST
#include <zlib.h>

#include <stdexcept>

namespace Services {
namespace {

constexpr int kGzipWindowBits = MAX_WBITS + 16;

constexpr const char* kSchema = R"(
    create table version (value integer);
    create table cities (city_id integer primary key, name text, up_name text, state text);
    create table postal_codes (postal_code text, city_id integer references cities);
    create index cities_by_name on cities (up_name);
    create index postal_codes_by_code on postal_codes (postal_code);
)";

std::string gzipped(const std::string& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    std::string compressed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    stream.avail_in = bytes.size();
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = compressed.size();
    const int result = deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("cannot compress the city database");
    }
    return compressed;
}

} // namespace

CityDatabase cityDatabase(const Localities& localities, const Settings& settings) {
    const int version = leadingInteger(settings.value("navigation", "citydbversion")).value_or(1);
    Database database(Database::kInMemory);
    database.execute(kSchema);
    database.query("insert into version values (?)", {std::to_string(version)});
    for (const auto& entry : localities.cities()) {
        const Address& city = entry.second;
        database.query("insert into cities (name, up_name, state) values (?, ?, ?)",
                       {city.city, capitals(city.city), city.state});
    }
    for (const auto& entry : localities.postalCodes()) {
        if (const Address* city = localities.city(addressWords(entry.second.city))) {
            database.query("insert into postal_codes select ?, city_id from cities where name = ?",
                           {entry.first, city->city});
        }
    }
    const std::string file = database.bytes();
    return {gzipped(file), hexadecimal(md5(file))};
}

} // namespace Services
