#pragma once

#include "KTUI/Callback.h"

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <list>
#include <thread>

namespace KTUI {

/// Fetches files and HTTP resources for a web view. Answers come on the main thread, never inside fetch().
class WebLoader {
public:
    struct Resource {
        /// A KTCore result code.
        int error = 0;
        std::string description;
        /// Where it was found, after redirects.
        QUrl url;
        QByteArray bytes;
    };
    using Answer = Callback<void(const Resource&)>;

    ~WebLoader();

    /// Fetches one after another, with an answer for each.
    void fetch(std::vector<QUrl> urls, Answer answer);
    /// No answer to an earlier fetch follows.
    void cancel();

    static Resource readFile(const QUrl& url);

private:
    struct Job {
        Answer answer;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
    };

    std::list<std::pair<std::shared_ptr<Job>, std::thread>> m_jobs;
};

} // namespace KTUI
