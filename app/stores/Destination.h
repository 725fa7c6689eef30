#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/system/DateTime.h"
#include "KTNav/address/Address.h"

/// A place that the user can go to, with how it is kept and how often it was used. While it is in the store
/// ("managed"), changing its name or a flag announces EVENT_DESTINATION_CHANGED; after a new name, param2 is the
/// former name (const char*, valid only while the event is delivered), else 0. Main thread only.
class Destination : public KTCore::Object {
public:
    using Ref = KTCore::ObjectRef<Destination>;

    /// Addresses this close together can be the same destination.
    static constexpr int kSamePlaceMetres = 10;

    Destination();
    /// Keeps a copy of the address.
    explicit Destination(const KTNav::Address& address);
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    /// Empty until it enters the store; the same in every later run.
    const char* getId() const { return m_id.c_str(); }
    /// Never null.
    KTNav::Address* getAddress() const { return m_address; }
    const KTNav::GeoPoint& getPoint() const { return m_address->getPoint(); }
    const char* getName() const { return m_address->getName(); }
    void setName(const char* name);
    KTCore::String getAddressLine1() const { return m_address->toStringLine1(); }
    KTCore::String getAddressLine2() const { return m_address->toStringLine2(); }
    /// Metres.
    double calculateDistance(const KTNav::GeoPoint& point) const { return getPoint().calcDistance(point); }

    bool isManaged() const { return m_managed; }
    bool isHome() const;
    bool isFavorite() const { return m_favorite; }
    bool isSaved() const { return m_saved; }
    bool isParkingSpot() const { return m_parkingSpot; }
    /// It came from a search for articles.
    bool isWiki() const { return m_wiki; }
    void setFavorite(bool favorite) { setFlag(m_favorite, favorite); }
    /// What is no longer saved is no parking spot either.
    void setSaved(bool saved);
    void setParkingSpot(bool parkingSpot) { setFlag(m_parkingSpot, parkingSpot); }
    void setWiki(bool wiki) { setFlag(m_wiki, wiki); }

    /// Counts a use, now. Neither this nor markForNavigation() sends an event.
    void touch();
    /// Counts a journey to it, now.
    void markForNavigation();
    /// Counts a use and a journey, now: the user chose it to go to, as the destination or as a stop on the way.
    void markChosenForJourney();
    int getUsageCount() const { return m_usageCount; }
    int getNavigationCount() const { return m_navigationCount; }
    /// Both times start as the moment of construction.
    KTCore::DateTime getLastUsed() const { return m_lastUsed; }
    KTCore::DateTime getLastNavigated() const { return m_lastNavigated; }

    /// The name, else "Home" for the home, else the address. Never empty.
    KTCore::String getDisplayName() const;
    /// The address, else the display name.
    KTCore::String getDisplayAddress() const;
    /// Whether the display name differs from the address's full text.
    bool hasUniqueName() const;
    KTCore::String getShortDisplayName() const;
    /// "Name - address", or one of them when they say the same.
    KTCore::String getDisplayNameAndAddress() const;

    /// The same name, city, street and phone number, ignoring case, at the same place.
    static bool isSameAddress(const KTNav::Address& first, const KTNav::Address& second);
    bool operator==(const KTNav::Address& address) const { return isSameAddress(*m_address, address); }
    bool operator==(const Destination& other) const { return *this == *other.m_address; }

    /// For ArrayList::sort(): positive when the first belongs before the second. Ties go by name, except in distance.
    static int SortProc_MostRecent(const Ref& first, const Ref& second, long unused);
    static int SortProc_MostRecentlyNavigated(const Ref& first, const Ref& second, long unused);
    static int SortProc_MostUsed(const Ref& first, const Ref& second, long unused);
    static int SortProc_Name(const Ref& first, const Ref& second, long unused);
    /// Nearest first. The value is KTCore::toParam() of a GeoPoint.
    static int SortProc_Distance(const Ref& first, const Ref& second, long point);

    /// Marks a stop for removal in the editors of a route's stops.
    bool deleteMark = false;

private:
    friend class DestinationFile;
    friend class DestinationManager;

    void setFlag(bool& flag, bool value);
    void announceChange(const char* formerName = nullptr) const;

    KTCore::String m_id;
    bool m_managed = false;
    bool m_favorite = false;
    bool m_saved = false;
    bool m_parkingSpot = false;
    bool m_wiki = false;
    int m_usageCount = 0;
    KTCore::DateTime m_lastUsed = KTCore::DateTime::getCurrent();
    int m_navigationCount = 0;
    KTCore::DateTime m_lastNavigated = m_lastUsed;
    KTCore::ObjectRef<KTNav::Address> m_address;
};

using DestinationList = KTCore::ArrayList<Destination::Ref>;
