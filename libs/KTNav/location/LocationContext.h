#pragma once

#include <memory>

namespace KTCore {
class Config;
}

namespace KTNav {

/// The seam to the machine's location service. Between initialize() and shutdown() it hands sensor fixes to the
/// location manager, which owns it.
class LocationContext {
public:
    enum class DesiredAccuracy : int { Best = 0, BestForNavigation = 1 };

    /// This machine's context.
    static std::unique_ptr<LocationContext> alloc();

    virtual ~LocationContext() = default;

    /// Returns 0 or a result code.
    virtual int initialize();
    virtual void shutdown();
    virtual void setConfig(KTCore::Config* config);
    /// Returns 0 or a result code.
    virtual int setDesiredAccuracy(DesiredAccuracy accuracy);
};

} // namespace KTNav
