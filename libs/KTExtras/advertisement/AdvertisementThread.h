#pragma once

#include "KTCore/file/Path.h"
#include "KTCore/system/Thread.h"
#include "KTExtras/advertisement/Advertisement.h"

#include <optional>
#include <string>

namespace KTCore {
class Config;
}

namespace KTExtras {

/// Brings the cached list and its images up to date with the server, or makes do with the cache when it cannot.
/// Stopping it aborts the running request, and leaves the cached list as it was.
class AdvertisementThread : public KTCore::Thread {
public:
    /// Also creates the cache's folders.
    AdvertisementThread(const KTCore::Config& config, bool tablet);

    /// Those that have an image. Read it only after run() has returned.
    const AdvertisementList& getAdvertisements() const { return m_result; }

private:
    int run() override;

    AdvertisementList loadClientList() const;
    std::optional<AdvertisementList> loadServerList() const;
    bool retrieveImage(const Advertisement& advertisement) const;
    void saveClientList() const;
    bool isStopping() const { return getState() == State::Stopping; }

    KTCore::Path m_listFile;
    std::string m_listUrl;
    std::string m_bannerUrlPattern;
    AdvertisementList m_result;
};

} // namespace KTExtras
