#pragma once

#include <cstdint>
#include <limits>

namespace KTCore {

/// Truncates toward zero like a cast, but is defined for every input: values outside the 32-bit range
/// are clamped and NaN gives 0.
constexpr std::int32_t truncateToInt32(double value) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (value >= Limits::max()) {
        return Limits::max();
    }
    if (value > Limits::min()) {
        return static_cast<std::int32_t>(value);
    }
    return value <= Limits::min() ? Limits::min() : 0;
}

} // namespace KTCore
