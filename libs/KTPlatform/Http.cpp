#include "KTPlatform/Http.h"

#include "KTPlatform/Clock.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/SharedLibrary.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <mutex>

#include <arpa/inet.h>
// Its checks of option types are macros, which would take the calls through the table below for their own.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace KTPlatform::Http {
namespace {

struct Curl {
    SharedLibrary library{"libcurl.so.4"};
    KT_LIBRARY_FUNCTION(library, curl_easy_cleanup);
    KT_LIBRARY_FUNCTION(library, curl_easy_getinfo);
    KT_LIBRARY_FUNCTION(library, curl_easy_init);
    KT_LIBRARY_FUNCTION(library, curl_easy_nextheader);
    KT_LIBRARY_FUNCTION(library, curl_easy_setopt);
    KT_LIBRARY_FUNCTION(library, curl_easy_strerror);
    KT_LIBRARY_FUNCTION(library, curl_global_init);
    KT_LIBRARY_FUNCTION(library, curl_multi_add_handle);
    KT_LIBRARY_FUNCTION(library, curl_multi_cleanup);
    KT_LIBRARY_FUNCTION(library, curl_multi_info_read);
    KT_LIBRARY_FUNCTION(library, curl_multi_init);
    KT_LIBRARY_FUNCTION(library, curl_multi_perform);
    KT_LIBRARY_FUNCTION(library, curl_multi_poll);
    KT_LIBRARY_FUNCTION(library, curl_multi_remove_handle);
    KT_LIBRARY_FUNCTION(library, curl_slist_append);
    KT_LIBRARY_FUNCTION(library, curl_slist_free_all);
};

/// Opened with the first exchange, on its thread, so that a start does not wait for it and its TLS library.
const Curl& curl() {
    return libraryFunctions<Curl>();
}

/// How soon a cancellation or a time-out is noticed.
constexpr int kPollIntervalMs = 25;
constexpr std::int64_t kMsPerSecond = 1000;

std::string lowercase(const std::string& text) {
    return QByteArray::fromStdString(text).toLower().toStdString();
}

CURLM* connectionsOfThisThread() {
    if (!curl().library.isUsable()) {
        return nullptr;
    }
    static std::once_flag started;
    std::call_once(started, [] { curl().curl_global_init(CURL_GLOBAL_DEFAULT); });
    static thread_local const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> connections(
        curl().curl_multi_init(), curl().curl_multi_cleanup);
    return connections.get();
}

/// Callers escape the reserved characters but leave UTF-8 as it is, which a request line cannot carry.
std::string escapeNonAscii(const std::string& url) {
    std::string escaped;
    for (const char character : url) {
        if (static_cast<signed char>(character) < 0) {
            escaped += QByteArray(1, character).toPercentEncoding().toStdString();
        } else {
            escaped += character;
        }
    }
    return escaped;
}

/// A line break in a method or header would let its text add to the request.
bool canBeSent(const Request& request) {
    const auto breaksLine = [](const auto& header) { return header.second.find_first_of("\r\n") != std::string::npos; };
    const std::string url = lowercase(request.url);
    return (url.starts_with("http://") || url.starts_with("https://")) &&
           request.method.find_first_of(" \r\n") == std::string::npos &&
           std::none_of(request.headerLines.begin(), request.headerLines.end(), breaksLine);
}

Outcome outcomeOf(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return Outcome::Complete;
    case CURLE_URL_MALFORMAT:
        return Outcome::Unusable;
    case CURLE_PARTIAL_FILE:
        return Outcome::CutShort;
    case CURLE_OPERATION_TIMEDOUT:
        return Outcome::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
        return Outcome::Stopped;
    default:
        return Outcome::Failed;
    }
}

/// Tells a trickle from a slow but steady transfer by the bytes that move in each stretch of the time-out.
class SpeedWatch {
public:
    SpeedWatch(int stretchMs, int lowestBytesPerSecond)
        : m_stretchMs(stretchMs), m_lowestBytesPerSecond(lowestBytesPerSecond) {}

    void count(std::int64_t bytes) { m_bytesMoved += bytes; }

    /// Starts a new stretch, for a new answer: a challenge's answer says nothing of the speed of the next.
    void restart() { m_stretchStartMs.reset(); }

    /// Asked often. Only the time while a body is under way counts: waiting for an answer is the time-out's to bound.
    bool isTooSlow(bool underWay, std::int64_t nowMs) {
        if (!underWay || m_lowestBytesPerSecond <= 0) {
            restart();
            return false;
        }
        if (!m_stretchStartMs) {
            beginStretch(nowMs);
            return false;
        }
        if (nowMs - *m_stretchStartMs < m_stretchMs) {
            return false;
        }
        const std::int64_t moved = m_bytesMoved - m_stretchStartBytes;
        const bool tooSlow = moved * kMsPerSecond < std::int64_t{m_lowestBytesPerSecond} * m_stretchMs;
        beginStretch(nowMs);
        return tooSlow;
    }

private:
    void beginStretch(std::int64_t nowMs) {
        m_stretchStartMs = nowMs;
        m_stretchStartBytes = m_bytesMoved;
    }

    const int m_stretchMs;
    const int m_lowestBytesPerSecond;
    std::int64_t m_bytesMoved = 0;
    std::optional<std::int64_t> m_stretchStartMs;
    std::int64_t m_stretchStartBytes = 0;
};

class Exchange {
public:
    Exchange(const Request& request, const Receiver& receiver) : m_request(request), m_receiver(receiver) {}

    Result run() {
        const CURLcode code = canBeSent(m_request) ? transfer() : CURLE_URL_MALFORMAT;
        return {outcomeOf(code), m_response,
                curl().library.isUsable() ? curl().curl_easy_strerror(code) : curl().library.error()};
    }

private:
    template <class Value>
    void set(CURLoption option, Value value) {
        curl().curl_easy_setopt(m_handle.get(), option, value);
    }

    CURLcode transfer() {
        if (!m_connections || !m_handle) {
            return CURLE_FAILED_INIT;
        }
        configureConnection();
        configureMessage();
        configureHeaders();
        configureCredentials();

        curl().curl_multi_add_handle(m_connections, m_handle.get());
        const CURLcode code = drive();
        curl().curl_multi_remove_handle(m_connections, m_handle.get());
        if (code == CURLE_OK || code == CURLE_PARTIAL_FILE) {
            announceResponse();
        }
        return m_stopped ? CURLE_ABORTED_BY_CALLBACK : code;
    }

    void configureConnection() {
        set(CURLOPT_URL, escapeNonAscii(m_request.url).c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
        set(CURLOPT_NOSIGNAL, 1L);
        // A cancelled exchange must not wait for a name look-up that hangs.
        set(CURLOPT_QUICK_EXIT, 1L);
        set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
        set(CURLOPT_USERAGENT, ("Velm/" + Device::bundleVersion()).c_str());
        set(CURLOPT_WRITEFUNCTION, &Exchange::onBody);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_HEADERFUNCTION, &Exchange::onHeaderLine);
        set(CURLOPT_HEADERDATA, this);
    }

    void configureMessage() {
        if (m_request.body || m_request.method == "POST") {
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body ? m_request.body->size() : 0));
            set(CURLOPT_POSTFIELDS, m_request.body ? m_request.body->data() : "");
        }
        if (m_request.method == "HEAD") {
            set(CURLOPT_NOBODY, 1L);
        } else if (!m_request.method.empty()) {
            set(CURLOPT_CUSTOMREQUEST, m_request.method.c_str());
        }
    }

    void configureHeaders() {
        auto lines = m_request.headerLines;
        // A name without a value keeps curl from adding that header of its own accord.
        lines.try_emplace("content-type", "Content-Type:");
        lines.try_emplace("expect", "Expect:");
        for (const auto& [name, line] : lines) {
            m_headerLines.reset(curl().curl_slist_append(m_headerLines.release(), line.c_str()));
        }
        set(CURLOPT_HTTPHEADER, m_headerLines.get());
    }

    void configureCredentials() {
        if (m_request.user.empty()) {
            return;
        }
        const bool toProxy = m_request.authentication == Authentication::Proxy;
        const bool atOnce = m_request.authentication == Authentication::Basic;
        set(toProxy ? CURLOPT_PROXYUSERNAME : CURLOPT_USERNAME, m_request.user.c_str());
        set(toProxy ? CURLOPT_PROXYPASSWORD : CURLOPT_PASSWORD, m_request.password.c_str());
        set(toProxy ? CURLOPT_PROXYAUTH : CURLOPT_HTTPAUTH, atOnce ? CURLAUTH_BASIC : CURLAUTH_BASIC | CURLAUTH_DIGEST);
    }

    CURLcode drive() {
        noteActivity();
        while (!m_receiver.shouldContinue || m_receiver.shouldContinue()) {
            int count = 0;
            if (curl().curl_multi_perform(m_connections, &count) != CURLM_OK) {
                return CURLE_FAILED_INIT;
            }
            if (const CURLMsg* ended = curl().curl_multi_info_read(m_connections, &count)) {
                return ended->data.result;
            }
            noteUploadProgress();
            const std::int64_t nowMs = Clock::monotonicMs();
            if (nowMs - m_lastActivityMs >= m_request.timeoutMs || m_speed.isTooSlow(isBodyUnderWay(), nowMs)) {
                return CURLE_OPERATION_TIMEDOUT;
            }
            curl().curl_multi_poll(m_connections, nullptr, 0, kPollIntervalMs, nullptr);
        }
        return CURLE_ABORTED_BY_CALLBACK;
    }

    void noteActivity() { m_lastActivityMs = Clock::monotonicMs(); }

    void noteUploadProgress() {
        curl_off_t sent = 0;
        curl().curl_easy_getinfo(m_handle.get(), CURLINFO_SIZE_UPLOAD_T, &sent);
        if (const curl_off_t before = std::exchange(m_bytesSent, sent); before != sent) {
            m_speed.count(sent - before);
            noteActivity();
        }
    }

    bool isBodyUnderWay() const {
        const bool uploading = m_request.body && m_bytesSent > 0 && m_bytesSent < std::ssize(*m_request.body);
        return uploading || m_answerBegun;
    }

    void noteAnswerLine(std::string_view line) {
        constexpr std::string_view kStatusLineStart = "HTTP/";
        if (line.starts_with(kStatusLineStart)) {
            m_speed.restart();
            m_answerBegun = true;
        }
        m_speed.count(std::ssize(line));
        noteActivity();
    }

    /// Put off until the body begins: only then is it certain that no further answer follows a challenge.
    void announceResponse() {
        if (m_response.status != 0) {
            return;
        }
        long status = 0;
        curl().curl_easy_getinfo(m_handle.get(), CURLINFO_RESPONSE_CODE, &status);
        m_response.status = static_cast<int>(status);
        constexpr int kLastAnswer = -1;
        curl_header* header = nullptr;
        while ((header = curl().curl_easy_nextheader(m_handle.get(), CURLH_HEADER, kLastAnswer, header))) {
            m_response.headers[lowercase(header->name)] = header->value;
        }
        m_stopped = m_receiver.onResponse && !m_receiver.onResponse(m_response);
    }

    static std::size_t onHeaderLine(char* line, std::size_t, std::size_t count, void* context) {
        static_cast<Exchange*>(context)->noteAnswerLine({line, count});
        return count;
    }

    static std::size_t onBody(char* bytes, std::size_t, std::size_t count, void* context) {
        Exchange& self = *static_cast<Exchange*>(context);
        self.announceResponse();
        self.m_stopped = self.m_stopped || (self.m_receiver.onData && !self.m_receiver.onData({bytes, count}));
        self.m_speed.count(static_cast<std::int64_t>(count));
        self.noteActivity();
        return self.m_stopped ? CURL_WRITEFUNC_ERROR : count;
    }

    const Request& m_request;
    const Receiver& m_receiver;
    CURLM* m_connections = connectionsOfThisThread();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> m_headerLines{nullptr, curl().curl_slist_free_all};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> m_handle{
        curl().library.isUsable() ? curl().curl_easy_init() : nullptr, curl().curl_easy_cleanup};
    Response m_response;
    std::int64_t m_lastActivityMs = 0;
    curl_off_t m_bytesSent = 0;
    // A short time-out is for a server that should answer at once, not for a link that may pause: the speed is judged
    // over no shorter a stretch than the default time-out.
    SpeedWatch m_speed{std::max(m_request.timeoutMs, kDefaultTimeoutMs), m_request.lowestBytesPerSecond};
    bool m_answerBegun = false;
    bool m_stopped = false;
};

} // namespace

void Request::setHeader(const std::string& name, const std::string& value) {
    // To curl, a semicolon means an empty value and a bare colon means no header.
    headerLines[lowercase(name)] = value.empty() ? name + ";" : name + ": " + value;
}

std::string Response::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

Result perform(const Request& request, const Receiver& receiver) {
    return Exchange(request, receiver).run();
}

bool isLoopbackUrl(const std::string& url) {
    const std::string host = QUrl(QString::fromStdString(url)).host().toStdString();
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) {
        return ntohl(address.s_addr) >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET;
    }
    return host == "localhost" || host == "::1";
}

} // namespace KTPlatform::Http
