// The stops of the guided route, as stored destinations.

#include "app/core/GuidanceLayer.h"

#include "KTNav/guidance/RouteCalculator.h"
#include "app/core/AppDelegate.h"
#include "app/core/Utilities.h"
#include "app/core/guidance/Connection.h"
#include "app/core/guidance/RouteFiles.h"
#include "app/stores/DestinationManager.h"

#include <algorithm>
#include <vector>

namespace {

using KTNav::GuidanceManager;

constexpr int kDefaultMaxRouteStops = 10;
constexpr int kClosestStopsMetres = 10;

/// Whether the route had a stop at the renamed place.
bool renameWaypoints(KTNav::Route& route, const KTNav::Address& former, const char* name) {
    bool renamed = false;
    for (int index = 0; index < route.getWaypointCount(); ++index) {
        if (Destination::isSameAddress(route.getWaypoint(index).getAddress(), former)) {
            route.renameWaypoint(index, name);
            renamed = true;
        }
    }
    return renamed;
}

} // namespace

Destination* GuidanceLayer::findDestinationForWaypoint(const KTNav::Waypoint& waypoint) const {
    DestinationManager& destinations = *DestinationManager::get();
    if (Destination* stored = destinations.findDestination(waypoint.getAddress())) {
        return stored;
    }
    return destinations.findOrAddDestination(KTCore::makeRef<Destination>(waypoint.getAddress()));
}

KTNav::Route* GuidanceLayer::routeOfStops() const {
    return m_currentRoute ? m_currentRoute.get() : GuidanceManager::getRoute();
}

/// For a moment after a new route, the current maneuver is still the old route's and may count more stops.
Destination* GuidanceLayer::destinationOfStop(int index) const {
    const KTNav::Route* route = routeOfStops();
    return route ? findDestinationForWaypoint(route->getWaypoint(std::min(index, route->getWaypointCount() - 1)))
                 : nullptr;
}

Destination* GuidanceLayer::currentDestination() const {
    const KTNav::GuidanceInfo* info = GuidanceManager::getGuidanceInfo();
    const KTNav::Waypoint* waypoint = info ? info->getWaypoint() : nullptr;
    return waypoint ? findDestinationForWaypoint(*waypoint) : nullptr;
}

Destination* GuidanceLayer::nextDestination() const {
    return m_currentManeuver ? destinationOfStop(m_currentManeuver->getWaypointIndex() + 1) : nullptr;
}

Destination* GuidanceLayer::finalDestination() const {
    if (const KTNav::Route* route = routeOfStops()) {
        return findDestinationForWaypoint(route->getDestination());
    }
    // A trip that starts where it ends arrives with no route, at the place that it was asked for.
    const DestinationList& asked = m_lastGuidanceAttempt.destinations;
    return haveArrived() && !asked.isEmpty() ? asked.last().get() : nullptr;
}

Destination* GuidanceLayer::destinationForManeuver(const KTNav::Maneuver* maneuver) const {
    return maneuver ? destinationOfStop(maneuver->getWaypointIndex()) : nullptr;
}

/// Stepping through the maneuvers by hand passes no stop.
int GuidanceLayer::firstRemainingStop() const {
    return isGuidanceManual() ? 0 : m_currentManeuver->getWaypointIndex();
}

/// A stop keeps a copy of its place's address, by which it finds the place again; a place renamed after it joined the
/// route would otherwise be lost to its stops, which would then show and store the former name.
void GuidanceLayer::renameStops(const Destination& destination, const char* formerName) {
    StopRename rename{*destination.getAddress(), destination.getName()};
    rename.former.setName(formerName);
    // Renames kept for a calculation that has ended since would only wrong a place that took its former name back.
    if (!GuidanceManager::getRouteCalculator()->isCalculating()) {
        m_renamesDuringCalculation.clear();
    } else {
        m_renamesDuringCalculation.push_back(rename);
    }
    // After a restart, guidance resumes the stored route and finds its places by the names in it. From the arrival
    // on, that route is the last one.
    if (renameStopsOfTrip(rename) && isGuidanceActive() && !haveArrived()) {
        if (m_currentRoute) {
            saveAutoRoute();
        } else if (m_lastGuidanceAttempt.route) {
            // A resumed route that waits for a signal is stored with the journey it belongs to.
            RouteFiles::saveCurrent(*m_lastGuidanceAttempt.route, m_guidanceSessionId.c_str());
        }
    }
    renameStopsOfLastRoute(rename);
}

bool GuidanceLayer::renameStopsOfTrip(const StopRename& rename) {
    // The calculator's stops change only by removal and insertion; a calculation under way works on copies of them.
    KTNav::RouteCalculator& calculator = *GuidanceManager::getRouteCalculator();
    for (int index = 0; index < calculator.getWaypoints().getCount(); ++index) {
        if (Destination::isSameAddress(*calculator.getWaypoints()[index], rename.former)) {
            KTNav::Address renamed = *calculator.getWaypoints()[index];
            renamed.setName(rename.name);
            calculator.removeWaypoint(index);
            calculator.insertWaypoint(renamed, index);
        }
    }
    bool renamedInRoute = false;
    // Usually one route, or none; a later pass over the same one finds nothing left to rename. A resumed route that
    // waits for a signal is only in the attempt.
    for (KTNav::Route* route : {m_currentRoute.get(), GuidanceManager::getRoute(), m_lastGuidanceAttempt.route.get()}) {
        if (route && renameWaypoints(*route, rename.former, rename.name)) {
            renamedInRoute = true;
        }
    }
    return renamedInRoute;
}

/// Resuming the last route finds its places by the names in the file.
void GuidanceLayer::renameStopsOfLastRoute(const StopRename& rename) const {
    if (!hasLastRoute()) {
        return;
    }
    const std::optional<RouteFiles::Contents> last = RouteFiles::load(RouteFiles::kLast);
    if (last && renameWaypoints(*last->route, rename.former, rename.name)) {
        RouteFiles::saveLast(*last->route, last->sessionId);
    }
}

/// The engine gives the calculator the stops of each new route, so the former names would also come back with the
/// routes after it.
void GuidanceLayer::applyRenamesDuringCalculation() {
    for (const StopRename& rename : m_renamesDuringCalculation) {
        renameStopsOfTrip(rename);
    }
    if (!GuidanceManager::getRouteCalculator()->isCalculating()) {
        m_renamesDuringCalculation.clear();
    }
}

bool GuidanceLayer::routeHasRemainingStops() const {
    return m_currentRoute && m_currentManeuver && firstRemainingStop() + 1 < m_currentRoute->getWaypointCount();
}

DestinationList GuidanceLayer::copyRemainingDestinationsList() const {
    DestinationList stops;
    if (routeHasRemainingStops()) {
        for (int index = firstRemainingStop(); index + 1 < m_currentRoute->getWaypointCount(); ++index) {
            stops.add(destinationOfStop(index));
        }
    }
    return stops;
}

bool GuidanceLayer::addStopOver(Destination* destination) {
    // Without a new route, the calculator's stops would no longer be those of the running guidance.
    if (!destination || !verifyConnectionForRoute()) {
        return false;
    }
    KTNav::RouteCalculator& calculator = *GuidanceManager::getRouteCalculator();
    const KTNav::StopList& stops = calculator.getWaypoints();
    // The stop at which guidance pauses is still in the list.
    const int limit = app().getConfig()->getInt32("Guidance", "MaxRouteStops", kDefaultMaxRouteStops) +
                      (isGuidancePausedAtWaypoint() ? 1 : 0);
    if (stops.getCount() >= limit) {
        Utilities::showSimpleAlertWithMessageID("TooManyWaypointsAlert");
        return false;
    }
    if (!destination->isManaged()) {
        destination = DestinationManager::get()->findOrAddDestination(destination);
        DestinationManager::get()->saveState();
    }
    const auto isTooClose = [destination](const KTNav::Address* stop) {
        return stop->getPoint().compare(destination->getPoint(), kClosestStopsMetres);
    };
    if (std::any_of(stops.begin(), stops.end(), isTooClose)) {
        Utilities::showSimpleAlertWithMessageID("WaypointTooCloseAlert");
        return false;
    }
    calculator.addStopOver(*destination->getAddress());
    // The new route is no new journey, so the stop is counted here, for the lists of recent and frequent places.
    destination->markChosenForJourney();
    DestinationManager::get()->saveState();
    return true;
}

void GuidanceLayer::rerouteWithReducedDestList(const DestinationList& stopsToKeep) {
    KTNav::RouteCalculator& calculator = *GuidanceManager::getRouteCalculator();
    const KTNav::StopList& stops = calculator.getWaypoints();
    std::vector<int> droppedLastFirst;
    const int finalIndex = stops.getCount() - 1;
    for (int index = finalIndex - 1; index >= 0; --index) {
        const auto isThisStop = [&](const Destination::Ref& kept) { return *kept == *stops[index]; };
        if (std::none_of(stopsToKeep.begin(), stopsToKeep.end(), isThisStop)) {
            droppedLastFirst.push_back(index);
        }
    }
    if (droppedLastFirst.empty() || !verifyConnectionForRoute()) {
        return;
    }
    for (const int index : droppedLastFirst) {
        calculator.removeWaypoint(index);
    }
    regenerateRoute();
}

void GuidanceLayer::resumeGuidancePausedForWaypoint() {
    if (isGuidancePausedAtWaypoint()) {
        GuidanceManager::nextManeuver();
    }
}

void GuidanceLayer::editRoute() {
    flow().openEditRoute();
}
