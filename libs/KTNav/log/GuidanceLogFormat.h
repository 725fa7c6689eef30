#pragma once

#include "KTCore/stream/FourCC.h"
#include "KTNav/location/Location.h"

#include <cstdint>

/// What the writer and the reader of binary guidance logs agree on.
///
/// A log is the tag, the version and then records: a 16-bit count of milliseconds since the previous record, a type
/// byte and the payload of that type. Records carry no length, so one that cannot be read ends the log.
namespace KTNav::GuidanceLogFormat {

inline constexpr uint32_t FourCC = KTCore::makeFourCC('K', 'T', 'G', 'L');

/// The version from which on each change holds.
enum Version : uint32_t {
    kVersionPlayHandle = 2,
    kVersionSignalStrength = 4,
    kVersionFlags = 5,
    kVersionPhraseText = 6,
    kVersionProvider = 7,
    kVersionSignName = 8,
    kVersionLongRouteHeader = 9,
    kVersionHeaderAddress = 10,
    kVersionStopAddresses = 11,
    kVersionRouteIdentifier = 12,
    kVersionSessionId = 13,
    kVersionStoredRoute = 14,
    kVersionDeparture = 15,
    kCurrentVersion = kVersionDeparture,
};

enum class Record : uint8_t {
    Header = 0,
    /// Milliseconds since the session's writer was created, for a gap that 16 bits cannot hold.
    AbsoluteTime = 1,
    RouteCalculation = 2,
    Route = 3,
    Location = 4,
    VoiceBegin = 10,
    ManeuverChange = 11,
    End = 12,
    VoiceEnd = 13,
    Reachability = 14,
    PedestrianSpeedWarning = 15,
    /// Another session follows, with a tag and a version of its own.
    SessionResume = 16,
    RouteCalculationError = 17,
    State = 18,
    InfoState = 19,
};

enum RouteOption : uint8_t {
    kOptionTraffic = 1,
    kOptionHeading = 2,
    kOptionAvoidTolls = 4,
    kOptionHov = 8,
};

/// After a lone byte, up to the next multiple of four.
inline constexpr int kPaddingAfterByte = 3;
/// The stored signal strength that stands for the ratio 1.
inline constexpr float kFullSignal = 255;

// Angles are kept in 128ths of a degree, from -180 to 180, speeds in 256ths of a metre per second and accuracies in
// whole metres. Each is truncated toward zero. Points are kept as GeoPoint stores them.

int16_t degreesToFixed16(float degrees);
float fixed16ToDegrees180(int16_t value);
float fixed16ToDegrees360(int16_t value);
int16_t speedToFixed(float metresPerSecond);
float fixedToSpeed(int16_t value);
int16_t accuracyToFixed(double metres);

/// The fix with the values that a log gives back for it.
Location roundToLogPrecision(const Location& fix);

} // namespace KTNav::GuidanceLogFormat
