#include "KTNetwork/HTTPTransport.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTNetwork/BodyDecoder.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/Http.h"

#include <limits>

namespace KTNetwork {
namespace {

namespace Http = KTPlatform::Http;
using namespace KTCore;

constexpr int kStatusUnauthorized = 401;
constexpr int kStatusProxyUnauthorized = 407;
constexpr int kMaxResends = 3;

Http::Request createMessage(const HTTPRequest& request) {
    Http::Request message;
    message.method = request.getMethod();
    message.url = request.getURL();
    message.user = request.getUsername();
    message.password = request.getPassword();
    message.timeoutMs = request.getTimeout();
    if (Stream* content = request.getContentStream()) {
        message.body = content->contents();
        if (*request.getContentType()) {
            message.setHeader("Content-Type", request.getContentType());
        }
    }
    for (const auto& [name, value] : request.getRequestHeader()) {
        message.setHeader(name, value);
    }
    message.setHeader("Accept-Encoding", "gzip");
    return message;
}

/// Why the exchange must not go on, or 0.
int obstacle(const HTTPRequest& request) {
    if (request.isCancelled()) {
        return ERROR_CANCELLED;
    }
    return NetworkManager::isConnected() ? ERROR_NONE : ERROR_NO_NETWORK;
}

int readResponse(HTTPRequest& request, const Http::Request& message, Http::Response& response) {
    Stream* target = request.getResponseStream();
    if (target && !target->truncate()) {
        target->seekBegin(0);
    }
    // Downloads to a file are as large as they are; the disk's room bounds them.
    const bool isInMemory = dynamic_cast<MemoryStream*>(target) != nullptr;
    BodyDecoder decoder(target, isInMemory ? HTTPRequest::kLargestAnswerInMemory : std::numeric_limits<size_t>::max());
    int stoppedBy = ERROR_NONE;
    Http::Receiver receiver;
    receiver.onData = [&](std::string_view bytes) { return decoder.append(bytes); };
    receiver.shouldContinue = [&] {
        stoppedBy = obstacle(request);
        return stoppedBy == ERROR_NONE;
    };

    const Http::Result result = Http::perform(message, receiver);
    response = result.response;
    if (response.status != 0) {
        request.setStatusCode(response.status);
    }
    switch (result.outcome) {
    case Http::Outcome::Complete:
        return decoder.finish() ? ERROR_NONE : ERROR_HTTP_FAILURE;
    case Http::Outcome::Unusable:
        return ERROR_FAILED;
    case Http::Outcome::TimedOut:
        return ERROR_TIMEOUT;
    default:
        return stoppedBy == ERROR_NONE ? ERROR_HTTP_FAILURE : stoppedBy;
    }
}

bool isChallenge(const Http::Response& response) {
    return response.status == kStatusUnauthorized || response.status == kStatusProxyUnauthorized;
}

Http::Authentication answerTo(const Http::Response& challenge) {
    if (challenge.status == kStatusProxyUnauthorized) {
        return Http::Authentication::Proxy;
    }
    const bool wantsDigest = String::nicmp(challenge.header("www-authenticate").c_str(), "Digest") == 0;
    return wantsDigest ? Http::Authentication::OnChallenge : Http::Authentication::Basic;
}

} // namespace

int Driver_sendRequest(HTTPRequest& request) {
    Http::Request message = createMessage(request);
    for (int resends = 0;; ++resends) {
        Http::Response response;
        const int result = readResponse(request, message, response);
        if (result != ERROR_NONE || !isChallenge(response)) {
            return result;
        }
        if (resends == kMaxResends || !request.isAuthenticated()) {
            return ERROR_HTTP_AUTH;
        }
        message.authentication = answerTo(response);
    }
}

} // namespace KTNetwork
