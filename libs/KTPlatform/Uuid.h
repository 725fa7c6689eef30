#pragma once

#include <string>
#include <string_view>

namespace KTPlatform {

/// A new random UUID: 36 characters, upper-case hexadecimal in groups of 8-4-4-4-12.
std::string createUuid();
bool isUuid(std::string_view text);

} // namespace KTPlatform
