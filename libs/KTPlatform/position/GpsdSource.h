#pragma once

#include <cstdint>
#include <string>

#include "KTPlatform/position/PositionSource.h"

namespace KTPlatform {

/// Listens to a gpsd, and connects again whenever that comes back.
class GpsdSource : public PositionSource {
public:
    static constexpr std::uint16_t kDefaultPort = 2947;

    explicit GpsdSource(std::string host = "localhost", std::uint16_t port = kDefaultPort)
        : m_host(std::move(host)), m_port(std::to_string(port)) {}

    bool start(std::shared_ptr<PositionChannel> channel) override;

private:
    std::string m_host;
    std::string m_port;
};

} // namespace KTPlatform
