#include "KTNav/guidance/RouteCalculator.h"

#include "KTCore/Errors.h"
#include "KTCore/task/Task.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNetwork/NetworkManager.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace KTNav {

namespace {

using KTCore::ObjectRef;

constexpr int kTaskPriority = 200;
/// Two points this near are the same place.
constexpr int kSamePlaceMetres = 10;

int capabilityFor(Route::Type type) {
    switch (type) {
    case Route::Type::Shortest:
        return GuidanceContext::CapShortest;
    case Route::Type::Pedestrian:
        return GuidanceContext::CapPedestrian;
    case Route::Type::AvoidFreeways:
        return GuidanceContext::CapAvoidFreeways;
    case Route::Type::NoFreeways:
        return GuidanceContext::CapNoFreeways;
    default:
        return 0;
    }
}

bool leadsSomewhere(const Route& route) {
    if (route.getManeuverCount() == 0 || route.getGeometry().getPointCount() == 0) {
        return false;
    }
    const Maneuver* last = route.getManeuver(route.getManeuverCount() - 1);
    return route.getManeuver(0)->getPoint() != last->getPoint() &&
           !route.getFirstPoint().compare(route.getLastPoint(), kSamePlaceMetres);
}

bool needsMissingNetwork(const GuidanceContext& provider) {
    return !KTNetwork::NetworkManager::isConnected() && (provider.getCaps() & GuidanceContext::CapOffline) == 0;
}

/// One request, copied whole, so that it can be calculated on any thread.
class RouteRequest {
public:
    RouteRequest(GuidanceContext* provider, const RouteCalculator& source)
        : m_provider(provider), m_origin(source.getOrigin()), m_options(source.getOptions()) {
        for (const ObjectRef<Address>& stop : source.getWaypoints()) {
            m_stops.add(KTCore::makeRef<Address>(*stop));
        }
    }

    int calculate(ObjectRef<Route>& result) const {
        if (needsMissingNetwork(*m_provider)) {
            return KTCore::ERROR_NO_NETWORK;
        }
        std::vector<int> givenOrder(m_stops.getCount());
        std::iota(givenOrder.begin(), givenOrder.end(), 0);
        std::vector<int> order = givenOrder;

        Route* calculated = nullptr;
        const int error = m_provider->calculateRoute(m_origin, m_stops, m_options, order.data(), &calculated);
        const ObjectRef<Route> route = KTCore::adoptRef(calculated);
        if (error != KTCore::ERROR_NONE) {
            return error;
        }
        if (route.isNull() || !leadsSomewhere(*route) ||
            !std::is_permutation(order.begin(), order.end(), givenOrder.begin()) ||
            complete(*route, order) != KTCore::ERROR_NONE) {
            return KTCore::ERROR_NO_ROUTE;
        }
        result = route;
        return KTCore::ERROR_NONE;
    }

private:
    int complete(Route& route, const std::vector<int>& order) const {
        for (const int index : order) {
            route.addWaypoint(*m_stops[index]);
        }
        route.setOriginPoint(m_origin);
        route.setContextType(m_provider->getType());
        route.setOptions(m_options);
        return route.optimize();
    }

    ObjectRef<GuidanceContext> m_provider;
    GeoPoint m_origin;
    Route::Options m_options;
    StopList m_stops;
};

class RouteCalculatorTask : public KTCore::Task {
public:
    RouteCalculatorTask(RouteRequest request, const RouteCalculator::ResultDelegate& delegate)
        : m_request(std::move(request)), m_delegate(delegate) {}

    int execute() override { return m_request.calculate(m_route); }

    void deliver() {
        m_delegate(getError(), getError() == KTCore::ERROR_NONE ? m_route.get() : nullptr);
        m_route.null();
    }

private:
    RouteRequest m_request;
    RouteCalculator::ResultDelegate m_delegate;
    ObjectRef<Route> m_route;
};

} // namespace

RouteCalculator::RouteCalculator() = default;

RouteCalculator::~RouteCalculator() {
    removeProvider();
}

int RouteCalculator::setContext(Context::Type type) {
    if (type == getContext()) {
        return KTCore::ERROR_NONE;
    }
    removeProvider();
    if (type == Context::Type::None) {
        return KTCore::ERROR_NONE;
    }
    return setProvider(KTCore::adoptRef(GuidanceContext::alloc(type)));
}

int RouteCalculator::setProvider(GuidanceContext* provider) {
    removeProvider();
    if (!provider) {
        return KTCore::ERROR_NO_CONTEXT;
    }
    m_context = provider;
    const int result = provider->initialize(getConfig());
    if (result != KTCore::ERROR_NONE) {
        removeProvider();
    }
    return result;
}

void RouteCalculator::removeProvider() {
    cancel(true);
    if (!m_context.isNull()) {
        m_context->shutdown();
        m_context.null();
    }
}

Context::Type RouteCalculator::getContext() const {
    return m_context.isNull() ? Context::Type::None : m_context->getType();
}

bool RouteCalculator::acceptsWaypoint(const Address& address) const {
    return address.getPoint().isValid() &&
           std::none_of(m_waypoints.begin(), m_waypoints.end(), [&](const ObjectRef<Address>& stop) {
               return stop->getPoint().compare(address.getPoint(), kSamePlaceMetres);
           });
}

void RouteCalculator::addWaypoint(const Address& address) {
    insertWaypoint(address, m_waypoints.getCount());
}

void RouteCalculator::addWaypoint(const GeoPoint& point) {
    addWaypoint(Address(point));
}

void RouteCalculator::insertWaypoint(const Address& address, int index) {
    if (acceptsWaypoint(address)) {
        m_waypoints.insert(KTCore::makeRef<Address>(address), std::clamp(index, 0, m_waypoints.getCount()));
    }
}

void RouteCalculator::addStopOver(const Address& address) {
    insertWaypoint(address, m_waypoints.getCount() - 1);
}

void RouteCalculator::removeWaypoint(int index) {
    if (index >= 0 && index < m_waypoints.getCount()) {
        m_waypoints.removeAt(index);
    }
}

void RouteCalculator::clearWaypoints() {
    m_waypoints.clear();
}

Address* RouteCalculator::getDestination() const {
    return m_waypoints.isEmpty() ? nullptr : m_waypoints.last().get();
}

int RouteCalculator::validate() {
    if (m_context.isNull()) {
        return KTCore::ERROR_NO_CONTEXT;
    }
    if (m_waypoints.isEmpty()) {
        return KTCore::ERROR_NO_WAYPOINTS;
    }
    if (!m_origin.isValid()) {
        return KTCore::ERROR_INVALID_ORIGIN;
    }
    if (m_origin == getDestination()->getPoint()) {
        return KTCore::ERROR_NO_ROUTE;
    }
    if ((m_context->getCaps() & capabilityFor(m_options.m_type)) == 0) {
        m_options.m_type = Route::Type::Fastest;
    }
    return KTCore::ERROR_NONE;
}

int RouteCalculator::checkRequest() {
    return !m_context.isNull() && needsMissingNetwork(*m_context) ? KTCore::ERROR_NO_NETWORK : validate();
}

int RouteCalculator::calculateRoute(Route** route) {
    if (const int error = checkRequest()) {
        return error;
    }
    ObjectRef<Route> calculated;
    const int result = RouteRequest(m_context, *this).calculate(calculated);
    if (result == KTCore::ERROR_NONE) {
        *route = calculated.detach();
    }
    return result;
}

int RouteCalculator::calculateRoute(const ResultDelegate& delegate) {
    cancel(true);
    if (const int error = checkRequest()) {
        return error;
    }
    m_task.consume(new RouteCalculatorTask(RouteRequest(m_context, *this), delegate));
    m_task->setPriority(kTaskPriority);
    m_task->setDelegate({this, &RouteCalculator::onTaskComplete});
    getTaskQueue()->enqueueLast(m_task, false);
    return KTCore::ERROR_NONE;
}

void RouteCalculator::cancel(bool wait) {
    if (isCalculating()) {
        getTaskQueue()->cancel(KTCore::TaskFilter(this), wait);
    }
}

bool RouteCalculator::isCalculating() const {
    return !m_task.isNull();
}

void RouteCalculator::onTaskComplete(KTCore::TaskQueue*, KTCore::Task* task) {
    // The delegate goes last: it may start the next calculation, or destroy this calculator.
    const ObjectRef<RouteCalculatorTask> completed(static_cast<RouteCalculatorTask*>(task));
    if (m_task.get() == task) {
        m_task.null();
    }
    completed->deliver();
}

} // namespace KTNav
