#pragma once

#include <string>

#include "KTPlatform/position/PositionSource.h"

namespace KTPlatform {

/// Reads NMEA live from a serial device, at the speed that the port is set to, or from a pipe. It opens the device
/// again after it has been unplugged.
class NmeaDeviceSource : public PositionSource {
public:
    explicit NmeaDeviceSource(std::string path) : m_path(std::move(path)) {}

    bool start(std::shared_ptr<PositionChannel> channel) override;

private:
    std::string m_path;
};

} // namespace KTPlatform
