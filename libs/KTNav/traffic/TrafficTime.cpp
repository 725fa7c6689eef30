#include "KTNav/traffic/TrafficTime.h"

#include "KTCore/string/Convert.h"
#include "KTCore/string/StringTokenizer.h"

#include <algorithm>
#include <array>

namespace KTNav {

using KTCore::DateTime;

DateTime parseDateTime(const char* text) {
    constexpr int kLargestField = 9999;
    DateTime::Gregorian date{.year = 0};
    const std::array fields = {&date.year, &date.month, &date.day, &date.hour, &date.minute};

    KTCore::StringTokenizer tokens(text, " -:TZ");
    for (auto field = fields.begin(); field != fields.end() && tokens.readToken();) {
        if (!tokens.getToken().isEmpty()) {
            **field++ = std::min(KTCore::Convert::toInt32(tokens.getToken().c_str()), kLargestField);
        }
    }
    return date.year == 0 ? DateTime() : DateTime(date);
}

KTCore::String currentTimeText() {
    return DateTime::getCurrent().toString(DateTime::Format::Short, DateTime::Format::Medium);
}

} // namespace KTNav
