#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace KTPlatform {

/// A device at the other end of the accessory socket. Use on the main thread.
class Accessory {
public:
    using Bytes = std::span<const std::uint8_t>;
    using Receiver = std::function<void(Bytes)>;

    virtual ~Accessory() = default;

    virtual const std::vector<std::string>& protocolStrings() const = 0;
    virtual const std::string& manufacturer() const = 0;

    /// Who hears what the device sends. While nobody does, its bytes are dropped.
    virtual void setReceiver(Receiver receiver) = 0;
    /// Never blocks. What the device cannot take at once follows later, in order.
    virtual void write(Bytes bytes) = 0;
};

} // namespace KTPlatform
