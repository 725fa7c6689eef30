#include "app/core/MapPrecacheManager.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/Factories.h"
#include "KTNav/NavEvents.h"
#include "KTNav/tiles/TiledMapPrecacher.h"
#include "KTNav/tiles/TiledMapView.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/MapModeDefinitions.h"
#include "app/core/PrecacheFile.h"
#include "app/core/Utilities.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>
#include <cmath>

namespace {

using KTCore::EventManager;
using KTNav::MapStyle;
using Provider = KTNav::Context::Type;

constexpr int kLevelComplete = KTNav::TiledMapPrecacher::kComplete;
/// The perspective map is only ever seen from close by.
constexpr int kPerspectiveLevelsBelowTop = 3;
/// The rest of the bar counts levels, so that it also moves while the first, small ones load.
constexpr float kShareOfTiles = 0.8f;

std::unique_ptr<MapPrecacheManager> instance;

const MapModeDefinition* preferredMode(Provider provider) {
    return MapModeDefinition::find(PrefsManager::get(provider == Provider::Bing ? PrefIntegerName::BingMapStyleNav
                                                                                : PrefIntegerName::DecartaMapStyle));
}

/// The side of a square that holds the map at any heading.
int viewSizePixels(const MapModeDefinition* mode) {
    struct Sizes {
        int tablet;
        int phone;
    };
    constexpr Sizes kFlat{1056, 483};
    constexpr Sizes kPerspective{1792, 1280};
    const Sizes sizes = mode && mode->style == MapStyle::Perspective ? kPerspective : kFlat;
    return flow().isTablet() ? sizes.tablet : sizes.phone;
}

/// Without its own labels, a perspective mode shows the road tiles.
MapStyle tileStyle(const MapModeDefinition* mode) {
    return !mode || (mode->style == MapStyle::Perspective && !mode->uses3DLabels) ? MapStyle::Road : mode->style;
}

} // namespace

MapPrecacheDelegate::~MapPrecacheDelegate() {
    if (instance && instance->precacheDelegate() == this) {
        instance->setPrecacheDelegate(nullptr);
    }
}

void MapPrecacheManager::initialize() {
    instance.reset(new MapPrecacheManager);
}

MapPrecacheManager& MapPrecacheManager::sharedInstance() {
    if (!instance) {
        initialize();
    }
    return *instance;
}

void MapPrecacheManager::shutdown() {
    instance.reset();
}

MapPrecacheManager::MapPrecacheManager() {
    m_events.on(KTNav::EVENT_GUIDANCE_STATE_CHANGED, [this](long state, long) {
        if (static_cast<KTNav::GuidanceManager::State>(state) != KTNav::GuidanceManager::State::Idle) {
            suspend();
        }
    });
    m_events.on(EVENT_APP_BACKGROUND, [this](long inBackground, long) { inBackground ? suspend() : considerResume(); });
    m_events.on(EVENT_GPS_DENIED_ALERT_DONE, [this] { considerResume(); });
}

MapPrecacheManager::~MapPrecacheManager() {
    m_calculator.cancel(true);
}

void MapPrecacheManager::startPrecacheFromDestination(Destination* start, Destination* destination) {
    if (start) {
        m_startDestination = start;
        startPrecacheFrom(start->getPoint(), destination, kAutomaticZoom, kAutomaticZoom);
    }
}

void MapPrecacheManager::startPrecacheFrom(const KTNav::GeoPoint& start, Destination* destination) {
    // The point may be the start destination's own.
    const KTNav::GeoPoint point = start;
    m_startDestination.null();
    startPrecacheFrom(point, destination, kAutomaticZoom, kAutomaticZoom);
}

void MapPrecacheManager::startPrecacheFrom(KTNav::GeoPoint start, Destination::Ref destination, int minZoom,
                                           int maxZoom) {
    cancel();
    if (!destination) {
        return;
    }
    m_start = start;
    m_dest = destination;
    m_minZoom = minZoom;
    m_maxZoom = maxZoom;
    m_lastError = PrecacheError::None;
    m_completion = 0;
    m_route.null();

    const Provider provider = PrefsManager::get(PrefBooleanName::RouteManual) ? Provider::Bing : Provider::DDS;
    createView(provider);
    chooseZoomRange();
    const int refusal = requestRoute(provider);
    report(PrecacheState::Starting, PrecacheActivity::Starting);
    onPrecacheProgress(0);
    if (refusal != KTCore::ERROR_NONE) {
        routeCalculatorResult(refusal, nullptr);
    }
}

void MapPrecacheManager::createView(Provider provider) {
    const MapModeDefinition* mode = preferredMode(provider);
    MapStyle style = tileStyle(mode);
    if (provider == Provider::Bing && style != MapStyle::Road) {
        style = MapStyle::Road;
        if (!m_resuming) {
            Utilities::showSimpleAlertWithMessageID("PreloadMaps_RoadOnly");
        }
    }
    m_view.consume(KTNav::TiledMapView_alloc(provider, style));
    m_view->initialize(false);
    const int sidePixels = m_maxZoom == kAutomaticZoom ? viewSizePixels(mode) : 0;
    m_view->setSize(sidePixels, sidePixels);
}

void MapPrecacheManager::chooseZoomRange() {
    if (m_maxZoom == kAutomaticZoom) {
        m_maxZoom = m_view->getZoomMax();
        const bool isPerspective = m_view->getStyle() == MapStyle::Perspective;
        m_minZoom = isPerspective ? m_maxZoom - kPerspectiveLevelsBelowTop : m_view->getZoomMin();
    }
    // A given range may come from a file, or have been chosen for another provider.
    m_maxZoom = std::clamp(m_maxZoom, m_view->getZoomMin(), m_view->getZoomMax());
    m_minZoom = std::clamp(m_minZoom, m_view->getZoomMin(), m_maxZoom);
    m_currentZoom = m_minZoom;
}

int MapPrecacheManager::requestRoute(Provider provider) {
    GuidanceAttempt attempt;
    attempt.manual = PrefsManager::get(PrefBooleanName::RouteManual);
    attempt.pedestrian = PrefsManager::get(PrefBooleanName::RoutePedestrian);
    m_calculator.clearWaypoints();
    m_calculator.setContext(provider);
    m_calculator.setOptions(KTUI::send(app().guidanceLayer(), &GuidanceLayer::routeOptionsForGuidanceAttept, attempt));
    m_calculator.setOrigin(m_start);
    m_calculator.addWaypoint(m_dest->getPoint());
    return m_calculator.calculateRoute({this, &MapPrecacheManager::routeCalculatorResult});
}

void MapPrecacheManager::routeCalculatorResult(int result, KTNav::Route* route) {
    // A cancelled calculation may report after the next one has begun.
    if (m_state != PrecacheState::Starting || result == KTCore::ERROR_CANCELLED) {
        return;
    }
    if (result != KTCore::ERROR_NONE) {
        m_lastError = PrecacheError::Route;
        KTUI::send(m_delegate, &MapPrecacheDelegate::onPrecacheError, m_lastError);
        cancel();
        return;
    }
    m_route = route;
    m_precacher = std::make_unique<KTNav::TiledMapPrecacher>(m_view, route, m_currentZoom);
    m_precacher->progressDelegate = {this, &MapPrecacheManager::onPrecacheProgress};
    report(PrecacheState::Running, PrecacheActivity::Running);
    onPrecacheProgress(0);
    skipEmptyLevels();
}

float MapPrecacheManager::completionAt(int minZoom, int maxZoom, int zoom, int percentOfLevel) {
    const float shareOfLevel = static_cast<float>(percentOfLevel) / kLevelComplete;
    const auto levelsDone = static_cast<float>(zoom - minZoom);
    const auto levelCount = static_cast<float>(maxZoom - minZoom + 1);
    const float shareOfTiles = (std::exp2(levelsDone) * (shareOfLevel + 1) - 1) / (std::exp2(levelCount) - 1);
    return kShareOfTiles * shareOfTiles + (1 - kShareOfTiles) * (levelsDone + shareOfLevel) / levelCount;
}

void MapPrecacheManager::onPrecacheProgress(int percent) {
    const bool isFinished = percent == kLevelComplete && m_currentZoom == m_maxZoom;
    m_completion = isFinished ? 1 : completionAt(m_minZoom, m_maxZoom, m_currentZoom, percent);
    if (percent == kLevelComplete && !isFinished) {
        m_precacher->setZoom(++m_currentZoom);
    }
    KTUI::send(m_delegate, &MapPrecacheDelegate::onPrecacheProgress, m_completion);
    if (isFinished && m_state == PrecacheState::Running) {
        finish();
    }
}

/// A pre-cacher with nothing to fetch never reports.
void MapPrecacheManager::skipEmptyLevels() {
    while (m_precacher && m_precacher->isDone()) {
        onPrecacheProgress(kLevelComplete);
    }
}

void MapPrecacheManager::finish() {
    // A pre-cacher may be deleted from inside its report, which is the last thing that it does.
    m_precacher.reset();
    m_view.null();
    m_route.null();
    report(PrecacheState::Idle, PrecacheActivity::Finished);
    EventManager::broadcastEvent(EVENT_PRECACHE_COMPLETE);
}

void MapPrecacheManager::report(PrecacheState state, PrecacheActivity activity) {
    m_state = state;
    m_lastActivity = activity;
    KTUI::send(m_delegate, &MapPrecacheDelegate::onPrecacheActivity, activity);
}

void MapPrecacheManager::stopWork() {
    m_precacher.reset();
    m_calculator.cancel(false);
}

void MapPrecacheManager::cancel() {
    if (m_state != PrecacheState::Idle) {
        stopWork();
        m_route.null();
        report(PrecacheState::Idle, PrecacheActivity::Aborted);
    }
}

void MapPrecacheManager::suspend() {
    if (m_state == PrecacheState::Starting || m_state == PrecacheState::Running) {
        stopWork();
        report(PrecacheState::Suspended, PrecacheActivity::Aborted);
    }
}

void MapPrecacheManager::considerResume() {
    EventManager::broadcastEvent(EVENT_PRECACHE_RESUME_OFFER, m_state == PrecacheState::Suspended && m_dest);
}

void MapPrecacheManager::resume() {
    m_resuming = true;
    if (m_route && m_dest && m_route->getFirstPoint() == m_start && m_route->getLastPoint() == m_dest->getPoint()) {
        m_state = PrecacheState::Starting;
        routeCalculatorResult(KTCore::ERROR_NONE, m_route);
    } else {
        startPrecacheFrom(m_start, m_dest, m_minZoom, m_maxZoom);
    }
    m_resuming = false;
}

int MapPrecacheManager::save() const {
    if (!m_dest) {
        PrecacheFile::remove();
        return KTCore::ERROR_NONE;
    }
    return PrecacheFile{m_state,   m_lastActivity, m_lastError,  m_start, m_dest->getPoint(),
                        m_maxZoom, m_minZoom,      m_currentZoom}
        .write();
}

int MapPrecacheManager::load() {
    PrecacheFile stored;
    const int result = stored.read();
    if (result == KTCore::ERROR_FILE_ACCESS) {
        return KTCore::ERROR_NONE;
    }
    if (result != KTCore::ERROR_NONE) {
        m_dest.null();
        return result;
    }
    m_dest = DestinationManager::get()->findDestination(stored.destination);
    m_startDestination = DestinationManager::get()->findDestination(stored.start);
    m_start = stored.start;
    // Whatever was under way when the file was written, nothing is now.
    m_state = m_dest && stored.state != PrecacheState::Idle ? PrecacheState::Suspended : PrecacheState::Idle;
    m_lastActivity = stored.activity;
    m_lastError = stored.error;
    m_minZoom = stored.minZoom;
    m_maxZoom = stored.maxZoom;
    m_currentZoom = stored.currentZoom;
    return KTCore::ERROR_NONE;
}
