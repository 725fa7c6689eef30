#pragma once

#include <cstdint>
#include <string>

namespace KTPlatform {

enum class DateStyle { None, Short, Medium, Long, Full };

/// The time as UTF-8 in the user's locale and time zone; empty when both styles are None. Any thread.
std::string dateText(std::int64_t secondsSince1970, DateStyle date, DateStyle time);

} // namespace KTPlatform
