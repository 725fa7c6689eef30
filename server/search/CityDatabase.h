#pragma once

#include "server/search/Localities.h"

#include <string>

namespace Services {

/// The gzip-compressed SQLite file from which the application completes city names and postal codes offline.
std::string compressedCityDatabase(const Localities& localities, int version);

} // namespace Services
