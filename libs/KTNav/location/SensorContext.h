#pragma once

#include "KTNav/location/LocationContext.h"
#include "KTPlatform/position/PositionSource.h"

namespace KTNav {

/// Runs the machine's position source and hands what it reports to the location manager as sensor fixes.
/// A refusal switches the sensor off and is announced with EVENT_LOCATION_SERVICE_FAILED.
class SensorContext : public LocationContext {
public:
    ~SensorContext() override;

    /// Fails when the source cannot start.
    int initialize() override;
    void shutdown() override;
    /// ERROR_NOT_RUNNING unless initialized.
    int setDesiredAccuracy(DesiredAccuracy accuracy) override;

private:
    std::unique_ptr<KTPlatform::PositionSource> m_source;
    std::shared_ptr<KTPlatform::PositionChannel> m_channel;
};

} // namespace KTNav
