#pragma once

#include "KTCore/system/ScopedTimer.h"
#include "app/services/social/FacebookTypes.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace KTCore {
class Config;
}

inline constexpr const char* kFacebookConfigGroup = "facebook";

/// Speaks the social network's protocol: the log-in through the browser, the session, and Graph API requests.
/// Main thread only. Nothing is reported during the call that asks for it, nor after the client's destruction.
class FacebookClient {
public:
    struct SessionObserver {
        std::function<void()> didLogin;
        std::function<void(bool cancelled)> didNotLogin;
        /// The token has been extended, or the network has refused to.
        std::function<void()> sessionChanged;
    };

    /// Exactly one of the two is called.
    struct RequestObserver {
        std::function<void(const nlohmann::json& reply)> didLoad;
        std::function<void(const FacebookError& error)> didFail;
    };

    /// Whether the error says that the token is no good.
    static bool endsSession(const FacebookError& error) { return error.type == "OAuthException"; }

    FacebookClient(const KTCore::Config& config, const std::string& urlSchemeSuffix, SessionObserver observer);
    ~FacebookClient();

    const std::string& appId() const { return m_appId; }
    const FacebookSession& session() const { return m_session; }
    void setSession(FacebookSession session) { m_session = std::move(session); }
    bool isSessionValid() const;

    /// Opens the log-in page. The answer comes as an address for handleOpenURL().
    void authorize(const std::vector<std::string>& permissions);
    /// False unless the address answers the log-in that was begun last: any program can send us an address.
    bool handleOpenURL(const std::string& url);
    void extendAccessTokenIfNeeded();

    /// A POST when there is a form, otherwise a GET.
    void request(const std::string& path, const std::optional<std::string>& form, RequestObserver observer);

private:
    void onExtensionEnded(const std::string& oldToken, const std::optional<FacebookSession>& outcome);

    const std::string m_appId;
    const std::string m_loginUrl;
    const std::string m_graphUrl;
    const std::string m_redirectUrl;
    const SessionObserver m_observer;
    FacebookSession m_session;
    /// Made afresh for each log-in and repeated by its answer; empty while none is under way.
    std::string m_loginState;
    bool m_isExtending = false;
    KTCore::ScopedTimer m_failureReport;
};
