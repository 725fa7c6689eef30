#pragma once

namespace KTNav {

/// The results of serializeTo() and serializeFrom().
inline constexpr int kSerialSuccess = 0;
inline constexpr int kSerialFailure = 1;

constexpr int serialResult(bool succeeded) {
    return succeeded ? kSerialSuccess : kSerialFailure;
}

} // namespace KTNav
