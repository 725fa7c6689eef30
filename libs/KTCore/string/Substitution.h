#pragma once

#include <string>
#include <string_view>

namespace KTCore {

/// Replaces the first "%s" of `pattern` with `value` and interprets nothing else, so that a pattern from a
/// configuration or a server is never a printf format. A pattern without "%s" comes back unchanged.
std::string substitute(std::string_view pattern, std::string_view value);

} // namespace KTCore
