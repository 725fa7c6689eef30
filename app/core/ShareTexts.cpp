// The share texts of URLHandler.

#include "KTNav/guidance/GuidanceInfo.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/DateText.h"
#include "app/core/AppDelegate.h"
#include "app/core/CharacterCount.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/core/URLHandler.h"
#include "app/core/UnitFormatter.h"
#include "app/stores/Destination.h"

#include <algorithm>

namespace {

/// The journey that a user who shares their own position is on.
struct Journey {
    KTCore::ObjectRef<Destination> destination;
    std::string distance;
    std::string arrival;
};

std::optional<Journey> journeyToShare(bool fromMyPosition) {
    GuidanceLayer* guidance = app().guidanceLayer();
    if (!fromMyPosition || !guidance->isGuidanceActive() || !guidance->finalDestination()) {
        return std::nullopt;
    }
    Journey journey{guidance->finalDestination(), {}, {}};
    if (const KTNav::GuidanceInfo* info = KTNav::GuidanceManager::getGuidanceInfo()) {
        const auto arrival = std::int64_t(KTPlatform::Clock::calendarSeconds()) + info->getTimeToDestination();
        journey.distance = UnitFormatter::formatDistance(info->getDistanceToDestination());
        journey.arrival = KTPlatform::dateText(arrival, KTPlatform::DateStyle::None, KTPlatform::DateStyle::Short);
    }
    return journey;
}

KTCore::String addressText(const Destination& destination) {
    return destination.getAddress()->toString(false);
}

bool isNamedByItsAddress(const Destination& destination) {
    return destination.getDisplayName() == addressText(destination);
}

bool fitsInATweet(const std::string& text) {
    constexpr std::size_t kLimitCharacters = 120;
    return characterCount(text) < kLimitCharacters;
}

std::string headedText(const Destination& destination) {
    if (destination.isHome()) {
        return getString("ShareTwitterHeadedHome");
    }
    return getString("ShareTwitterHeadedTo",
                     isNamedByItsAddress(destination) ? destination.getAddressLine1() : destination.getDisplayName());
}

std::string introduction(const Destination& destination, bool isMyPosition) {
    const std::string mapLink = URLHandler::mapsURLForDest(&destination);
    const char* phone = destination.getAddress()->getPhoneNumber();
    if (isMyPosition) {
        return getString("ShareEmailIntroMyPosition", addressText(destination), mapLink);
    }
    if (isNamedByItsAddress(destination)) {
        return getString("DestShareEmailIntroNoAddress", addressText(destination), phone, mapLink);
    }
    return getString("DestShareEmailIntro", destination.getDisplayName(), addressText(destination), phone, mapLink);
}

} // namespace

std::string URLHandler::shareEmailSubjectForDest(const Destination* destination, bool fromMyPosition) {
    if (!destination) {
        return {};
    }
    return fromMyPosition ? getString("DestShareEmailPositionSubject", addressText(*destination))
                          : getString("DestShareEmailSubject", destination->getDisplayName(),
                                      destination->getAddress()->getCity());
}

std::string URLHandler::shareEmailBodyForDest(const Destination* destination, bool fromMyPosition) {
    if (!destination) {
        return {};
    }
    const std::optional<Journey> journey = journeyToShare(fromMyPosition);
    const Destination& subject = journey ? *journey->destination : *destination;
    std::string body = introduction(subject, fromMyPosition && !journey);
    if (journey) {
        body += getString("ShareEmailETA", mapsURLForDest(destination), journey->distance, journey->arrival);
    }
    return body + getString("DestShareEmailLinks", subject.getDisplayName(), kScheme + urlForDest(&subject)) +
           getString("DestShareEmailClose");
}

std::string URLHandler::shareTwitterTextForDest(const Destination* destination, bool fromMyPosition) {
    if (!destination) {
        return {};
    }
    const std::string tail = getString("ShareTwitterUsingQuorvel");
    const std::optional<Journey> journey = journeyToShare(fromMyPosition);
    if (fromMyPosition && !journey) {
        return (destination->isHome() ? getString("ShareTwitterCurrentlyHome")
                                      : getString("ShareTwitterCurrentlyAt", destination->getAddressLine1())) +
               tail;
    }
    const std::string lead = headedText(journey ? *journey->destination : *destination);
    if (journey && !journey->arrival.empty()) {
        const std::string arrival = getString("ShareTwitterETA", journey->arrival);
        for (const std::string& extras : {getString("ShareTwitterDistance", journey->distance) + arrival, arrival}) {
            if (fitsInATweet(lead + extras + tail)) {
                return lead + extras + tail;
            }
        }
    }
    return lead + tail;
}
