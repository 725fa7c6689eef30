#include "KTNetwork/wikiImageManager.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTNetwork/HTTPRequest.h"

#include <algorithm>

namespace KTNetwork {

namespace Http = KTPlatform::Http;

wikiImageManagerDelegate::~wikiImageManagerDelegate() {
    wikiImageManager::sharedInstance().cancelRequests(this);
}

wikiImageManager& wikiImageManager::sharedInstance() {
    // Never destroyed: delegates with static storage withdraw while the process exits.
    static wikiImageManager& instance = *new wikiImageManager();
    return instance;
}

void wikiImageManager::requestImageForURL(const std::string& url, wikiImageManagerDelegate* delegate) {
    wikiDownloadData& download = m_downloads[url];
    if (const KTCore::ObjectRef<KTCore::Image> image = download.image) {
        delegate->wikiImageManagerImage(image, url);
        return;
    }
    const bool isWaiting = std::any_of(m_waiters.begin(), m_waiters.end(), [&](const Waiter& waiter) {
        return waiter.delegate == delegate && waiter.url == url && !waiter.answered;
    });
    if (!isWaiting) {
        m_waiters.push_back({url, delegate, false, {}});
    }
    if (!download.connection) {
        startDownload(url, download);
    }
}

void wikiImageManager::cancelRequestForURL(const std::string& url, wikiImageManagerDelegate* delegate) {
    m_waiters.remove_if([&](const Waiter& waiter) { return waiter.delegate == delegate && waiter.url == url; });
}

void wikiImageManager::cancelRequests(wikiImageManagerDelegate* delegate) {
    m_waiters.remove_if([&](const Waiter& waiter) { return waiter.delegate == delegate; });
}

void wikiImageManager::cancelAll() {
    m_downloads.clear();
    for (Waiter& waiter : m_waiters) {
        waiter.answered = true;
    }
    reportCompletion();
}

void wikiImageManager::startDownload(const std::string& url, wikiDownloadData& download) {
    Http::Request request;
    request.url = url;
    URLConnection::Handlers handlers;
    handlers.onData = [this, url, &download](std::string_view bytes) {
        if (bytes.size() > HTTPRequest::kLargestAnswerInMemory - download.received.size()) {
            // No picture of an article is that large; the rest might never end.
            onDownloadFinished(url, {Http::Outcome::Failed, {}, "The picture is too large"});
            return;
        }
        download.received += bytes;
    };
    handlers.onFinished = std::bind_front(&wikiImageManager::onDownloadFinished, this, url);
    download.connection = std::make_unique<URLConnection>(std::move(request), std::move(handlers));
}

void wikiImageManager::onDownloadFinished(const std::string& url, const Http::Result& result) {
    wikiDownloadData& download = m_downloads.at(url);
    download.connection.reset();
    const std::string received = std::move(download.received);
    download.received.clear();
    if (result.outcome == Http::Outcome::Complete) {
        KTCore::MemoryStream bytes(received);
        download.image.consume(KTCore::Image::create(&bytes));
    }
    for (Waiter& waiter : m_waiters) {
        if (waiter.url == url) {
            waiter.answered = true;
            waiter.answer = download.image;
        }
    }
    reportCompletion();
}

void wikiImageManager::reportCompletion() {
    // Looked up afresh each time, because a delegate may withdraw others or ask again.
    const auto nextAnswered = [this] {
        return std::find_if(m_waiters.begin(), m_waiters.end(), [](const Waiter& waiter) { return waiter.answered; });
    };
    for (auto next = nextAnswered(); next != m_waiters.end(); next = nextAnswered()) {
        const Waiter waiter = std::move(*next);
        m_waiters.erase(next);
        waiter.delegate->wikiImageManagerImage(waiter.answer, waiter.url);
    }
}

} // namespace KTNetwork
