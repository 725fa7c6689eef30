#pragma once

#include <functional>
#include <map>
#include <stdexcept>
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
    kRequestTimeout = 408,
    kRangeNotSatisfiable = 416,
    kInternalError = 500,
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
    /// For an endpoint whose path ends with a slash, what follows that.
    std::string rest;
    Fields query;
    Fields headers;
    /// Of a multipart form, each part as "name=value" and a line feed; `parts` has them one by one.
    std::string body;
    Fields parts;
    /// "http://127.0.0.1:PORT", for addresses in replies.
    std::string origin;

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

/// Runs on any of the server's threads, several at once.
using Handler = std::function<Response(const Request&)>;

/// Which handler answers which request. A path that ends with a slash stands for everything below it.
class Endpoints {
public:
    /// Also answers HEAD.
    void get(std::string path, Handler handler);
    void post(std::string path, Handler handler);

    /// Never throws: whatever goes wrong becomes the answer's status.
    Response answer(Request request) const;

private:
    struct Endpoint {
        bool isPost;
        std::string path;
        Handler handler;
    };

    std::vector<Endpoint> m_endpoints;
};

} // namespace Services
