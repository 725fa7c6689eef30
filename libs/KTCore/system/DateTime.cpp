#include "KTCore/system/DateTime.h"

#include "KTCore/math/Truncate.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/DateText.h"

#include <ctime>

namespace KTCore {
namespace {

constexpr int kTmBaseYear = 1900;
constexpr int kSecondsPerDay = 86400;

DateTime join(const DateTime::Gregorian& date, std::time_t (*toSeconds)(std::tm*)) {
    constexpr int kDaylightSavingUnknown = -1;
    std::tm fields{};
    fields.tm_year = date.year - kTmBaseYear;
    fields.tm_mon = date.month - 1;
    fields.tm_mday = date.day;
    fields.tm_hour = date.hour;
    fields.tm_min = date.minute;
    fields.tm_sec = date.second;
    fields.tm_isdst = kDaylightSavingUnknown;
    return DateTime(truncateToInt32(static_cast<double>(toSeconds(&fields))));
}

DateTime::Gregorian split(std::time_t seconds, std::tm* (*toFields)(const std::time_t*, std::tm*)) {
    std::tm fields{};
    std::tm local{};
    if (!toFields(&seconds, &fields) || !localtime_r(&seconds, &local)) {
        return {};
    }
    return {.year = fields.tm_year + kTmBaseYear,
            .month = fields.tm_mon + 1,
            .day = fields.tm_mday,
            .hour = fields.tm_hour,
            .minute = fields.tm_min,
            .second = fields.tm_sec,
            .daylightSaving = local.tm_isdst > 0};
}

KTPlatform::DateStyle styleOf(DateTime::Format format) {
    const bool known = format >= DateTime::Format::None && format <= DateTime::Format::Full;
    return known ? static_cast<KTPlatform::DateStyle>(format) : KTPlatform::DateStyle::Short;
}

} // namespace

DateTime::DateTime(const Gregorian& date) : DateTime(join(date, std::mktime)) {}

DateTime DateTime::fromGregorianUTC(const Gregorian& date) {
    return join(date, timegm);
}

DateTime DateTime::getCurrent() {
    return DateTime(truncateToInt32(KTPlatform::Clock::calendarSeconds()));
}

bool DateTime::toString(Format date, Format time, String& text) const {
    if (date == Format::None && time == Format::None) {
        return false;
    }
    text = KTPlatform::dateText(m_absolute, styleOf(date), styleOf(time));
    if (!text.isEmpty()) {
        return true;
    }
    text = String(date == Format::None ? "" : R"(??/??/???? )") + (time == Format::None ? "" : "??:??:??");
    text.trimRight();
    return false;
}

String DateTime::toString(Format date, Format time) const {
    String text;
    toString(date, time, text);
    return text;
}

void DateTime::toGregorian(Gregorian& date) const {
    date = split(m_absolute, localtime_r);
}

void DateTime::toGregorianUTC(Gregorian& date) const {
    date = split(m_absolute, gmtime_r);
}

int DateTime::differenceInDays(const DateTime& other) const {
    return static_cast<int>((std::int64_t{m_absolute} - other.m_absolute) / kSecondsPerDay);
}

} // namespace KTCore
