#pragma once

#include <functional>

#include "app/stores/Destination.h"

/// The destinations that the user has used or kept, among them the home and the origin of the next route, stored in
/// "Destinations.xml" among the documents. Changes are announced (AppEvents.h) but not saved unless that is said.
/// Main thread only. A pointer that it returns is good while the destination stays in the store.
class DestinationManager {
public:
    /// Reads the file, as far as it can be read; a damaged one is first copied aside, and one that cannot be read at
    /// all is never saved over. Returns 0.
    static int initialize();
    /// Saves first.
    static void shutdown();
    /// Null while the store is not running.
    static DestinationManager* get();

    /// Returns 0, ERROR_FILE_ACCESS or ERROR_FAILED; a failure leaves the old file.
    int saveState() const;

    /// The stored destination that equals this one, or else this one, now stored. Use the result from then on.
    Destination* findOrAddDestination(Destination* destination);
    /// Null when none is equal.
    Destination* findDestination(const KTNav::Address& address) const;
    /// The first one at that place, or null.
    Destination* findDestination(const KTNav::GeoPoint& point) const;

    /// It also ceases to be home, origin, saved and favourite. Ignores one that is not stored.
    void removeDestination(Destination* destination);
    /// Removes all that are neither saved, favourite nor parking spot, even the home or the origin, and saves.
    void removeUnsavedDestinations();
    /// Saves too.
    void removeAllDestinations();

    /// Either may be null. The setters store a destination that is not stored yet.
    Destination* getHomeDestination() const { return m_home; }
    Destination* getOrigin() const { return m_origin; }
    void setHomeDestination(Destination* destination);
    void setOrigin(Destination* destination);

    /// All of them, the last used first.
    DestinationList queryRecentDestinations() const;
    /// Those that were ever used, the most used first.
    DestinationList queryMostUsedDestinations() const;
    /// This and the following keep the order in which they were stored.
    DestinationList queryFavoriteDestinations() const;
    DestinationList querySavedDestinations() const;
    DestinationList queryParkingSpotDestinations() const;
    /// Those whose postal code, city, state and street begin as the address's do, ignoring case.
    DestinationList queryDestinationsMatchingAddress(const KTNav::Address& address) const;

private:
    using Filter = std::function<bool(const Destination&)>;

    DestinationManager() = default;

    void loadState();
    Destination* store(Destination* destination);
    Destination* findFirst(const Filter& matches) const;
    DestinationList query(const Filter& matches) const;
    Destination* toStored(Destination* destination);
    void dropRoles(const Destination* destination);

    bool m_loading = false;
    Destination::Ref m_home;
    Destination::Ref m_origin;
    DestinationList m_destinations;
};
