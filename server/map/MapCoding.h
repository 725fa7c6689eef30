#pragma once

#include "server/map/Map.h"

#include <functional>
#include <future>
#include <string>
#include <string_view>

namespace Services {

/// The map as bytes, so that what was made of an extract need not be made again. Only this program reads them back,
/// on this kind of machine.
std::string encoded(const Map& map);
/// The same bytes, handed over a piece at a time.
void encode(const Map& map, const std::function<void(std::string_view)>& write);
/// Throws std::runtime_error when the bytes are not a whole map as `encoded` writes one. `done` hears of the bytes
/// that have been read, a good many at a time and each once, from several threads at once.
Map decodedMap(std::string_view bytes, const std::function<void(std::string_view)>& done = {});
/// How work over this many bytes is best begun: on a thread of its own when it is large enough to pay for one, else
/// where it is waited for.
std::launch launchFor(size_t bytes);
/// Changes with what the bytes rest on besides the code that writes them: the size of each item written as it lies
/// in memory, and the list of place kinds that places name by their order in it.
uint32_t layoutVersion();

} // namespace Services
