#include "app/core/SearchOnRoute.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTNav/KTNav.h"
#include "KTNav/guidance/RouteSimulator.h"
#include "KTNav/location/LocationManager.h"

#include <algorithm>
#include <string_view>

namespace {

using KTNav::Address;
using KTNav::AddressManager;

constexpr int kDefaultPageSize = 10;
/// What a search that finds nothing is taken to have covered.
constexpr double kEmptyRadiusMetres = 50000;
/// How far from the route a place may lie and still be on the way: a short detour, not a trip across town.
constexpr double kRouteCorridorMetres = 800;
/// The least share of a reply's radius that the next search moves on. Where places are dense the nearest ones fill a
/// reply well inside the corridor, and moving on only by what the circle holds of the corridor would ask again at
/// nearly the same spot; this way a few places far to the side may go unasked for.
constexpr double kLeastStepShareOfRadius = 0.5;
/// Shorter than this, a segment of the route has no way of its own.
constexpr double kNoLengthMetres = 1;
/// Asks the route for the nearest place on it, whichever way the road runs there.
constexpr float kAnyHeading = -1;

int pageSize() {
    return std::max(1, KTNav::getConfig()->getInt32("Bing", "countResultsToDisplay", kDefaultPageSize));
}

int nearestPointIndex(const KTNav::RouteGeometry& points, const KTNav::GeoPoint& position) {
    int nearest = 0;
    double nearestMetres = position.calcDistance(points[0]);
    for (int index = 1; index < points.getPointCount(); ++index) {
        if (const double metres = position.calcDistance(points[index]); metres < nearestMetres) {
            nearest = index;
            nearestMetres = metres;
        }
    }
    return nearest;
}

int firstSampleIndex(const KTNav::Route& route) {
    if (KTNav::RouteSimulator::isRunning()) {
        return 0;
    }
    return nearestPointIndex(route.getGeometry(), KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor));
}

/// The first segment from a route point on that has a length: a route may begin with one that has none, and that
/// tells nothing of the way ahead.
int firstSegmentFrom(const KTNav::Route& route, int point) {
    int segment = point;
    while (segment + 1 < route.getSegmentCount() && route.distanceFromSegmentToNext(segment) < kNoLengthMetres) {
        ++segment;
    }
    return segment;
}

/// Where on the route the user is, from the route point nearest to them: past the middle of a segment that point is
/// the one ahead, so the user is on the segment that ends there or on the one that starts there.
KTNav::Route::Position userPosition(const KTNav::Route& route, int nearestPoint) {
    if (route.getSegmentCount() == 0) {
        return KTNav::Route::Position(0);
    }
    if (KTNav::RouteSimulator::isRunning()) {
        return KTNav::Route::Position(firstSegmentFrom(route, 0));
    }
    const KTNav::GeoPoint user = KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor);
    KTNav::Route::SnapToSegmentResults best;
    best.distance = KTNav::Route::kNoSnapDistance;
    KTNav::Route::Position position(std::min(nearestPoint, route.getSegmentCount() - 1));
    for (const int segment : {nearestPoint - 1, nearestPoint}) {
        if (segment < 0 || segment >= route.getSegmentCount()) {
            continue;
        }
        KTNav::Route::SnapToSegmentResults snapped;
        route.snapToSegment(user, segment, kAnyHeading, &snapped);
        if (snapped.distance < best.distance) {
            best = snapped;
            position = {segment, snapped.fraction};
        }
    }
    if (route.distanceFromSegmentToNext(position.segment) < kNoLengthMetres) {
        return KTNav::Route::Position(firstSegmentFrom(route, position.segment));
    }
    return position;
}

bool isSamePlace(const Address& first, const Address& second) {
    return first.getPoint() == second.getPoint() && std::string_view(first.getName()) == second.getName();
}

} // namespace

SearchOnRoute::~SearchOnRoute() {
    // A reply that arrives during the wait must not start another search.
    m_route.null();
    AddressManager::cancel(this, true);
}

int SearchOnRoute::search(const char* text, KTNav::AddressCategory* category, int resultsHeld, KTNav::Route* route,
                          const AddressManager::ResultDelegate& delegate) {
    if (resultsHeld == 0 || !m_route) {
        if (!route || route->getGeometry().getPointCount() == 0) {
            return KTCore::ERROR_NO_ROUTE;
        }
        m_route = route;
        m_collected.clear();
        m_deliveredCount = 0;
        m_sampleIndex = firstSampleIndex(*route);
        m_user = userPosition(*route, m_sampleIndex);
    }
    m_text = text ? text : "";
    m_category = category;
    m_delegate = delegate;
    m_pageSearchCount = 0;
    return searchAroundSample();
}

int SearchOnRoute::searchAroundSample() {
    ++m_pageSearchCount;
    return AddressManager::search(m_text.isEmpty() ? nullptr : m_text.c_str(), m_category, 0, samplePoint(),
                                  {this, &SearchOnRoute::onAddressResults});
}

void SearchOnRoute::onAddressResults(int result, KTNav::AddressResults* reply) {
    if (result == KTCore::ERROR_CANCELLED || !m_route) {
        return;
    }
    // The circle holds every place beside the route only where the route runs at least the corridor's width inside it.
    const double radiusMetres = merge(*reply);
    const bool routeGoesOn =
        advance(std::max(radiusMetres - kRouteCorridorMetres, radiusMetres * kLeastStepShareOfRadius));
    // A page with nothing in it would read to the caller as the end of the search, so the bound waits for a place.
    const bool pageIsDear = m_pageSearchCount >= kMostSearchesPerPage && undeliveredCount() > 0;
    if (routeGoesOn && undeliveredCount() < pageSize() && !pageIsDear) {
        searchAroundSample();
    } else {
        deliverPage(result, reply->center, routeGoesOn);
    }
}

/// Returns the radius, in metres, that the reply covers. Every place of the reply counts for that, since the service
/// gives the nearest ones, but only those on the way are kept.
double SearchOnRoute::merge(const KTNav::AddressResults& reply) {
    double radiusMetres = 0;
    for (const KTCore::ObjectRef<Address>& found : reply) {
        radiusMetres = std::max(radiusMetres, samplePoint().calcDistance(found->getPoint()));
        if (!liesAhead(found->getPoint())) {
            continue;
        }
        const auto isFound = [&found](const Address* known) { return isSamePlace(*known, *found); };
        if (std::none_of(m_collected.begin(), m_collected.end(), isFound)) {
            m_collected.add(found);
        }
    }
    return radiusMetres > 0 ? radiusMetres : kEmptyRadiusMetres;
}

bool SearchOnRoute::liesAhead(const KTNav::GeoPoint& place) const {
    KTNav::Route::Position nearest;
    if (m_route->snapTo(place, &m_user, kAnyHeading, KTNav::Route::kWholeRoute, &nearest) > kRouteCorridorMetres) {
        return false;
    }
    // Beside the user's own segment, a place may be abreast, ahead or at the user's back.
    return nearest.segment != m_user.segment ||
           m_route->projectPointOnToSegment(m_user.segment, place) >= m_user.fraction;
}

/// Moves on to the last point before the route leaves the circle. False when it never does.
bool SearchOnRoute::advance(double radiusMetres) {
    const KTNav::RouteGeometry& points = m_route->getGeometry();
    for (int index = m_sampleIndex + 1; index + 1 < points.getPointCount(); ++index) {
        if (samplePoint().calcDistance(points[index + 1]) > radiusMetres) {
            m_sampleIndex = index;
            return true;
        }
    }
    return false;
}

void SearchOnRoute::deliverPage(int result, const KTNav::GeoPoint& center, bool routeGoesOn) {
    KTNav::AddressResults page;
    page.startIndex = m_deliveredCount;
    page.resultCount = std::min(undeliveredCount(), pageSize());
    page.center = center;
    while (page.getCount() < page.resultCount) {
        page.add(m_collected[m_deliveredCount++]);
    }
    page.moreResults = routeGoesOn || undeliveredCount() > 0;
    m_delegate(result, &page);
}
