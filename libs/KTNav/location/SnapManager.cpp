#include "KTNav/location/SnapManager.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"

namespace KTNav {

using namespace KTCore;

namespace {

bool g_initialized = false;
ObjectRef<SnapContext> g_provider;

int installProvider(Context::Type type) {
    const auto provider = adoptRef(SnapContext::alloc(type));
    if (!provider) {
        return ERROR_NO_CONTEXT;
    }
    const int result = provider->initialize(getConfig());
    if (result == ERROR_NONE) {
        g_provider = provider;
    }
    return result;
}

} // namespace

int SnapManager::initialize(Config*) {
    g_initialized = true;
    return ERROR_NONE;
}

void SnapManager::shutdown() {
    if (g_initialized) {
        setContext(Context::Type::None);
        g_initialized = false;
    }
}

int SnapManager::setContext(Context::Type type) {
    if (!g_initialized) {
        return ERROR_NO_CONTEXT;
    }
    if (g_provider) {
        if (g_provider->getType() == type) {
            return ERROR_NONE;
        }
        g_provider->shutdown();
        g_provider.null();
    }
    const int result = type == Context::Type::None ? ERROR_NONE : installProvider(type);
    EventManager::broadcastEvent(EVENT_SNAP_CONTEXT_CHANGED,
                                 static_cast<long>(g_provider ? type : Context::Type::None));
    return result;
}

int SnapManager::snap(SnapResult& result, const GeoPoint& point, float headingDegrees, float maxDistanceMetres) {
    if (!g_provider) {
        return ERROR_NO_CONTEXT;
    }
    const int error = g_provider->snap(result, point, headingDegrees, maxDistanceMetres);
    if (error == ERROR_NONE) {
        result.distance = result.point.calcDistance(point);
    }
    return error;
}

} // namespace KTNav
