#pragma once

#include "server/map/Map.h"

#include <string>
#include <string_view>

namespace Services {

/// The map as bytes, so that what was made of an extract need not be made again. Only this program reads them back,
/// on this kind of machine.
std::string encoded(const Map& map);
/// Throws std::runtime_error when the bytes are not a whole map as `encoded` writes one.
Map decodedMap(std::string_view bytes);

} // namespace Services
