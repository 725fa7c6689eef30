#pragma once

#include "KTNetwork/PartialFile.h"
#include "KTNetwork/URLConnection.h"

#include <atomic>
#include <memory>
#include <string>

namespace KTNetwork {

class ResumingDownloader;

/// Called on the main thread. Each call may cancel, restart or destroy the downloader.
class ResumingDownloaderDelegate {
public:
    virtual ~ResumingDownloaderDelegate() = default;

    /// After each piece of data. The count includes what an earlier attempt fetched.
    virtual void ResumingDownloaderProgress(ResumingDownloader* downloader, int bytesFetched, int total) = 0;
    /// The file is in place.
    virtual void ResumingDownloaderComplete(ResumingDownloader* downloader) = 0;
    /// The download has stopped; the destination is as it was.
    virtual void ResumingDownloaderError(ResumingDownloader* downloader, const std::string& errorText) = 0;
};

/// Downloads one large file so that an interrupted download, even of an earlier run, goes on where it
/// stopped, provided the server's Content-Length and Content-Md5 are unchanged. Main thread only, but
/// for start(). Destroying it cancels.
class ResumingDownloader {
public:
    /// `filename` is a full path in a folder that exists.
    ResumingDownloader(std::string url, std::string filename);

    const std::string& url() const { return m_url; }
    /// Not owned.
    void setDelegate(ResumingDownloaderDelegate* delegate) { m_delegate = delegate; }
    ResumingDownloaderDelegate* delegate() const { return m_delegate; }
    void setUserData(void* userData) { m_userData = userData; }
    void* userData() const { return m_userData; }
    /// Sent only when the server asks for them.
    void setAuth(std::string user, std::string password);
    int fetched() const { return m_fetched; }
    int total() const { return m_total; }

    /// From any thread; returns once the download is under way. Unless it is cancelled, the delegate
    /// later hears of completion or of an error, once.
    void start();
    /// Stops and keeps what was received. The delegate hears nothing.
    void cancel();

private:
    KTPlatform::Http::Request makeRequest(const char* method) const;
    void startConnection();
    void onHeadFinished(const KTPlatform::Http::Result& result);
    void fetchRest();
    void onResponse(const KTPlatform::Http::Response& response);
    void onData(std::string_view bytes);
    void onGetFinished(const KTPlatform::Http::Result& result);
    void restart();
    void onDownloadComplete();
    void fail(const std::string& errorText);

    std::string m_url;
    std::string m_user;
    std::string m_password;
    ResumingDownloaderDelegate* m_delegate = nullptr;
    void* m_userData = nullptr;
    std::atomic<int> m_fetched{0};
    std::atomic<int> m_total{0};
    int m_mostFetched = 0;
    int m_restartsWithoutProgress = 0;
    PartialFile m_file;
    std::unique_ptr<URLConnection> m_connection;
};

} // namespace KTNetwork
