#include "KTNav/route/Route.h"

#include "KTCore/Errors.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/route/RouteOptimizer.h"

namespace KTNav {

namespace {

/// By Route::Type.
constexpr const char* kTypeNames[] = {"fastest", "shortest", "pedestrian", "avoidfreeways", "nofreeways"};

RouteOptimizer::CompoundRules compoundRules() {
    return {GuidanceManager::getMetric(GuidanceManager::Metric::CompoundDistance),
            GuidanceManager::getMetric(GuidanceManager::Metric::CompoundDistanceHighway),
            (GuidanceManager::getFlags() & GuidanceManager::FlagRemoveCompoundContinues) != 0};
}

void addCopy(Route& route, const Maneuver& original, Maneuver::Type type) {
    const auto copy = KTCore::makeRef<Maneuver>(original);
    copy->setType(type);
    route.addManeuver(copy);
}

} // namespace

Route::~Route() {
    for (const auto& maneuver : m_maneuvers) {
        if (maneuver->m_route == this) {
            maneuver->m_route = nullptr;
        }
    }
}

void Route::addPoint(const GeoPoint& point) {
    if (m_geometry.getPointCount() == 0) {
        m_geometry.addPoint(point);
    } else if (point == getLastPoint()) {
        return;
    }
    m_bounds.add(point);
    m_geometry.addPoint(point);
    m_segmentCount = m_geometry.getPointCount() - 1;
}

void Route::addManeuver(Maneuver* maneuver) {
    maneuver->m_route = this;
    m_maneuvers.add(maneuver);
}

void Route::addWaypoint(const Address& address) {
    m_waypoints.add(Waypoint(address));
}

void Route::add_speed_limit(int firstSegment, int milesPerHour, int kilometresPerHour) {
    m_speedLimits.push_back({firstSegment, milesPerHour, kilometresPerHour});
}

int Route::optimize() {
    const RouteOptimizer::CompoundRules rules = compoundRules();
    return RouteOptimizer(*this).optimize(&rules);
}

Route* Route::createSubRoute(const Route* route, int first, int last) {
    if (last == kLastManeuver) {
        last = route->getManeuverCount() - 1;
    }
    if (first < 0 || first >= last || last >= route->getManeuverCount()) {
        return nullptr;
    }
    const Maneuver& start = *route->getManeuver(first);
    const Maneuver& firstTurn = *route->getManeuver(first + 1);
    const Maneuver& end = *route->getManeuver(last);

    auto part = KTCore::makeRef<Route>();
    part->m_origin = start.getPoint();
    part->m_options = route->m_options;
    part->m_contextType = route->m_contextType;
    part->m_uuid = route->m_uuid;
    if (last == route->getManeuverCount() - 1) {
        part->m_metresShortOfDestination = route->m_metresShortOfDestination;
    }
    const int lastPoint = end.getRouteSegment() + end.getRouteSegmentCount();
    for (int point = firstTurn.getRouteSegment(); point <= lastPoint; ++point) {
        part->addPoint(route->m_geometry[point]);
    }
    addCopy(*part, start, Maneuver::Type::Depart);
    for (int index = first + 1; index < last; ++index) {
        addCopy(*part, *route->getManeuver(index), route->getManeuver(index)->getType());
    }
    addCopy(*part, end, Maneuver::Type::Destination);
    for (int stop = firstTurn.getWaypointIndex(); stop <= end.getWaypointIndex(); ++stop) {
        part->addWaypoint(route->getWaypoint(stop).getAddress());
    }
    if (RouteOptimizer(*part).optimize(nullptr) != KTCore::ERROR_NONE) {
        return nullptr;
    }
    return part.detach();
}

Maneuver* Route::getNextManeuver(const Maneuver* maneuver) const {
    if (maneuver->isDestination()) {
        return nullptr;
    }
    const Maneuver* owner = maneuver->isImmediateCompound() ? nullptr : getSegmentManeuver(maneuver->getRouteSegment());
    return (owner ? owner : maneuver)->getNext();
}

Maneuver* Route::getSegmentManeuver(int segment) const {
    return hasSegment(segment) ? getManeuver(m_segments[segment].maneuverIndex) : nullptr;
}

const Route::SpeedLimit* Route::findSpeedLimit(int segment) const {
    const int run = hasSegment(segment) ? m_segments[segment].speedLimitIndex : -1;
    return run < 0 ? nullptr : &m_speedLimits[run];
}

int Route::segment_speed_limit(int segment) const {
    const SpeedLimit* limit = findSpeedLimit(segment);
    return limit ? limit->milesPerHour : 0;
}

int Route::segment_speed_limit_kph(int segment) const {
    const SpeedLimit* limit = findSpeedLimit(segment);
    return limit ? limit->kilometresPerHour : 0;
}

const char* Route::typeToString(Type type) {
    const auto index = static_cast<size_t>(type);
    return kTypeNames[index < std::size(kTypeNames) ? index : 0];
}

Route::Type Route::stringToType(const char* text) {
    for (size_t index = 0; index < std::size(kTypeNames); ++index) {
        if (KTCore::String::icmp(text, kTypeNames[index]) == 0) {
            return static_cast<Type>(index);
        }
    }
    return Type::Fastest;
}

} // namespace KTNav
