#include "server/base/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <ctime>
#include <fstream>

namespace Services {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr int kHexadecimal = 16;
constexpr size_t kLongestTime = 64;
/// The top two bits of a byte that carries on a character begun by an earlier one.
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;

std::string withCase(std::string_view text, char from, char to) {
    std::string changed(text);
    for (char& letter : changed) {
        if (letter >= from && letter <= from + ('z' - 'a')) {
            letter = static_cast<char>(letter - from + to);
        }
    }
    return changed;
}

} // namespace

std::string format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::string text(std::vsnprintf(nullptr, 0, pattern, arguments), '\0');
    va_end(arguments);
    va_start(arguments, pattern);
    std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
    va_end(arguments);
    return text;
}

std::string formatTime(const char* pattern, Time time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char text[kLongestTime];
    return {text, std::strftime(text, sizeof text, pattern, &fields)};
}

std::string secondsText(Time time) {
    return std::to_string(std::chrono::system_clock::to_time_t(time));
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    return first == text.npos ? "" : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

size_t characterCount(std::string_view text) {
    return std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & kContinuationMask) != kContinuationBits;
    });
}

std::string lowerCase(std::string_view text) {
    return withCase(text, 'A', 'a');
}

std::string upperCase(std::string_view text) {
    return withCase(text, 'a', 'A');
}

std::vector<std::string> split(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    for (size_t start = 0; !text.empty() && start <= text.size();) {
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        pieces.emplace_back(trimmed(text.substr(start, end - start)));
        start = end + 1;
    }
    return pieces;
}

std::string firstItem(std::string_view list, std::string_view separators) {
    return std::string(trimmed(list.substr(0, list.find_first_of(separators))));
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const std::string& piece : pieces) {
        if (!text.empty() && !piece.empty()) {
            text += separator;
        }
        text += piece;
    }
    return text;
}

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), text) != choices.end();
}

std::optional<double> toNumber(std::string_view text) {
    text = trimmed(text);
    double number = 0;
    const auto result = std::from_chars(text.begin(), text.end(), number);
    if (result.ec != std::errc() || result.ptr != text.end() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<int> leadingInteger(std::string_view text) {
    int number = 0;
    if (std::from_chars(text.begin(), text.end(), number).ec != std::errc()) {
        return std::nullopt;
    }
    return number;
}

std::string escapeMarkup(std::string_view text) {
    std::string escaped;
    for (const char letter : text) {
        switch (letter) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += letter;
        }
    }
    return escaped;
}

std::string percentEncoded(std::string_view text) {
    std::string encoded;
    for (const unsigned char byte : text) {
        const bool plain = std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        encoded += plain ? std::string(1, static_cast<char>(byte)) : format("%%%02X", byte);
    }
    return encoded;
}

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string_view digits = text.substr(i + 1, 2);
        unsigned char byte = 0;
        if (text[i] == '%' && digits.size() == 2 &&
            std::from_chars(digits.begin(), digits.end(), byte, kHexadecimal).ptr == digits.end()) {
            decoded += static_cast<char>(byte);
            i += digits.size();
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    std::string contents(size, '\0');
    if (!std::ifstream(path, std::ios::binary).read(contents.data(), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return contents;
}

} // namespace Services
