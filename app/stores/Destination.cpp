#include "app/stores/Destination.h"

#include <limits>

#include "KTCore/event/EventManager.h"
#include "KTNav/geo/GeoMath.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"

using KTCore::String;

namespace {

constexpr const char* kStringTable = "app_enUS";

/// A count read from a file may already stand at the limit.
void countOneMore(int& count) {
    count += count < std::numeric_limits<int>::max();
}

/// The destination with the greater key comes first; equal keys go by name.
template <typename KeyOf>
int greatestFirst(const Destination::Ref& first, const Destination::Ref& second, KeyOf keyOf) {
    if (keyOf(*first) == keyOf(*second)) {
        return Destination::SortProc_Name(first, second, 0);
    }
    return keyOf(*first) > keyOf(*second) ? 1 : -1;
}

} // namespace

Destination::Destination() : Destination(KTNav::Address()) {}

Destination::Destination(const KTNav::Address& address) : m_address(KTCore::makeRef<KTNav::Address>(address)) {}

void Destination::setName(const char* name) {
    const String formerName = m_address->getName();
    m_address->setName(name);
    announceChange(formerName == m_address->getName() ? nullptr : formerName.c_str());
}

bool Destination::isHome() const {
    const DestinationManager* store = DestinationManager::get();
    return store && store->getHomeDestination() == this;
}

void Destination::setSaved(bool saved) {
    if (!saved) {
        setParkingSpot(false);
    }
    setFlag(m_saved, saved);
}

void Destination::setFlag(bool& flag, bool value) {
    if (flag != value) {
        flag = value;
        announceChange();
    }
}

void Destination::announceChange(const char* formerName) const {
    if (m_managed) {
        KTCore::EventManager::broadcastEvent(EVENT_DESTINATION_CHANGED, KTCore::toParam(this),
                                             KTCore::toParam(formerName));
    }
}

void Destination::touch() {
    m_lastUsed = KTCore::DateTime::getCurrent();
    countOneMore(m_usageCount);
}

void Destination::markForNavigation() {
    m_lastNavigated = KTCore::DateTime::getCurrent();
    countOneMore(m_navigationCount);
}

void Destination::markChosenForJourney() {
    touch();
    markForNavigation();
}

String Destination::getDisplayName() const {
    if (m_address->hasName()) {
        return getName();
    }
    if (isHome()) {
        return String::load(kStringTable, "DestMgr_HomeName");
    }
    const String address = getAddressLine1();
    return address.isEmpty() ? String::load(kStringTable, "DestMgr_UnnamedAddress") : address;
}

String Destination::getDisplayAddress() const {
    const String address = getAddressLine1();
    return address.isEmpty() ? getDisplayName() : address;
}

bool Destination::hasUniqueName() const {
    return getDisplayName() != m_address->toString(false);
}

String Destination::getShortDisplayName() const {
    return hasUniqueName() ? getDisplayName() : getDisplayAddress();
}

String Destination::getDisplayNameAndAddress() const {
    const String name = getDisplayName();
    const String address = getDisplayAddress();
    return hasUniqueName() && name != address ? name + " - " + address : address;
}

bool Destination::isSameAddress(const KTNav::Address& first, const KTNav::Address& second) {
    using KTNav::Address;
    for (const auto field : {&Address::getName, &Address::getCity, &Address::getStreet, &Address::getPhoneNumber}) {
        if (String::icmp((first.*field)(), (second.*field)()) != 0) {
            return false;
        }
    }
    return first.getPoint().compare(second.getPoint(), kSamePlaceMetres);
}

int Destination::SortProc_MostRecent(const Ref& first, const Ref& second, long) {
    return greatestFirst(first, second, [](const Destination& place) { return place.m_lastUsed; });
}

int Destination::SortProc_MostRecentlyNavigated(const Ref& first, const Ref& second, long) {
    return greatestFirst(first, second, [](const Destination& place) {
        return std::pair(place.m_navigationCount > 0, place.m_lastNavigated);
    });
}

int Destination::SortProc_MostUsed(const Ref& first, const Ref& second, long) {
    return greatestFirst(first, second, [](const Destination& place) { return place.m_usageCount; });
}

int Destination::SortProc_Name(const Ref& first, const Ref& second, long) {
    return second->getDisplayName().icmp(first->getDisplayName());
}

int Destination::SortProc_Distance(const Ref& first, const Ref& second, long point) {
    const auto& from = *KTCore::fromParam<const KTNav::GeoPoint>(point);
    return KTNav::GeoMath::compareDistances(second->calculateDistance(from), first->calculateDistance(from));
}
