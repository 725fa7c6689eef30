#include "KTNav/location/LocationManager.h"

#include <utility>

#include "KTCore/Errors.h"
#include "KTCore/system/MainThread.h"
#include "KTNav/location/LocationTracker.h"

namespace KTNav {

namespace {

/// Not a smart pointer: the tracker must not be torn down during exit, after the run loop.
LocationTracker* g_tracker = nullptr;

Location* noFix() {
    static Location none;
    return &none;
}

} // namespace

int LocationManager::initialize(KTCore::Config* config) {
    shutdown();
    g_tracker = new LocationTracker(config);
    return KTCore::ERROR_NONE;
}

void LocationManager::shutdown() {
    delete std::exchange(g_tracker, nullptr);
}

bool LocationManager::isInitialized() {
    return g_tracker != nullptr;
}

void LocationManager::setLocation(Location::Type type, const Location& fix) {
    if (!fix.isValid() || type == Location::Type::None) {
        return;
    }
    Location typedFix(fix);
    typedFix.setType(type);
    const auto addFix = [&typedFix] {
        if (g_tracker) {
            g_tracker->addFix(typedFix);
        }
    };
    KTCore::executeCallbackOnMainThread(addFix, true);
}

Location* LocationManager::getLocation(Location::Type type) {
    return g_tracker ? &g_tracker->getFix(type) : noFix();
}

const GeoPoint& LocationManager::getPoint(Location::Type type) {
    return getLocation(type)->getPoint();
}

Location* LocationManager::getActiveLocation() {
    return g_tracker ? &g_tracker->getActiveFix() : noFix();
}

const GeoPoint& LocationManager::getActivePoint() {
    return getActiveLocation()->getPoint();
}

GeoPoint LocationManager::copyActivePoint() {
    return g_tracker ? g_tracker->copyActivePoint() : GeoPoint();
}

void LocationManager::enableType(Location::Type type, bool enable) {
    if (g_tracker) {
        g_tracker->enableType(type, enable);
    }
}

bool LocationManager::isTypeEnabled(Location::Type type) {
    return g_tracker && g_tracker->isTypeEnabled(type);
}

int LocationManager::setDesiredAccuracy(LocationContext::DesiredAccuracy accuracy) {
    return g_tracker ? g_tracker->setDesiredAccuracy(accuracy) : KTCore::ERROR_NOT_RUNNING;
}

LocationContext::DesiredAccuracy LocationManager::getDesiredAccuracy() {
    return g_tracker ? g_tracker->getDesiredAccuracy() : LocationContext::DesiredAccuracy::Best;
}

int LocationManager::getSignalStrength() {
    return g_tracker ? g_tracker->getSignal().getBars() : 0;
}

float LocationManager::getSignalStrengthRatio() {
    return g_tracker ? g_tracker->getSignal().getRatio() : 0.0f;
}

int LocationManager::getSignalStrength(float ratio) {
    return SignalMeter::barsForRatio(ratio);
}

void LocationManager::suppressBegin() {
    if (g_tracker) {
        g_tracker->suppressBegin();
    }
}

void LocationManager::suppressEnd() {
    if (g_tracker) {
        g_tracker->suppressEnd();
    }
}

} // namespace KTNav
