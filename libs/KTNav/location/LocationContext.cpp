#include "KTNav/location/LocationContext.h"

#include "KTCore/Errors.h"
#include "KTNav/location/SensorContext.h"

namespace KTNav {

namespace {

constexpr int kNotSupported = 2;

} // namespace

std::unique_ptr<LocationContext> LocationContext::alloc() {
    return std::make_unique<SensorContext>();
}

int LocationContext::initialize() {
    return KTCore::ERROR_NONE;
}

void LocationContext::shutdown() {}

void LocationContext::setConfig(KTCore::Config*) {}

int LocationContext::setDesiredAccuracy(DesiredAccuracy) {
    return kNotSupported;
}

} // namespace KTNav
