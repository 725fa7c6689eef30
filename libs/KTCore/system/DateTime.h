#pragma once

#include "KTCore/string/String.h"

#include <compare>
#include <cstdint>

namespace KTCore {

/// A point in time in whole seconds since 1970-01-01 00:00:00 UTC. Safe from any thread.
class DateTime {
public:
    struct Gregorian {
        int year = 1970;
        int month = 1; ///< 1 to 12
        int day = 1;   ///< 1 to 31
        int hour = 0;
        int minute = 0;
        int second = 0;
        bool daylightSaving = false; ///< in the device's time zone; ignored on the way in
    };

    /// How much of the date, or of the time, a text shows.
    enum class Format { None, Short, Medium, Long, Full };

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int32_t seconds) : m_absolute(seconds) {}
    /// Read in the device's time zone.
    explicit DateTime(const Gregorian& date);

    static DateTime getCurrent();
    /// Read in UTC.
    static DateTime fromGregorianUTC(const Gregorian& date);

    /// In the user's locale and time zone. When that fails, the text shows question marks and the result is false.
    bool toString(Format date, Format time, String& text) const;
    String toString(Format date, Format time) const;
    void toGregorian(Gregorian& date) const;
    void toGregorianUTC(Gregorian& date) const;
    /// Whole days from the other time to this one, truncated toward zero.
    int differenceInDays(const DateTime& other) const;
    constexpr std::int32_t getAbsoluteTime() const { return m_absolute; }
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    std::int32_t m_absolute = 0;
};

} // namespace KTCore
