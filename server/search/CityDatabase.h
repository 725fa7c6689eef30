#pragma once

#include "server/base/Settings.h"
#include "server/search/Localities.h"

#include <string>

namespace Services {

/// The SQLite file from which the application completes city names and postal codes offline, as it is served.
struct CityDatabase {
    /// The file compressed with gzip.
    std::string archive;
    /// The MD5 digest of the file itself, in lower-case hexadecimal: the application keeps the file it has while its
    /// configuration names this digest, so a client configured for this map fetches it in place of another map's.
    std::string digest;
};

/// At the version that the application's configuration asks for.
CityDatabase cityDatabase(const Localities& localities, const Settings& settings);

} // namespace Services
