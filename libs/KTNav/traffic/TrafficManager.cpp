#include "KTNav/traffic/TrafficManager.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/system/Platform.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/location/Location.h"
#include "KTNav/tiles/TaskMatch.h"
#include "KTNav/traffic/TrafficConfig.h"

#include <memory>
#include <utility>

namespace KTNav {
namespace {

constexpr int kTaskPriority = 94;
constexpr int kDefaultCollectionRateSeconds = 10;

std::unique_ptr<TrafficManager> g_manager;

} // namespace

int TrafficManager::initialize(KTCore::Config* config) {
    if (!g_manager) {
        g_manager = std::make_unique<TrafficManager>();
        g_manager->renewSessionId();
        KTCore::EventManager::subscribeEvent(g_manager.get(), EVENT_LOCATION_CHANGED);
        KTCore::EventManager::subscribeEvent(g_manager.get(), EVENT_ROUTE_CHANGED);
    }
    return setConfig(config);
}

void TrafficManager::shutdown() {
    setContext(Context::Type::None);
    g_manager.reset();
}

int TrafficManager::setConfig(KTCore::Config* config) {
    if (!g_manager) {
        return KTCore::ERROR_NO_CONTEXT;
    }
    g_manager->m_uploadIntervalMs = timerIntervalMs(trafficUpdateSeconds(*config));
    g_manager->m_collectionRateSeconds =
        config->getInt32(TrafficConfigGroup, "ProbeCollectionRate", kDefaultCollectionRateSeconds);
    return KTCore::ERROR_NONE;
}

int TrafficManager::setContext(Context::Type type) {
    return g_manager ? g_manager->switchProvider(type) : KTCore::ERROR_NO_CONTEXT;
}

int TrafficManager::switchProvider(Context::Type type) {
    if (m_provider) {
        getTaskQueue()->cancel(KTCore::TaskFilter(this), true);
        if (m_provider->getType() == type) {
            return KTCore::ERROR_NONE;
        }
        m_provider->shutdown();
        m_provider.null();
    }
    if (!m_overrideSessionId.isEmpty()) {
        m_sessionId = m_overrideSessionId;
    }
    const int result = type == Context::Type::None ? KTCore::ERROR_NONE : startProvider(type);
    KTCore::EventManager::broadcastEvent(EVENT_TRAFFIC_CONTEXT_CHANGED,
                                         static_cast<long>(m_provider ? type : Context::Type::None));
    return result;
}

int TrafficManager::startProvider(Context::Type type) {
    const auto provider = KTCore::adoptRef(TrafficContext::alloc(type));
    const int result = provider ? provider->initialize(getConfig()) : KTCore::ERROR_NO_CONTEXT;
    if (result == KTCore::ERROR_NONE) {
        m_provider = provider;
    }
    return result;
}

void TrafficManager::enableProbeData(bool enabled) {
    if (!g_manager) {
        return;
    }
    g_manager->m_collectsProbes = enabled;
    if (!enabled) {
        g_manager->m_probes.clear();
        g_manager->m_uploadTimer.stop();
    }
}

void TrafficManager::setOverrideSessionID(const KTCore::String& sessionId) {
    if (g_manager) {
        g_manager->m_overrideSessionId = sessionId;
    }
}

void TrafficManager::renewSessionId() {
    m_sessionId = m_overrideSessionId.isEmpty() ? KTCore::createUUID() : m_overrideSessionId;
}

void TrafficManager::onEvent(int id, long first, long) {
    if (id == EVENT_ROUTE_CHANGED) {
        renewSessionId();
    } else if (const Location* fix = KTCore::fromParam<Location>(first); id == EVENT_LOCATION_CHANGED && fix) {
        sample(*fix);
    }
}

void TrafficManager::sample(const Location& fix) {
    if (!m_collectsProbes || fix.isSimulated() || !fix.isValid()) {
        return;
    }
    const KTCore::DateTime now = KTCore::DateTime::getCurrent();
    if (m_lastSampleTime && now.getAbsoluteTime() - m_lastSampleTime->getAbsoluteTime() < m_collectionRateSeconds) {
        return;
    }
    m_lastSampleTime = now;
    m_probes.add(
        {fix.getPoint(), fix.getHeading(), fix.getSpeed(), static_cast<float>(fix.getHorizontalAccuracy()), now});
    startUploadTimer();
}

void TrafficManager::startUploadTimer() {
    if (!m_probes.isEmpty() && !m_uploadTimer.isRunning()) {
        m_uploadTimer.start(m_uploadIntervalMs, [this] { transmit(); });
    }
}

void TrafficManager::transmit() {
    if (m_isUploading || !m_provider || m_probes.isEmpty()) {
        return;
    }
    const KTCore::ObjectRef<TrafficTask> task = takeProbesIntoTask();
    task->setDelegate({this, &TrafficManager::onTrafficTaskComplete});
    m_isUploading = true;
    getTaskQueue()->enqueueLast(task);
}

KTCore::ObjectRef<TrafficTask> TrafficManager::takeProbesIntoTask() {
    auto task = KTCore::makeRef<TrafficTask>();
    task->setPriority(kTaskPriority);
    task->provider = m_provider;
    task->sessionId = m_sessionId;
    task->probes = std::exchange(m_probes, {});
    m_uploadTimer.stop();
    return task;
}

void TrafficManager::onTrafficTaskComplete(KTCore::TaskQueue*, KTCore::Task*) {
    m_isUploading = false;
    startUploadTimer();
}

int TrafficManager::findIncidents(const GeoPoint& center, double radiusMetres,
                                  const TrafficIncidentsDelegate& delegate) {
    if (!g_manager || !g_manager->m_provider) {
        return KTCore::ERROR_NO_CONTEXT;
    }
    const KTCore::ObjectRef<TrafficTask> task = g_manager->takeProbesIntoTask();
    task->center = center;
    task->radiusMetres = KTCore::truncateToInt32(radiusMetres);
    task->guidedRoute = GuidanceManager::getRoute();
    task->incidentsDelegate = delegate;
    task->setDelegate({g_manager.get(), &TrafficManager::onFindIncidentsTaskComplete});
    return getTaskQueue()->enqueueLast(task);
}

void TrafficManager::onFindIncidentsTaskComplete(KTCore::TaskQueue*, KTCore::Task* task) {
    auto& search = static_cast<TrafficTask&>(*task);
    search.incidentsDelegate(search.getError(), &search.incidents);
}

void TrafficManager::cancel(const TrafficIncidentsDelegate& delegate, bool wait) {
    if (g_manager && delegate) {
        const auto isForDelegate = [&](const TrafficTask& task) { return task.incidentsDelegate == delegate; };
        getTaskQueue()->cancel(TaskMatch<TrafficTask>(g_manager.get(), isForDelegate), wait);
    }
}

} // namespace KTNav
