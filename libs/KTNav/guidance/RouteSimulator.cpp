#include "KTNav/guidance/RouteSimulator.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/guidance/RouteTracker.h"
#include "KTNav/location/LocationManager.h"

#include <algorithm>
#include <cmath>

namespace KTNav {

namespace {

using KTCore::EventManager;
using KTCore::ObjectRef;

/// A tick is one simulated second at the time scale 1.
constexpr int kTickMs = 1000;
constexpr float kLongestStepSeconds = 1;
constexpr double kMphPerMetrePerSecond = 2.2365;
constexpr double kMphStep = 5;
constexpr double kStepsPerMph = 1 / kMphStep;

/// Imperial speeds are raised to a round number, as on a speed limit sign.
double cruisingSpeed(const Maneuver& maneuver) {
    const double speed = maneuver.getAverageSpeed();
    if (getUnitSystem() != GeoMath::UnitSystem::Imperial) {
        return speed;
    }
    return std::ceil(speed * kMphPerMetrePerSecond * kStepsPerMph) * kMphStep / kMphPerMetrePerSecond;
}

bool hasRoad(const Route* route) {
    return route && route->getSegmentCount() > kRouteStart.segment;
}

void report(const GeoPoint& point, float heading, double speed) {
    Location fix;
    fix.setPoint(point);
    fix.setHeading(heading);
    fix.setSpeed(static_cast<float>(speed));
    LocationManager::setLocation(Location::Type::Simulated, fix);
}

class SimulatedVehicle : public KTCore::Object {
public:
    void setRoute(Route* route) {
        m_route = route;
        rewind();
        report(route->getFirstPoint(), route->getHeading(kRouteStart), 0);
    }

    void start() {
        if (!m_timer.isRunning()) {
            rewind();
            m_timer.start(kTickMs, [this] { onTimer(); });
        }
    }

    void stop() {
        m_maneuver.null();
        m_timer.stop();
    }

    void setTimeScale(float scale) {
        m_timeScale = std::clamp(scale, RouteSimulator::kMinTimeScale, RouteSimulator::kMaxTimeScale);
    }

private:
    void rewind() {
        m_maneuver.null();
        m_speed = 0;
        m_position = kRouteStart;
    }

    void onTimer() {
        // A fix may make the application shut the simulator down, which also stops the timer.
        const ObjectRef<SimulatedVehicle> self(this);
        LocationManager::suppressBegin();
        float seconds = m_timeScale;
        bool isOnSameManeuver = true;
        do {
            isOnSameManeuver = advance(std::min(seconds, kLongestStepSeconds));
            seconds -= kLongestStepSeconds;
        } while (isOnSameManeuver && seconds > 0 && m_timer.isRunning() && !GuidanceManager::isVoicePlaying());
        LocationManager::suppressEnd();
    }

    /// Whether the step ends on the maneuver it started on. A hurried tick ends with the step that goes round a
    /// corner, so that the screens show the vehicle on each road it takes, the last one too before it arrives.
    bool advance(float seconds) {
        Maneuver* maneuver = m_route->getSegmentManeuver(m_position.segment);
        if (maneuver != m_maneuver.get()) {
            m_maneuver = maneuver;
            m_speed = cruisingSpeed(*maneuver);
        }
        m_position = m_route->getRelativePosition(m_position, m_speed * seconds);
        if (m_position.segment >= m_route->getSegmentCount() - 1 && m_position.fraction >= 1) {
            finish();
            return false;
        }
        report(m_route->getPoint(m_position), m_route->getHeading(m_position), m_speed);
        return m_route->getSegmentManeuver(m_position.segment) == m_maneuver.get();
    }

    void finish() {
        const RouteGeometry& geometry = m_route->getGeometry();
        const GeoPoint end = geometry.getLastPoint();
        report(end, GeoMath::calcHeading(geometry[geometry.getPointCount() - 2], end), 0);
        stop();
        EventManager::broadcastEvent(EVENT_SIMULATION_FINISHED);
    }

    ObjectRef<Route> m_route;
    KTCore::ScopedTimer m_timer;
    Route::Position m_position;
    float m_timeScale = 1;
    /// Metres per second, taken from m_maneuver.
    double m_speed = 0;
    ObjectRef<Maneuver> m_maneuver;
};

SimulatedVehicle* g_vehicle = nullptr;

} // namespace

int RouteSimulator::initialize(Route* route) {
    if (g_vehicle || !hasRoad(route)) {
        return kRefused;
    }
    g_vehicle = new SimulatedVehicle;
    EventManager::broadcastEvent(EVENT_SIMULATION_BEGIN);
    setRoute(route);
    LocationManager::enableType(Location::Type::Simulated, isRunning());
    return KTCore::ERROR_NONE;
}

void RouteSimulator::shutdown() {
    if (!g_vehicle) {
        return;
    }
    stop();
    std::exchange(g_vehicle, nullptr)->release();
    LocationManager::enableType(Location::Type::Simulated, false);
    EventManager::broadcastEvent(EVENT_SIMULATION_END);
}

bool RouteSimulator::isRunning() {
    return g_vehicle != nullptr;
}

void RouteSimulator::setRoute(Route* route) {
    if (g_vehicle && hasRoad(route)) {
        g_vehicle->setRoute(route);
    }
}

int RouteSimulator::start() {
    if (!g_vehicle) {
        return kRefused;
    }
    g_vehicle->start();
    return KTCore::ERROR_NONE;
}

int RouteSimulator::stop() {
    if (g_vehicle) {
        g_vehicle->stop();
    }
    return KTCore::ERROR_NONE;
}

void RouteSimulator::setTimeScale(float scale) {
    if (g_vehicle) {
        g_vehicle->setTimeScale(scale);
    }
}

} // namespace KTNav
