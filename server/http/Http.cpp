#include "server/http/Http.h"

#include "server/base/Digests.h"
#include "server/base/Text.h"

#include <cstdio>

namespace Services {
namespace {

Response answerWith(const Handler& handler, const Request& request) {
    try {
        return handler(request);
    } catch (const HttpError& error) {
        Response response = Response::text(error.what(), error.status);
        if (error.status == kUnauthorized) {
            response.headers["WWW-Authenticate"] = "Basic realm=\"velm-services\"";
        }
        return response;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velm-services: %s: %s\n", request.path.c_str(), error.what());
        return Response::text(error.what(), kInternalError);
    }
}

} // namespace

Fields Fields::fromForm(std::string_view form) {
    Fields fields;
    for (const std::string& field : split(form, "&")) {
        const size_t equals = field.find('=');
        fields.set(percentDecoded(field.substr(0, equals)),
                   equals == field.npos ? "" : percentDecoded(field.substr(equals + 1)));
    }
    return fields;
}

void Fields::set(std::string_view name, std::string value) {
    m_values[lowerCase(name)] = std::move(value);
}

bool Fields::has(std::string_view name) const {
    return m_values.contains(lowerCase(name));
}

const std::string& Fields::operator[](std::string_view name) const {
    static const std::string absent;
    const auto found = m_values.find(lowerCase(name));
    return found == m_values.end() ? absent : found->second;
}

Credentials Request::basicCredentials() const {
    constexpr std::string_view kScheme = "Basic ";
    const std::string& header = headers["Authorization"];
    const std::string pair = header.starts_with(kScheme) ? fromBase64(header.substr(kScheme.size())) : "";
    const size_t colon = pair.find(':');
    return colon == pair.npos ? Credentials() : Credentials{pair.substr(0, colon), pair.substr(colon + 1)};
}

void Request::requireBasicAuthentication(const std::string& user, const std::string& password) const {
    if (const Credentials given = basicCredentials(); given.user != user || !sameSecret(given.password, password)) {
        throw HttpError(kUnauthorized, "wrong user name or password");
    }
}

Response Response::page(const std::string& title, const std::string& content) {
    const std::string heading = escapeMarkup(title);
    return {kOk, "text/html; charset=utf-8",
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + heading +
                "</title></head>\n<body style=\"font-family: Roboto, sans-serif; max-width: 36em; margin: 2em "
                "auto\">\n<h1>" +
                heading + "</h1>\n" + content + "\n</body></html>\n"};
}

void Endpoints::get(std::string path, Handler handler) {
    m_endpoints.push_back({false, std::move(path), std::move(handler), std::nullopt, kLargestRequestBytes});
}

void Endpoints::post(std::string path, Handler handler, std::optional<Credentials> login, size_t largestBodyBytes) {
    m_endpoints.push_back({true, std::move(path), std::move(handler), std::move(login), largestBodyBytes});
}

const Endpoints::Endpoint* Endpoints::endpointFor(const Request& request) const {
    for (const Endpoint& endpoint : m_endpoints) {
        const bool pathFits =
            endpoint.path.ends_with('/') ? request.path.starts_with(endpoint.path) : request.path == endpoint.path;
        if (pathFits && endpoint.isPost == (request.method == "POST")) {
            return &endpoint;
        }
    }
    return nullptr;
}

Response Endpoints::answer(const Request& request) const {
    if (std::optional<Response> refused = refusal(request)) {
        return std::move(*refused);
    }
    const Endpoint& endpoint = *endpointFor(request);
    request.rest = request.path.substr(endpoint.path.size());
    return answerWith(endpoint.handler, request);
}

size_t Endpoints::largestBodyOf(const Request& head) const {
    const Endpoint* endpoint = endpointFor(head);
    return endpoint ? endpoint->largestBodyBytes : kLargestRequestBytes;
}

std::optional<Response> Endpoints::refusal(const Request& head) const {
    const Endpoint* endpoint = endpointFor(head);
    if (!endpoint) {
        return Response::text("no such service", kNotFound);
    }
    if (endpoint->login) {
        Response checked = answerWith(
            [&](const Request& request) {
                request.requireBasicAuthentication(endpoint->login->user, endpoint->login->password);
                return Response();
            },
            head);
        if (checked.status != kOk) {
            return checked;
        }
    }
    return std::nullopt;
}

} // namespace Services
