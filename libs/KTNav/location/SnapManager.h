#pragma once

#include "KTNav/location/SnapContext.h"

namespace KTNav {

/// Holds the current snapping provider and forwards requests to it. Main thread only.
class SnapManager {
public:
    SnapManager() = delete;

    /// Starts without a provider. Returns 0.
    static int initialize(KTCore::Config* config);
    static void shutdown();

    /// Changes the provider and announces EVENT_SNAP_CONTEXT_CHANGED; Type::None removes it. Returns 0,
    /// ERROR_NO_CONTEXT or the provider's own error. After a failure there is no provider.
    static int setContext(Context::Type type);

    /// As SnapContext::snap(); ERROR_NO_CONTEXT without a provider.
    static int snap(SnapResult& result, const GeoPoint& point, float headingDegrees, float maxDistanceMetres);
};

} // namespace KTNav
