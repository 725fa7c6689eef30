#pragma once

#include "KTPlatform/position/FixRepeater.h"
#include "KTPlatform/position/PositionSource.h"

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace KTPlatform {

/// Asks the desktop's location service, which may refuse. It needs the window system's event loop.
class GeoClueSource : public PositionSource {
public:
    GeoClueSource();
    ~GeoClueSource() override;

    bool start(std::shared_ptr<PositionChannel> channel) override;

private:
    void onUpdate(const QGeoPositionInfo& update);

    std::shared_ptr<PositionChannel> m_channel;
    FixRepeater m_repeater;
    std::unique_ptr<QGeoPositionInfoSource> m_service;
};

} // namespace KTPlatform
