#include "KTCore/string/Convert.h"

#include "KTCore/string/StringTokenizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include <nettle/base64.h>

namespace KTCore::Convert {
namespace {

constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;
constexpr int kBitsPerHexDigit = 4;
constexpr float kPercent = 100;

const char* orEmpty(const char* text) {
    return text ? text : "";
}

int clampToInt32(long long value) {
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int readInteger(const char* text, int base = kDecimal) {
    return clampToInt32(std::strtoll(text, nullptr, base));
}

/// The C library reads "nan" and "inf", which would spoil every sum and comparison that they enter.
template <class Real>
Real finiteOrZero(Real value) {
    return std::isfinite(value) ? value : 0;
}

bool isPercentage(const char* text) {
    return std::string_view(orEmpty(text)).ends_with('%');
}

std::optional<std::uint32_t> hexDigit(char character) {
    std::uint32_t value = 0;
    const bool valid = std::from_chars(&character, &character + 1, value, kHexadecimal).ec == std::errc();
    return valid ? std::optional(value) : std::nullopt;
}

const char* skipDigits(const char* text) {
    return text + std::strspn(text, "0123456789");
}

/// The digits after a decimal point.
ktFixed readFraction(const char* digits) {
    // Later digits cannot change the result by more than its last bit, and would overflow.
    constexpr std::int64_t kLargestScale = 1'000'000'000'000;
    std::int64_t numerator = 0;
    std::int64_t scale = 1;
    for (; String::isNumber(*digits) && scale < kLargestScale; ++digits) {
        numerator = numerator * kDecimal + (*digits - '0');
        scale *= kDecimal;
    }
    return KTX_STOX(static_cast<std::int32_t>(numerator * ktFixed::kRawOne / scale));
}

int secondsOfDesignator(char designator, bool inTimePart) {
    constexpr int kMinute = 60;
    constexpr int kHour = 60 * kMinute;
    constexpr int kDay = 24 * kHour;
    constexpr int kMonth = 30 * kDay;
    constexpr int kYear = 12 * kMonth;
    switch (designator) {
    case 'Y':
        return kYear;
    case 'M':
        return inTimePart ? kMinute : kMonth;
    case 'D':
        return kDay;
    case 'H':
        return kHour;
    case 'S':
        return 1;
    default:
        return 0;
    }
}

} // namespace

int toInt32(const char* text) {
    constexpr std::string_view kHexPrefix = "0x";
    if (String::nicmp(text, kHexPrefix.data()) == 0) {
        return readInteger(text + kHexPrefix.size(), kHexadecimal);
    }
    return readInteger(orEmpty(text));
}

float toFloat(const char* text) {
    return isPercentage(text) ? static_cast<float>(readInteger(text)) / kPercent
                              : finiteOrZero(static_cast<float>(toDouble(text)));
}

double toDouble(const char* text) {
    static const locale_t kPointAsSeparator = newlocale(LC_ALL_MASK, "C", nullptr);
    return finiteOrZero(strtod_l(orEmpty(text), nullptr, kPointAsSeparator));
}

ktFixed toFixed(const char* text) {
    if (isPercentage(text)) {
        return KTX_ITOX(readInteger(text)) / KTXC_100;
    }
    String number = text;
    number.trimLeft();
    const bool negative = number.at(0) == '-';
    const char* digits = number.c_str() + (negative ? 1 : 0);
    ktFixed value = KTX_ITOX(readInteger(digits));
    if (const char* point = std::strchr(digits, '.')) {
        value += readFraction(point + 1);
    }
    return negative ? -value : value;
}

bool toBool(const char* text) {
    if (String::isAlpha(*orEmpty(text))) {
        return String::icmp(text, "true") == 0 || String::icmp(text, "yes") == 0;
    }
    return toInt32(text) != 0;
}

Color toColor(const char* text) {
    if (*orEmpty(text) != '#') {
        return ColorWhite;
    }
    constexpr std::uint32_t kDigitMask = kHexadecimal - 1;
    std::uint32_t packed = ColorWhite.getRaw();
    int shift = std::numeric_limits<std::uint32_t>::digits;
    for (const char character : std::string_view(text + 1)) {
        const std::optional<std::uint32_t> digit = hexDigit(character);
        if (!digit) {
            return {};
        }
        if (shift > 0) {
            shift -= kBitsPerHexDigit;
            packed = (packed & ~(kDigitMask << shift)) | *digit << shift;
        }
    }
    return Color(packed);
}

std::uint32_t hexToDec(const char* text, int length) {
    text = orEmpty(text);
    std::uint32_t value = 0;
    for (int index = 0; index != length && text[index]; ++index) {
        const std::optional<std::uint32_t> digit = hexDigit(text[index]);
        if (!digit) {
            return 0;
        }
        value = value << kBitsPerHexDigit | *digit;
    }
    return value;
}

String versionToString(Version version) {
    return String::formatted("%d.%d", Version::getMajor(version), Version::getMinor(version));
}

Version stringToVersion(const char* text) {
    StringTokenizer numbers(text, ".", StringTokenizer::kSkipWhitespace);
    const int major = numbers.readInt32();
    return Version::create(major, numbers.readInt32());
}

String WCharToUTF8String(std::uint16_t codePoint) {
    std::array<char, sizeof(char32_t)> bytes{};
    return {bytes.data(), 0, WCHARtoUTF8(codePoint, bytes.data())};
}

String dataToBase64(const void* data, std::size_t count) {
    std::string encoded(BASE64_ENCODE_RAW_LENGTH(count), '\0');
    base64_encode_raw(encoded.data(), count, static_cast<const std::uint8_t*>(data));
    return encoded;
}

String stringToBase64(const char* text) {
    return dataToBase64(orEmpty(text), std::strlen(orEmpty(text)));
}

int stringToSeconds(const char* text) {
    if (*orEmpty(text) != 'P') {
        return 0;
    }
    int seconds = 0;
    bool inTimePart = false;
    while (*text) {
        if (!String::isNumber(*text)) {
            inTimePart |= *text++ == 'T';
            continue;
        }
        const long long number = readInteger(text);
        text = skipDigits(text);
        if (*text == '.' || *text == ',') {
            text = skipDigits(text + 1);
        }
        seconds = clampToInt32(seconds + number * secondsOfDesignator(*text, inTimePart));
    }
    return seconds;
}

} // namespace KTCore::Convert
