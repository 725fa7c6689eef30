#pragma once

#include "KTExtras/advertisement/Advertisement.h"

namespace KTCore {
class Config;
}

namespace KTExtras {

/// The list has been fetched and is not empty. param1: the number of advertisements.
inline constexpr int EVENT_ADVERTISEMENTS_AVAILABLE = 7000;

/// Fetches the advertisements once for each launch, and chooses among them at random, by weight. There is nothing to
/// choose until the fetch has ended. Main thread only.
class AdvertisementManager {
public:
    AdvertisementManager() = delete;

    /// After the network manager. Returns 0.
    static int initialize(KTCore::Config* config, bool tablet);
    /// Aborts a fetch that is still running.
    static void shutdown();

    /// A null category means any. The result is the manager's; null when there is none to choose.
    static Advertisement* getRandomAdvertisement(const char* category, const Advertisement* exclude = nullptr);
    /// Adds up to `count` that are not in `out` yet, heaviest first, and returns how many.
    static int getRandomAdvertisements(AdvertisementList& out, int count, const char* category,
                                       const Advertisement* exclude = nullptr);
};

} // namespace KTExtras
