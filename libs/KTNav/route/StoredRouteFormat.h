#pragma once

#include "KTCore/stream/Stream.h"

/// What the readers and writers of a stored route and its parts have in common.
namespace KTNav::StoredRouteFormat {

/// Each version is named after what it added.
enum Version : unsigned int {
    kVersionStreetRecords = 2,
    kVersionStopOptimization = 3,
    kVersionNameFlags = 4,
    /// Signs became street records, and exit numbers became names.
    kVersionSignRecords = 5,
    kVersionLanes = 6,
    kVersionDeparture = 7,
    kVersionRotaryExits = 8,
    kVersionSpeedLimits = 9,
    kCurrentVersion = kVersionSpeedLimits,
};

/// Takes a stored number as an enumerator; false when it lies beyond the last one.
template <typename Enum>
bool toEnum(unsigned int stored, Enum last, Enum& value) {
    if (stored > static_cast<unsigned int>(last)) {
        return false;
    }
    value = static_cast<Enum>(stored);
    return true;
}

template <typename Enum>
bool readEnum8(KTCore::Stream& stream, Enum last, Enum& value) {
    unsigned char stored = 0;
    return stream.readByte(stored) && toEnum(stored, last, value);
}

template <typename Enum>
bool readEnum16(KTCore::Stream& stream, Enum last, Enum& value) {
    unsigned short stored = 0;
    return stream.readUInt16(stored) && toEnum(stored, last, value);
}

} // namespace KTNav::StoredRouteFormat
