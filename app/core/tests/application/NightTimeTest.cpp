#include "app/core/NightTime.h"

#include "KTPlatform/Clock.h"
#include "tests/support/core/CoreFixture.h"

#include <cstdlib>
#include <ctime>

namespace Testing {
namespace {

constexpr int kHour = 3600;
/// Midnight UTC of 2024-06-21 and of 2024-12-21, of the first day on which the sun does not set at Tromsø, of the
/// day it comes back there after the polar night, and of the day the polar night begins at Kirkenes.
constexpr int kMidsummer = 1718928000;
constexpr int kFirstMidnightSunAtTromso = kMidsummer - 35 * 24 * kHour;
constexpr int kMidwinter = 1734739200;
constexpr int kSunReturnsToTromso = 1705276800;
constexpr int kPolarNightBeginsAtKirkenes = 1732579200;
/// 2024-05-19 21:30 UTC, within the last short night at Murmansk before the midnight sun, and after midnight on a
/// machine in eastern Australia.
constexpr int kShortNightAtMurmansk = 1716154200;

class NightTime : public CoreFixture {
protected:
    ~NightTime() override { useZone("UTC"); }

    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
};

TEST_F(NightTime, AgreesWithTheAlmanacsWorkedExample) {
    // Wayne, New Jersey, on 25 June: sunrise at 9.441 h UTC.
    useZone("EDT4");
    EXPECT_NEAR(sunEvent(SunEvent::Sunrise, 40.9, -74.3, 176), 5.441 * kHour, 30);
}

TEST_F(NightTime, IsTheSameWhateverZoneTheMachineIsSetTo) {
    const struct {
        const char* what;
        double latitude;
        double longitude;
        int utc;
        bool isNight;
    } cases[] = {
        {"California, 5 am", 36.97, -122.03, kMidsummer + 12 * kHour, true},
        {"California, 7 am", 36.97, -122.03, kMidsummer + 14 * kHour, false},
        {"California, 7 pm", 36.97, -122.03, kMidsummer + 2 * kHour, false},
        {"California, 9 pm", 36.97, -122.03, kMidsummer + 4 * kHour, true},
        {"Sydney, noon", -33.87, 151.21, kMidwinter + kHour, false},
        {"Sydney, midnight", -33.87, 151.21, kMidwinter + 13 * kHour, true},
        {"polar night, noon", 80, 0, kMidwinter + 12 * kHour, true},
        {"midnight sun", 80, 0, kMidsummer, false},
        {"Tromsø, the afternoon of the first day without sunset", 69.65, 18.96, kFirstMidnightSunAtTromso + 12 * kHour,
         false},
        {"Tromsø, in the small hours of the day the sun comes back", 69.65, 18.96, kSunReturnsToTromso + kHour, true},
        {"Kirkenes, the afternoon of the day the polar night begins", 69.73, 30.05,
         kPolarNightBeginsAtKirkenes + 12 * kHour, true},
        {"Murmansk, the last short night before the midnight sun", 68.97, 33.08, kShortNightAtMurmansk, true},
    };
    for (const char* zone : {"UTC", "PDT7", "AEDT-11"}) {
        useZone(zone);
        for (const auto& row : cases) {
            KTPlatform::Clock::freeze(row.utc);
            EXPECT_EQ(isNightTime(row.latitude, row.longitude), row.isNight) << row.what << " on a machine in " << zone;
        }
    }
}

} // namespace
} // namespace Testing
