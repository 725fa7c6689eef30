#include "app/screens/map/TripData.h"

#include "KTCore/system/DateTime.h"
#include "KTNav/guidance/GuidanceInfo.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"

using KTCore::DateTime;
using KTNav::GuidanceInfo;

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;

} // namespace

TripData TripData::arrivalTime(const GuidanceInfo& info) {
    const DateTime arrival(DateTime::getCurrent().getAbsoluteTime() + info.getTimeToDestination());
    return {getString("Nav_ETA"), arrival.toString(DateTime::Format::None, DateTime::Format::Short).str()};
}

TripData TripData::distanceRemaining(const GuidanceInfo& info) {
    return {getString("Nav_DistanceRemaining"), UnitFormatter::formatDistance(info.getDistanceToDestination())};
}

TripData TripData::timeRemaining(const GuidanceInfo& info) {
    return {getString("Nav_TimeRemaining"), TripData::formatTimeRemaining(info.getTimeToDestination())};
}

TripData TripData::direction(const GuidanceInfo&) {
    const KTNav::Location* location = KTNav::LocationManager::getActiveLocation();
    if (!location || location->getHeading() < 0) {
        return {getString("Nav_Heading"), UnitFormatter::kNoValue};
    }
    const int sector = KTNav::GeoMath::headingToCardinalDirection(location->getHeading());
    return {getString("Nav_Heading"), UnitFormatter::formatCardinalDirection(sector, false)};
}

TripData TripData::forStep(int step, const GuidanceInfo& info) {
    static constexpr std::array kItems{arrivalTime, distanceRemaining, timeRemaining, direction};
    return kItems[step % kItems.size()](info);
}

std::string TripData::formatTimeRemaining(int seconds) {
    const int minutes = seconds / kSecondsPerMinute;
    if (minutes >= kMinutesPerHour) {
        return std::to_string(minutes / kMinutesPerHour) + "h " + std::to_string(minutes % kMinutesPerHour) + 'm';
    }
    return minutes > 0 ? std::to_string(minutes) + " min" : "< 1 min";
}
