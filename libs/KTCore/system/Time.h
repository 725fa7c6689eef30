#pragma once

namespace KTCore {

/// A steady millisecond count that setting the date does not move. It is never 0, which callers use
/// for "none", and wraps after weeks: take differences with the two functions below.
int currentTimeMilliseconds();

/// Right across the wrap, for spans of up to 24 days.
constexpr int millisecondsBetween(int earlier, int later) {
    return static_cast<int>(static_cast<unsigned>(later) - static_cast<unsigned>(earlier));
}

inline int millisecondsSince(int earlier) {
    return millisecondsBetween(earlier, currentTimeMilliseconds());
}

/// Suspends the calling thread.
void waitMilliseconds(int durationMs);

} // namespace KTCore
