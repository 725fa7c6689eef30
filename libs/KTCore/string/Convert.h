#pragma once

#include "KTCore/math/Color.h"
#include "KTCore/math/Fixed.h"
#include "KTCore/string/String.h"
#include "KTCore/system/Version.h"

#include <cstddef>
#include <cstdint>

/// Conversions of the texts in configurations, files and replies. None reports an error: malformed
/// text gives what could be read, and a null text counts as empty.
namespace KTCore::Convert {

/// Decimal, or hexadecimal after "0x"; clamped to the 32-bit range.
int toInt32(const char* text);
/// "50%" gives 0.5.
float toFloat(const char* text);
double toDouble(const char* text);
/// "50%" gives one half.
ktFixed toFixed(const char* text);
/// True for "true" or "yes" in any case, and for a number other than 0.
bool toBool(const char* text);
/// "#RRGGBB" or "#RRGGBBAA". White without the '#'; transparent black after a wrong digit.
Color toColor(const char* text);
/// 0 when any character is no hexadecimal digit.
std::uint32_t hexToDec(const char* text, int length = String::kToEnd);

String versionToString(Version version);
Version stringToVersion(const char* text);
String WCharToUTF8String(std::uint16_t codePoint);
String dataToBase64(const void* data, std::size_t count);
String stringToBase64(const char* text);
/// An ISO 8601 duration such as "PT1H30M"; fractions are dropped.
int stringToSeconds(const char* text);

} // namespace KTCore::Convert
