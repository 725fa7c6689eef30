#include "app/services/social/FacebookClient.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/string/Convert.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/Uuid.h"
#include "KTPlatform/desktop/Desktop.h"
#include "app/services/social/Form.h"
#include "app/services/social/GraphReplies.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

using KTNetwork::HTTPRequest;
using KTNetwork::NetworkManager;
using KTPlatform::Clock::calendarSeconds;
using nlohmann::json;

namespace {

constexpr const char* kTokenField = "access_token";
constexpr const char* kLifeField = "expires_in";
/// A token with less time left than this is due for an extension.
constexpr std::chrono::seconds kExtensionMargin = std::chrono::days(30);
/// Also the life of a token for which the network names none.
constexpr std::chrono::seconds kLongestLife = std::chrono::years(10);

FacebookSession sessionFrom(std::string token, double lifeSeconds) {
    const auto longest = static_cast<double>(kLongestLife.count());
    return {std::move(token), calendarSeconds() + (lifeSeconds > 0 ? std::min(lifeSeconds, longest) : longest)};
}

void report(const FacebookClient::RequestObserver& observer, int result, HTTPRequest& request) {
    const json reply = json::parse(request.getResponseStream()->contents(), nullptr, false);
    const json& error = GraphReplies::member(reply, "error");
    if (result == KTCore::ERROR_NONE && (request.getStatusCode() != HTTPRequest::kStatusOK || !error.is_null())) {
        result = KTCore::ERROR_HTTP_FAILURE;
    } else if (result == KTCore::ERROR_NONE && reply.is_discarded()) {
        result = KTCore::ERROR_FAILED;
    }
    if (result == KTCore::ERROR_NONE) {
        observer.didLoad(reply);
    } else {
        observer.didFail({result, GraphReplies::text(error, "type"), GraphReplies::text(error, "message")});
    }
}

} // namespace

FacebookClient::FacebookClient(const KTCore::Config& config, const std::string& urlSchemeSuffix,
                               SessionObserver observer)
    : m_appId(config.getString(kFacebookConfigGroup, "appid")),
      m_loginUrl(config.getString(kFacebookConfigGroup, "loginurl")),
      m_graphUrl(config.getString(kFacebookConfigGroup, "graphurl")),
      m_redirectUrl("fb" + m_appId + urlSchemeSuffix + "://authorize"), m_observer(std::move(observer)) {}

FacebookClient::~FacebookClient() {
    NetworkManager::cancel(this, true);
}

bool FacebookClient::isSessionValid() const {
    return !m_session.accessToken.empty() && m_session.expirationDate > calendarSeconds();
}

void FacebookClient::authorize(const std::vector<std::string>& permissions) {
    std::string scope;
    for (const std::string& permission : permissions) {
        scope += (scope.empty() ? "" : ",") + permission;
    }
    m_loginState = KTPlatform::createUuid();
    Form query;
    query.add("client_id", m_appId).add("redirect_uri", m_redirectUrl).add("response_type", "token");
    query.add("scope", scope).add("state", m_loginState);
    if (m_appId.empty() || !KTPlatform::Desktop::current().openURL(m_loginUrl + '?' + query.text())) {
        m_loginState.clear();
        m_failureReport.startOnce(0, [this] { m_observer.didNotLogin(false); });
    }
}

bool FacebookClient::handleOpenURL(const std::string& url) {
    const Form answer(url.substr(url.find('#') + 1));
    if (m_loginState.empty() || !url.starts_with(m_redirectUrl) || answer.valueOf("state") != m_loginState) {
        return false;
    }
    m_loginState.clear();
    if (std::string token = answer.valueOf(kTokenField); token.empty()) {
        m_observer.didNotLogin(answer.valueOf("error_reason") == "user_denied");
    } else {
        m_session = sessionFrom(std::move(token), KTCore::Convert::toDouble(answer.valueOf(kLifeField).c_str()));
        m_observer.didLogin();
    }
    return true;
}

void FacebookClient::extendAccessTokenIfNeeded() {
    const bool isDue = m_session.expirationDate - calendarSeconds() < static_cast<double>(kExtensionMargin.count());
    if (!isSessionValid() || !isDue || std::exchange(m_isExtending, true)) {
        return;
    }
    const auto didLoad = [this, oldToken = m_session.accessToken](const json& reply) {
        const FacebookSession extended =
            sessionFrom(GraphReplies::text(reply, kTokenField), GraphReplies::number(reply, kLifeField));
        onExtensionEnded(oldToken, extended.accessToken.empty() ? std::nullopt : std::optional(extended));
    };
    const auto didFail = [this, oldToken = m_session.accessToken](const FacebookError& error) {
        onExtensionEnded(oldToken, endsSession(error) ? std::optional(FacebookSession()) : std::nullopt);
    };
    request("oauth/access_token", std::nullopt, {didLoad, didFail});
}

void FacebookClient::onExtensionEnded(const std::string& oldToken, const std::optional<FacebookSession>& outcome) {
    m_isExtending = false;
    // The user may have logged out meanwhile.
    if (outcome && m_session.accessToken == oldToken) {
        m_session = *outcome;
        m_observer.sessionChanged();
    }
}

void FacebookClient::request(const std::string& path, const std::optional<std::string>& form,
                             RequestObserver observer) {
    const auto request = KTCore::adoptRef(HTTPRequest::alloc());
    request->setMethod(form ? "POST" : "GET");
    request->setURL((m_graphUrl + path).c_str());
    // In a header, because addresses end up in logs.
    request->setRequestHeader("Authorization", ("Bearer " + m_session.accessToken).c_str());
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>());
    if (form) {
        request->setContentType(Form::kContentType);
        request->setContent(form->data(), form->size());
    }
    const auto completion = [observer = std::move(observer)](int result, HTTPRequest* answered) {
        if (result != KTCore::ERROR_CANCELLED) {
            report(observer, result, *answered);
        }
    };
    NetworkManager::sendRequest(request, {this, completion});
}
