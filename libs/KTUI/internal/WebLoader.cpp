#include "KTUI/internal/WebLoader.h"

#include "KTCore/Errors.h"
#include "KTPlatform/Http.h"
#include "KTPlatform/RunLoop.h"

#include <QFile>

namespace KTUI {

namespace {

namespace Http = KTPlatform::Http;
namespace RunLoop = KTPlatform::RunLoop;

constexpr int kMostRedirects = 10;
constexpr int kFirstRedirectStatus = 300;
constexpr int kFirstErrorStatus = 400;

WebLoader::Resource failure(int error, std::string description) {
    return {error, std::move(description), {}, {}};
}

WebLoader::Resource download(QUrl url, const std::atomic<bool>& cancelled) {
    for (int redirects = 0; redirects <= kMostRedirects; ++redirects) {
        if (url.scheme() != "http" && url.scheme() != "https") {
            return failure(KTCore::ERROR_INVALID_URL, "unsupported address");
        }
        Http::Request request;
        request.url = url.toEncoded(QUrl::RemoveFragment).toStdString();
        QByteArray body;
        Http::Receiver receiver;
        receiver.shouldContinue = [&] { return !cancelled; };
        receiver.onData = [&](std::string_view data) {
            body.append(data.data(), static_cast<qsizetype>(data.size()));
            return true;
        };
        const Http::Result result = Http::perform(request, receiver);
        if (result.outcome != Http::Outcome::Complete) {
            const bool timedOut = result.outcome == Http::Outcome::TimedOut;
            return failure(timedOut ? KTCore::ERROR_TIMEOUT : KTCore::ERROR_HTTP_FAILURE, result.reason);
        }
        const int status = result.response.status;
        const std::string location = result.response.header("location");
        if (status < kFirstRedirectStatus) {
            return {KTCore::ERROR_NONE, {}, url, body};
        }
        if (status >= kFirstErrorStatus || location.empty()) {
            return failure(KTCore::ERROR_HTTP_FAILURE, "status " + std::to_string(status));
        }
        url = url.resolved(QUrl(QString::fromStdString(location)));
    }
    return failure(KTCore::ERROR_HTTP_FAILURE, "too many redirects");
}

} // namespace

WebLoader::~WebLoader() {
    cancel();
    for (auto& [job, thread] : m_jobs) {
        thread.join();
    }
}

WebLoader::Resource WebLoader::readFile(const QUrl& url) {
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(KTCore::ERROR_FILE_ACCESS, file.errorString().toStdString());
    }
    return {KTCore::ERROR_NONE, {}, url, file.readAll()};
}

void WebLoader::fetch(std::vector<QUrl> urls, Answer answer) {
    const auto job = std::make_shared<Job>();
    job->answer = std::move(answer);
    auto work = [job, urls = std::move(urls), busy = std::make_shared<RunLoop::BackgroundWork>()] {
        for (size_t index = 0; index < urls.size() && !job->cancelled; ++index) {
            const QUrl& url = urls[index];
            const Resource resource = url.isLocalFile() ? readFile(url) : download(url, job->cancelled);
            RunLoop::post([job, resource] { job->answer(resource); });
        }
        job->finished = true;
    };
    m_jobs.emplace_back(job, std::thread(std::move(work)));
}

void WebLoader::cancel() {
    for (auto& [job, thread] : m_jobs) {
        job->cancelled = true;
        job->answer = nullptr;
        if (job->finished) {
            thread.join();
        }
    }
    m_jobs.remove_if([](const auto& entry) { return !entry.second.joinable(); });
}

} // namespace KTUI
