#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Single HTTP/1.1 exchanges over "http" and "https", with certificates verified. Redirects are not followed,
/// bodies are passed on as they arrive, undecoded, and nothing is logged.
namespace KTPlatform::Http {

inline constexpr int kDefaultTimeoutMs = 60000;
/// Far below the slowest mobile data link, and far above a server that sends a byte now and then to keep a
/// connection open.
inline constexpr int kDefaultLowestBytesPerSecond = 128;

enum class Authentication {
    Basic,       ///< with the first send
    OnChallenge, ///< only when the server asks, by the scheme it asks for
    Proxy,       ///< to the proxy, by the scheme it asks for
};

struct Request {
    /// Replaces a header of the same name, whatever its case.
    void setHeader(const std::string& name, const std::string& value);

    std::string method = "GET";
    std::string url;
    /// Whole header lines by lower-cased name.
    std::map<std::string, std::string> headerLines;
    std::optional<std::string> body;
    /// Without a user there is no authentication.
    std::string user;
    std::string password;
    Authentication authentication = Authentication::Basic;
    /// The longest time, by the platform clock, without a byte in either direction.
    int timeoutMs = kDefaultTimeoutMs;
    /// The slowest that the exchange may move while a body is under way in either direction, averaged over each
    /// stretch of the time-out (never shorter than the default one, so that a short time-out lets a slow link pause as
    /// long as silence alone would). A trickle cannot hold the exchange open for ever, while a slow but steady
    /// download of any size still ends. The time that a server takes to think before it answers is bound by the
    /// time-out alone. 0 lets any speed do.
    int lowestBytesPerSecond = kDefaultLowestBytesPerSecond;
};

/// Values by lower-cased name.
using Headers = std::map<std::string, std::string>;

struct Response {
    /// Empty when absent. The name is lower-case.
    std::string header(const std::string& name) const;

    /// 0 while no answer has arrived.
    int status = 0;
    Headers headers;
};

/// Called on the thread that performs the exchange. Each may be empty, and each stops the exchange by returning false.
struct Receiver {
    /// Once, before any data.
    std::function<bool(const Response&)> onResponse;
    std::function<bool(std::string_view)> onData;
    /// Asked before the first byte is sent, and then many times a second.
    std::function<bool()> shouldContinue;
};

enum class Outcome {
    Complete,
    Unusable, ///< the address, method or a header cannot be sent
    CutShort, ///< the server closed the connection before the end of the body
    TimedOut, ///< nothing moved for the time-out, or less than the lowest speed allows
    Stopped,  ///< by the receiver
    Failed,
};

struct Result {
    Outcome outcome = Outcome::Failed;
    Response response;
    /// Why it is not complete, in words that hold nothing of the request.
    std::string reason;
};

/// Blocks until the exchange has ended. Each thread keeps its connections open for its next exchange.
Result perform(const Request& request, const Receiver& receiver);

/// Whether the address names this machine.
bool isLoopbackUrl(const std::string& url);

} // namespace KTPlatform::Http
