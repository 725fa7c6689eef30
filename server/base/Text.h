#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

using Time = std::chrono::system_clock::time_point;

__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...);
/// Formats a time in UTC with a pattern of strftime.
__attribute__((format(strftime, 1, 0))) std::string formatTime(const char* pattern, Time time);

/// Seconds since 1970.
std::string secondsText(Time time);

std::string_view trimmed(std::string_view text);
/// How many characters UTF-8 text holds, where the byte count would tell how long it is encoded.
size_t characterCount(std::string_view text);
/// Changes ASCII letters only.
std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);
/// The trimmed pieces between any of the separators, empty ones included; none for an empty text.
std::vector<std::string> split(std::string_view text, std::string_view separators);
/// The first of those pieces, or an empty text.
std::string firstItem(std::string_view list, std::string_view separators = ";");
/// Leaves empty pieces out.
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
bool isOneOf(std::string_view text, std::initializer_list<std::string_view> choices);

/// The whole text as a finite number.
std::optional<double> toNumber(std::string_view text);
/// The digits that the text starts with.
std::optional<int> leadingInteger(std::string_view text);

/// Escapes text for XML or HTML that is put together by hand.
std::string escapeMarkup(std::string_view text);
std::string percentEncoded(std::string_view text);
/// Also reads a plus sign as a blank.
std::string percentDecoded(std::string_view text);

std::optional<std::string> readFile(const std::filesystem::path& path);

} // namespace Services
