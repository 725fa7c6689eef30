#include "KTCore/system/Time.h"

#include "KTPlatform/Clock.h"

namespace KTCore {

int currentTimeMilliseconds() {
    // The count starts at one day, so that "none" lies long ago for a caller that simply subtracts it.
    constexpr std::int64_t kStartMs = 86'400'000;
    const auto wrapped = static_cast<int>(KTPlatform::Clock::monotonicMs() + kStartMs);
    return wrapped == 0 ? 1 : wrapped;
}

void waitMilliseconds(int durationMs) {
    KTPlatform::Clock::sleep(durationMs);
}

} // namespace KTCore
