#include "KTNav/location/LocationTracker.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/system/Time.h"
#include "KTNav/NavEvents.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/location/SnapManager.h"

namespace KTNav {

using KTCore::EventManager;
using KTCore::toParam;
using Type = Location::Type;

namespace {

constexpr float kDefaultSnapDistanceMetres = 100.0f;
constexpr float kSnapSearchMetres = 100.0f;
constexpr int kSnapRetryMs = 500;
/// Over less than this, the direction between two fixes is mostly noise.
constexpr double kHeadingBaselineMetres = 15.0;

void announceActiveFix(const Location& fix) {
    EventManager::broadcastEvent(EVENT_LOCATION_CHANGED, toParam(&fix), static_cast<long>(Type::None));
}

} // namespace

LocationTracker::LocationTracker(const KTCore::Config* config)
    : m_addressLookup(getFix(Type::Sensor)),
      m_snapDistanceMetres(config ? config->getFloat("RMD", "SnapDistance", kDefaultSnapDistanceMetres)
                                  : kDefaultSnapDistanceMetres) {
    m_events.on(EVENT_ADDRESS_CAPS_CHANGED, [this] { updateAddress(Type::Sensor); });
    m_events.on(EVENT_SNAP_CONTEXT_CHANGED, [this] { snapActiveLocation(); });
}

LocationTracker::~LocationTracker() {
    if (m_sensor) {
        m_sensor->shutdown();
    }
}

LocationTracker::Slot& LocationTracker::slot(Type type) {
    return m_slots.at(static_cast<size_t>(type == Type::None ? Type::Sensor : type));
}

void LocationTracker::addFix(const Location& fix) {
    const Type type = fix.getType();
    if (type == Type::Sensor && !m_jumpFilter.accept(fix)) {
        return;
    }
    Location& stored = getFix(type);
    const int previousTimestamp = stored.getTimestamp();
    stored = fix;
    shareActivePoint();
    if (type == Type::Sensor) {
        const int intervalMs =
            previousTimestamp > 0 ? KTCore::millisecondsBetween(previousTimestamp, fix.getTimestamp()) : 0;
        m_signal.addFix(stored.getAccuracyRatio(), intervalMs);
        updateAddress(type);
        updateHeading(stored);
    }
    if (type == m_activeType) {
        snapActiveLocation();
    }
    feedGuidance(stored);
    if (m_suppressCount == 0) {
        EventManager::broadcastEvent(EVENT_LOCATION_OF_TYPE_CHANGED, toParam(&stored), static_cast<long>(type));
        if (type == m_activeType) {
            announceActiveFix(stored);
        }
    }
}

void LocationTracker::shareActivePoint() {
    const std::lock_guard lock(m_sharedPointMutex);
    m_sharedPoint = getActiveFix().getPoint();
}

GeoPoint LocationTracker::copyActivePoint() const {
    const std::lock_guard lock(m_sharedPointMutex);
    return m_sharedPoint;
}

void LocationTracker::feedGuidance(const Location& fix) {
    const Type followed = isTypeEnabled(Type::Simulated) ? Type::Simulated : Type::Sensor;
    if (fix.getType() == followed && isTypeEnabled(followed)) {
        GuidanceManager::setLocation(&fix);
    }
}

void LocationTracker::updateAddress(Type type) {
    if (isTypeEnabled(type)) {
        m_addressLookup.updateAddress(getFix(type));
    }
}

/// A receiver that measures its course while moving leaves it out only while the car stands, where a heading worked
/// out from the wandering fixes has no bend to lag behind.
void LocationTracker::updateHeading(Location& fix) {
    // A receiver that never gives a course would otherwise never have a point to work a heading out from.
    if (!m_headingPoint.isValid() && fix.getAccuracy() >= Location::kAccuracyFair) {
        m_headingPoint = fix.getPoint();
    }
    if (fix.getHeading() < 0) {
        const bool hasMoved = fix.getAccuracy() >= Location::kAccuracyFair && m_headingPoint.isValid() &&
                              fix.getPoint().calcDistance(m_headingPoint) > kHeadingBaselineMetres;
        if (!hasMoved) {
            fix.setHeading(m_lastHeading);
            fix.setHeadingFromPositions(m_isLastHeadingFromPositions);
            return;
        }
        fix.setHeading(GeoMath::calcHeading(m_headingPoint, fix.getPoint()));
        fix.setHeadingFromPositions(!m_measuresCourse);
    } else if (fix.getSpeed() > 0) {
        m_measuresCourse = true;
    }
    m_headingPoint = fix.getPoint();
    m_lastHeading = fix.getHeading();
    m_isLastHeadingFromPositions = fix.isHeadingFromPositions();
}

void LocationTracker::snapActiveLocation() {
    if (m_activeType == Type::None) {
        return;
    }
    Slot& active = slot(m_activeType);
    const Location& fix = active.fix;
    SnapResult match;
    const float heading = fix.getSpeed() > 0 ? fix.getHeading() : kNoHeading;
    // Without a fix, the provider would fetch the streets around (0, 0).
    const int result = fix.isValid() ? SnapManager::snap(match, fix.getPoint(), heading, kSnapSearchMetres)
                                     : KTCore::ERROR_NO_GPS_SIGNAL;
    if (result == KTCore::ERROR_TILE_NOT_READY) {
        if (!m_snapRetryTimer.isRunning()) {
            m_snapRetryTimer.startOnce(kSnapRetryMs, [this] { snapActiveLocation(); });
        }
        // The street holds while its tiles come, but not once the car has left it behind: a fix that was not the
        // active one, or streets that are slow to come, would leave a road of minutes ago named as the one driven.
        if (fix.getStreet() && fix.getPoint().calcDistance(active.streetPoint) > m_snapDistanceMetres) {
            setStreet(active, nullptr, GeoPoint());
        }
        return;
    }
    const bool onStreet =
        result == KTCore::ERROR_NONE && match.street.hasName() && match.distance <= m_snapDistanceMetres;
    setStreet(active, onStreet ? &match.street : nullptr, match.point);
}

void LocationTracker::setStreet(Slot& active, const Street* street, const GeoPoint& streetPoint) {
    // Subscribers may still point at the previous street until they hear of the new one.
    const KTCore::ObjectRef<Street> previous = active.fix.getStreet();
    active.fix.setStreet(street ? KTCore::makeRef<Street>(*street) : nullptr);
    active.streetPoint = streetPoint;
    if (active.fix.getStreet() != previous) {
        EventManager::broadcastEvent(EVENT_STREET_CHANGED, toParam(active.fix.getStreet()));
    }
}

void LocationTracker::broadcastLocation() {
    const Location& fix = getActiveFix();
    if (m_suppressCount > 0 || !fix.isValid()) {
        return;
    }
    announceActiveFix(fix);
    if (const KTCore::ObjectRef<Address> address = fix.getAddress()) {
        EventManager::broadcastEvent(EVENT_LOCATION_ADDRESS_CHANGED, toParam(address));
    }
}

void LocationTracker::suppressEnd() {
    if (m_suppressCount > 0 && --m_suppressCount == 0) {
        broadcastLocation();
    }
}

void LocationTracker::enableType(Type type, bool enable) {
    if (type == Type::None || isTypeEnabled(type) == enable) {
        return;
    }
    if (enable) {
        switchOn(type);
    } else {
        switchOff(type);
    }
}

void LocationTracker::switchOn(Type type) {
    if (type == Type::Sensor && !enableSensor()) {
        return;
    }
    slot(type).enabled = true;
    m_activeType = findHighestEnabledType();
    shareActivePoint();
    if (getFix(type).isValid()) {
        updateAddress(type);
        if (type == m_activeType) {
            snapActiveLocation();
        }
    }
    EventManager::broadcastEvent(EVENT_LOCATION_TYPE_ENABLED, static_cast<long>(type));
    if (type == m_activeType) {
        broadcastLocation();
    }
}

void LocationTracker::switchOff(Type type) {
    slot(type).enabled = false;
    if (type == Type::Sensor) {
        disableSensor();
    }
    EventManager::broadcastEvent(EVENT_LOCATION_TYPE_DISABLED, static_cast<long>(type));
    if (type != m_activeType) {
        return;
    }
    m_activeType = findHighestEnabledType();
    shareActivePoint();
    if (m_activeType != Type::None) {
        updateAddress(m_activeType);
        snapActiveLocation();
        broadcastLocation();
    }
}

Type LocationTracker::findHighestEnabledType() {
    for (const Type type : {Type::Simulated, Type::Snapped, Type::Sensor}) {
        if (isTypeEnabled(type)) {
            return type;
        }
    }
    return Type::None;
}

bool LocationTracker::enableSensor() {
    std::unique_ptr<LocationContext> sensor = LocationContext::alloc();
    if (sensor->initialize() != KTCore::ERROR_NONE) {
        return false;
    }
    m_sensor = std::move(sensor);
    m_sensor->setDesiredAccuracy(m_desiredAccuracy);
    m_signal.start();
    m_measuresCourse = false;
    m_jumpFilter.reset();
    // The car may have been driven anywhere while the receiver was off: a heading from where it was then would be
    // no more than a guess.
    m_headingPoint = GeoPoint();
    return true;
}

void LocationTracker::disableSensor() {
    m_sensor->shutdown();
    m_sensor.reset();
    m_signal.stop();
}

int LocationTracker::setDesiredAccuracy(LocationContext::DesiredAccuracy accuracy) {
    m_desiredAccuracy = accuracy;
    return m_sensor ? m_sensor->setDesiredAccuracy(accuracy) : KTCore::ERROR_NONE;
}

} // namespace KTNav
