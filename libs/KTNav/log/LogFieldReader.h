#pragma once

#include "KTCore/stream/Stream.h"
#include "KTNav/geo/GeoPoint.h"

#include <cstdint>

namespace KTNav {

/// Reads the fields of a binary guidance log and remembers a failure, so that a record is checked once, at its end.
/// After a failure the values mean nothing.
class LogFieldReader {
public:
    explicit LogFieldReader(KTCore::Stream& stream) : m_stream(stream) {}

    bool hasFailed() const { return m_hasFailed; }
    /// Counts a condition that does not hold as a failure.
    void require(bool condition) { m_hasFailed = m_hasFailed || !condition; }

    uint8_t byte() { return read<unsigned char>(&KTCore::Stream::readByte); }
    int16_t int16() { return read<short>(&KTCore::Stream::readInt16); }
    uint16_t uint16() { return read<unsigned short>(&KTCore::Stream::readUInt16); }
    int32_t int32() { return read<int>(&KTCore::Stream::readInt32); }
    uint32_t uint32() { return read<unsigned int>(&KTCore::Stream::readUInt32); }
    /// With a 16-bit length.
    KTCore::String streamString() { return read<KTCore::String>(&KTCore::Stream::readString); }

    /// With an 8-bit length.
    KTCore::String logString() {
        std::string text(byte(), '\0');
        require(text.empty() || m_stream.read(text.data(), text.size()) == static_cast<int>(text.size()));
        return text;
    }

    /// Anything that reads itself from a stream, such as a point or an address.
    template <typename Stored>
    Stored stored() {
        Stored value;
        require(value.serializeFrom(&m_stream) == 0);
        return value;
    }

    void skip(int byteCount) {
        for (int index = 0; index < byteCount; ++index) {
            byte();
        }
    }

private:
    template <typename Value>
    Value read(bool (KTCore::Stream::*readValue)(Value&)) {
        Value value{};
        require((m_stream.*readValue)(value));
        return value;
    }

    KTCore::Stream& m_stream;
    bool m_hasFailed = false;
};

} // namespace KTNav
