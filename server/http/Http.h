#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

enum HttpStatus {
    kOk = 200,
    kFound = 302,
    kNotModified = 304,
    kBadRequest = 400,
    kUnauthorized = 401,
    kForbidden = 403,
    kNotFound = 404,
    kMethodNotAllowed = 405,
    kRequestTimeout = 408,
    kPayloadTooLarge = 413,
    kRangeNotSatisfiable = 416,
    kHeadersTooLarge = 431,
    kInternalError = 500,
    kNotImplemented = 501,
    kUnavailable = 503,
};

/// Named texts whose names ignore case: headers, and the fields of a query or a form.
class Fields {
public:
    /// Reads "a=1&b=2".
    static Fields fromForm(std::string_view form);

    void set(std::string_view name, std::string value);
    bool has(std::string_view name) const;
    /// Empty when absent.
    const std::string& operator[](std::string_view name) const;

private:
    std::map<std::string, std::string> m_values;
};

struct Credentials {
    std::string user;
    std::string password;
};

struct Request {
    std::string method;
    /// The path and the query, as they were sent.
    std::string target;
    std::string path;
    /// For an endpoint whose path ends with a slash, what follows that. The endpoints set it as they hand the request
    /// on, so that a request, whose body may be an upload, is never copied for it.
    mutable std::string rest;
    Fields query;
    Fields headers;
    /// Of a multipart form, each part as "name=value" and a line feed; `parts` has them one by one.
    std::string body;
    Fields parts;
    /// "http://127.0.0.1:PORT", for addresses in replies.
    std::string origin;
    /// Stops once the client has gone: long work may end early, since nobody reads its answer.
    std::stop_token abandoned;

    /// Those of basic authentication; empty without it.
    Credentials basicCredentials() const;
    /// Throws a challenge unless the request carries these credentials by basic authentication.
    void requireBasicAuthentication(const std::string& user, const std::string& password) const;
};

struct Response {
    static Response text(std::string body, int status = kOk) {
        return {status, "text/plain; charset=utf-8", std::move(body)};
    }
    static Response xml(std::string body) { return {kOk, "text/xml; charset=utf-8", std::move(body)}; }
    static Response png(std::string body) { return {kOk, "image/png", std::move(body)}; }
    /// A page for people to read; `content` is HTML.
    static Response page(const std::string& title, const std::string& content);

    int status = kOk;
    std::string contentType;
    std::string body;
    std::map<std::string, std::string> headers = {};
    /// Whether to break the connection off halfway through the body.
    bool isCutShort = false;
};

/// Thrown by a handler to answer with an error.
class HttpError : public std::runtime_error {
public:
    HttpError(HttpStatus status, const std::string& reason) : std::runtime_error(reason), status(status) {}

    HttpStatus status;
};

/// What a request may carry to a service: far more than any that the application sends, and so little that the many
/// that may come at once, each read into a document many times its size, still fit in memory.
constexpr size_t kLargestRequestBytes = 1 << 20;
/// What a request may carry to a service that takes files, such as a guidance log sent with a report.
constexpr size_t kLargestUploadBytes = 64 << 20;
/// What the bodies of all the requests in hand may hold together, unless the services are told otherwise: a few of the
/// largest uploads at once.
constexpr size_t kBodyBudgetBytes = 4 * kLargestUploadBytes;

/// Runs on any of the server's threads, several at once.
using Handler = std::function<Response(const Request&)>;

/// Looks at a request whose body has not been read yet: an answer refuses it, so that its body is never read.
using Screen = std::function<std::optional<Response>(const Request&)>;

/// How large a body the request whose head it sees may have.
using BodyLimit = std::function<size_t(const Request&)>;

/// Which handler answers which request. A path that ends with a slash stands for everything below it.
class Endpoints {
public:
    /// Also answers HEAD.
    void get(std::string path, Handler handler);
    /// With a login, only requests that carry it by basic authentication reach the handler.
    void post(std::string path, Handler handler, std::optional<Credentials> login = std::nullopt,
              size_t largestBodyBytes = kLargestRequestBytes);

    /// Never throws: whatever goes wrong becomes the answer's status.
    Response answer(const Request& request) const;
    /// Refuses a request that no handler takes, or that lacks its handler's login. Never throws.
    std::optional<Response> refusal(const Request& head) const;
    /// Of the handler that takes the request.
    size_t largestBodyOf(const Request& head) const;

private:
    struct Endpoint {
        bool isPost;
        std::string path;
        Handler handler;
        std::optional<Credentials> login;
        size_t largestBodyBytes;
    };

    const Endpoint* endpointFor(const Request& request) const;

    std::vector<Endpoint> m_endpoints;
};

} // namespace Services
