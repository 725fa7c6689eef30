#include "app/services/social/Checkin.h"

#include "KTNav/geo/GeoMath.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/UnitFormatter.h"

#include <algorithm>
#include <chrono>

using KTCore::DateTime;
using KTCore::String;
using namespace std::chrono;

namespace {

/// An older check-in shows its date.
constexpr days kLongestAge(10);
/// From this age on the minutes are left out.
constexpr hours kRoundedAge(4);

} // namespace

int Checkin::dateCompare(const Checkin& other) const {
    if (creation_date == other.creation_date) {
        return 0;
    }
    return other.creation_date < creation_date ? -1 : 1;
}

int Checkin::proximityCompare(const Checkin& other) const {
    const KTNav::Location* fix = KTNav::LocationManager::getLocation(KTNav::Location::Type::Sensor);
    const KTNav::GeoPoint here = fix ? fix->getPoint() : KTNav::GeoPoint();
    return KTNav::GeoMath::compareDistances(KTNav::GeoMath::calcDistance(here, coordinates),
                                            KTNav::GeoMath::calcDistance(here, other.coordinates));
}

int Checkin::nameCompare(const Checkin& other) const {
    return String::icmp(from_name.c_str(), other.from_name.c_str());
}

std::string Checkin::getFormattedProximity(double metres) {
    return UnitFormatter::formatDistance(metres);
}

std::string Checkin::getFormattedDate() const {
    if (!creation_date) {
        return {};
    }
    // The service's clock may be ahead of ours.
    const seconds age =
        std::max(seconds(DateTime::getCurrent().getAbsoluteTime()) - seconds(creation_date->getAbsoluteTime()), 0s);
    if (floor<days>(age) > kLongestAge) {
        return creation_date->toString(DateTime::Format::Short, DateTime::Format::None);
    }
    if (const int dayCount = static_cast<int>(age / days(1)); dayCount > 0) {
        return dayCount == 1 ? String("1 day ago") : String::formatted("%d days ago", dayCount);
    }
    const int hourCount = static_cast<int>(age / 1h);
    const int minuteCount = static_cast<int>(age % 1h / 1min);
    if (age >= kRoundedAge) {
        return String::formatted("%d hours ago", hourCount);
    }
    return hourCount > 0 ? String::formatted("%dh %dm ago", hourCount, minuteCount)
                         : String::formatted("%d min ago", minuteCount);
}
