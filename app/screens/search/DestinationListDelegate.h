#pragma once

#include "KTNav/geo/GeoPoint.h"

#include <string>

class Destination;

/// A map of the results that a list holds. The list keeps it showing the same places and the same selection.
class DestinationListDelegate {
public:
    virtual ~DestinationListDelegate() = default;

    /// Take a reference to keep it.
    virtual void addDestination(Destination* destination) = 0;
    /// Null, and a destination that was not added, are to be ignored.
    virtual void setSelectedDestination(Destination* destination) = 0;
    virtual void clearDestinations() = 0;
    /// Follows every answer, even that of a cancelled request.
    virtual void searchComplete() = 0;
    virtual void zoomToEncompassResults(bool includeCurrentLocation) = 0;
    virtual void centerOnPoint(const KTNav::GeoPoint& point) = 0;
    /// A text to show over the map.
    virtual void setError(const std::string& text) = 0;
    virtual void clearError() = 0;
    /// Whether the map offers to fetch a further page, which it does with EVENT_MORE_RESULTS_REQUESTED.
    virtual bool allowMoreSearchResults() const = 0;
    virtual void setAllowMoreSearchResults(bool allow) = 0;
};
