#pragma once

#include "KTCore/image/Image.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNetwork/URLConnection.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace KTNetwork {

/// Waits for pictures. Destroying it withdraws its requests.
class wikiImageManagerDelegate {
public:
    virtual ~wikiImageManagerDelegate();

    /// The image is null when the download failed, was cancelled or held no picture. Add a reference to keep it.
    virtual void wikiImageManagerImage(KTCore::Image* image, const std::string& url) = 0;
};

/// Fetches each picture of a place's article once and keeps it in memory. Main thread only; a delegate may
/// use the manager while it is being called.
class wikiImageManager {
public:
    static wikiImageManager& sharedInstance();

    /// A picture that is already here is delivered inside the call. One that failed before is fetched again.
    void requestImageForURL(const std::string& url, wikiImageManagerDelegate* delegate);
    /// The download goes on, for the others and for the cache.
    void cancelRequestForURL(const std::string& url, wikiImageManagerDelegate* delegate);
    void cancelRequests(wikiImageManagerDelegate* delegate);

    /// Stops every download, telling those who wait, and forgets every picture.
    void cancelAll();
    void didReceiveMemoryWarning() { cancelAll(); }
    void shutdown() { cancelAll(); }

private:
    struct wikiDownloadData {
        std::unique_ptr<URLConnection> connection;
        std::string received;
        KTCore::ObjectRef<KTCore::Image> image;
    };

    struct Waiter {
        std::string url;
        wikiImageManagerDelegate* delegate = nullptr;
        bool answered = false;
        KTCore::ObjectRef<KTCore::Image> answer;
    };

    wikiImageManager() = default;

    void startDownload(const std::string& url, wikiDownloadData& download);
    void onDownloadFinished(const std::string& url, const KTPlatform::Http::Result& result);
    void reportCompletion();

    std::map<std::string, wikiDownloadData> m_downloads;
    /// In the order of asking.
    std::list<Waiter> m_waiters;
};

} // namespace KTNetwork
