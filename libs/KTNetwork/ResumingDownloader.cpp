#include "KTNetwork/ResumingDownloader.h"

#include "KTCore/system/MainThread.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace KTNetwork {
namespace {

namespace Http = KTPlatform::Http;
using KTCore::String;

constexpr int kFirstUnexpectedStatus = 300;
constexpr int kMaxRestartsWithoutProgress = 3;
constexpr std::string_view kRangeUnit = "bytes ";
constexpr const char* kWriteFailure = "Error writing file";

std::optional<int> leadingCount(std::string_view text) {
    int count = 0;
    const bool valid = std::from_chars(text.begin(), text.end(), count).ec == std::errc() && count >= 0;
    return valid ? std::optional(count) : std::nullopt;
}

std::optional<int> contentLength(const Http::Response& response) {
    return leadingCount(response.header("content-length"));
}

/// Where in the file the answer's body belongs; nothing when that is not where it was asked for.
std::optional<int> bodyOffset(const Http::Response& response, int askedOffset) {
    const std::string range = response.header("content-range");
    if (range.starts_with(kRangeUnit)) {
        return leadingCount(range.substr(kRangeUnit.size()));
    }
    return askedOffset == 0 ? std::optional(0) : std::nullopt;
}

std::string failureText(const Http::Result& result) {
    return result.outcome == Http::Outcome::Unusable ? "Error creating connection" : result.reason;
}

String unexpectedStatusText(const Http::Response& response) {
    return String::formatted("Unexpected status %d", response.status);
}

} // namespace

ResumingDownloader::ResumingDownloader(std::string url, std::string filename)
    : m_url(std::move(url)), m_file(std::move(filename)) {}

void ResumingDownloader::setAuth(std::string user, std::string password) {
    m_user = std::move(user);
    m_password = std::move(password);
}

void ResumingDownloader::start() {
    const auto begin = [this] {
        m_mostFetched = 0;
        m_restartsWithoutProgress = 0;
        startConnection();
    };
    KTCore::executeCallbackOnMainThread(begin, true);
}

void ResumingDownloader::cancel() {
    m_connection.reset();
    m_file.close();
}

Http::Request ResumingDownloader::makeRequest(const char* method) const {
    Http::Request request;
    request.method = method;
    request.url = m_url;
    request.user = m_user;
    request.password = m_password;
    request.authentication = Http::Authentication::OnChallenge;
    return request;
}

void ResumingDownloader::startConnection() {
    cancel();
    URLConnection::Handlers handlers;
    handlers.onFinished = std::bind_front(&ResumingDownloader::onHeadFinished, this);
    m_connection = std::make_unique<URLConnection>(makeRequest("HEAD"), std::move(handlers));
}

void ResumingDownloader::onHeadFinished(const Http::Result& result) {
    const std::optional<int> length = contentLength(result.response);
    if (result.outcome != Http::Outcome::Complete) {
        fail(failureText(result));
    } else if (result.response.status >= kFirstUnexpectedStatus) {
        fail(unexpectedStatusText(result.response));
    } else if (!m_file.open()) {
        fail("Error opening file");
    } else if (!length) {
        fail("No Content-Length on download");
    } else if (!m_file.adopt(result.response.headers, *length)) {
        fail(kWriteFailure);
    } else {
        m_total = *length;
        m_fetched = m_file.size();
        fetchRest();
    }
}

void ResumingDownloader::fetchRest() {
    if (fetched() == total()) {
        onDownloadComplete();
        return;
    }
    Http::Request request = makeRequest("GET");
    if (fetched() != 0) {
        request.setHeader("Range", String::formatted("bytes=%d-", fetched()));
    }
    URLConnection::Handlers handlers{std::bind_front(&ResumingDownloader::onResponse, this),
                                     std::bind_front(&ResumingDownloader::onData, this),
                                     std::bind_front(&ResumingDownloader::onGetFinished, this)};
    m_connection = std::make_unique<URLConnection>(std::move(request), std::move(handlers));
}

void ResumingDownloader::onResponse(const Http::Response& response) {
    if (response.status >= kFirstUnexpectedStatus) {
        fail(unexpectedStatusText(response));
        return;
    }
    const std::optional<int> offset = bodyOffset(response, fetched());
    if (!offset || !m_file.continueAt(*offset)) {
        m_file.discard();
        fail("Error reading Range value");
        return;
    }
    m_fetched = *offset;
    if (response.header("content-range").empty()) {
        m_total = contentLength(response).value_or(total());
    }
}

void ResumingDownloader::onData(std::string_view bytes) {
    // An answer without a length could go on until the disk is full; what it holds is no longer the file.
    if (std::cmp_greater(bytes.size(), std::max(0, total() - fetched()))) {
        m_file.discard();
        fail("The download is longer than announced");
        return;
    }
    if (!m_file.append(bytes)) {
        fail(kWriteFailure);
        return;
    }
    m_fetched = m_file.size();
    if (m_delegate) {
        m_delegate->ResumingDownloaderProgress(this, fetched(), total());
    }
}

void ResumingDownloader::onGetFinished(const Http::Result& result) {
    if (result.outcome != Http::Outcome::Complete && result.outcome != Http::Outcome::CutShort) {
        fail(failureText(result));
    } else if (fetched() < total()) {
        restart();
    } else {
        onDownloadComplete();
    }
}

void ResumingDownloader::restart() {
    if (fetched() > m_mostFetched) {
        m_mostFetched = fetched();
        m_restartsWithoutProgress = 0;
    } else if (++m_restartsWithoutProgress >= kMaxRestartsWithoutProgress) {
        fail("Download makes no progress");
        return;
    }
    startConnection();
}

void ResumingDownloader::onDownloadComplete() {
    m_connection.reset();
    if (!m_file.commit()) {
        fail("Failed to move downloaded file");
    } else if (m_delegate) {
        m_delegate->ResumingDownloaderComplete(this);
    }
}

void ResumingDownloader::fail(const std::string& errorText) {
    cancel();
    if (m_delegate) {
        m_delegate->ResumingDownloaderError(this, errorText);
    }
}

} // namespace KTNetwork
