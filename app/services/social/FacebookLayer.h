#pragma once

#include "app/core/ScreenOpeners.h"
#include "app/services/social/FacebookLayerDelegate.h"
#include "app/services/social/FacebookTypes.h"

#include <list>
#include <nlohmann/json_fwd.hpp>

namespace KTCore {
class Config;
}
class ActionPublisher;
class FacebookClient;

inline constexpr CheckinAction FACEBOOK_ACTION_NAVIGATE = CheckinAction::NavigatingTo;
inline constexpr CheckinAction FACEBOOK_ACTION_CHECKIN = CheckinAction::At;

/// The social network: the user's session, check-ins and places. Reached through app().facebookLayer(), on the main
/// thread.
///
/// A request that succeeds calls its delegate and then announces EVENT_FACEBOOK_RESPONSE. One that fails only
/// announces EVENT_FACEBOOK_REQUEST_FAILED. Neither happens during the call.
class FacebookLayer {
public:
    explicit FacebookLayer(const KTCore::Config& config);
    /// Aborts every request, and announces nothing.
    ~FacebookLayer();

    // The session.
    void loadSession();
    void saveSession() const;
    bool validSession() const;
    /// Logs in through the browser: EVENT_FACEBOOK_LOGIN or EVENT_FACEBOOK_LOGIN_FAILED follows when the user has
    /// answered there. With a valid session the first is announced during the call.
    void authorize();
    /// Announces EVENT_FACEBOOK_LOGOUT during the call.
    void logout();
    void invalidateSession();
    void extendAccessTokenIfNeeded();
    /// In seconds since 1970; 0 without a session.
    double getExpirationDate() const;
    /// Whether the address is meant for the log-in, and whether it was its answer.
    bool willHandleURL(const std::string& url) const;
    bool handleURL(const std::string& url);

    // Requests. The delegate may be null.
    void refreshPermissions();
    void requestThirdPartyID(FacebookLayerDelegate* delegate);
    void requestCheckinSearch(FacebookLayerDelegate* delegate);
    void requestPlaceSearchAroundPoint(const KTNav::GeoPoint& point, int radiusMetres, FacebookLayerDelegate* delegate);
    /// Straight to the social network; only the events tell the result.
    void publishCheckin(const std::string& message, const std::string& placeID, const KTNav::GeoPoint& point,
                        FacebookLayerDelegate* delegate);
    /// Through our own publish service, after a log-in if need be. The delegate hears nothing without a network or a
    /// place, nor when the log-in fails.
    void publishAction(CheckinAction action, const std::shared_ptr<Place>& place,
                       const std::optional<std::string>& comment, FacebookLayerDelegate* delegate);

    /// The delegate hears no more. Its requests are announced as FACEBOOK_REQUEST_NONE; its publication is dropped,
    /// whether it is running or waits for a log-in.
    void cancelRequests(const FacebookLayerDelegate* delegate);
    bool hasOutstandingRequestFor(const FacebookLayerDelegate* delegate) const;
    bool isBusy() const { return false; }

    /// Whether the user wants to be offered a check-in, is really driving, and is online.
    bool shouldOfferPublishOnArrive() const;

    /// The result of the last check-in search; nothing before the first.
    const std::optional<CheckinList>& checkinCache() const { return m_checkinCache; }
    /// What the log-in asks for.
    static const std::vector<std::string>& permissions();
    /// What was granted at the last check, and when that was, in seconds since 1970.
    const std::optional<std::vector<std::string>>& currentPermissions() const { return m_currentPermissions; }
    std::optional<double> lastPermissionsCheckDate() const { return m_lastPermissionsCheckDate; }
    /// From the last requestThirdPartyID().
    const std::string& userID() const { return m_userID; }
    const std::string& thirdPartyID() const { return m_thirdPartyID; }

private:
    /// An outstanding request.
    struct ResponseDispatcher {
        FacebookRequestType type;
        FacebookLayerDelegate::Link delegate;
    };

    void request(FacebookRequestType type, FacebookLayerDelegate* delegate, const std::string& path,
                 const std::optional<std::string>& form = std::nullopt);
    void handleFBResponse(const ResponseDispatcher& dispatcher, const nlohmann::json& reply);
    void onLogin();
    void onLoginFailed(bool cancelled);

    std::unique_ptr<FacebookClient> m_client;
    std::unique_ptr<ActionPublisher> m_publisher;
    std::list<ResponseDispatcher> m_outstandingRequests;
    std::optional<CheckinList> m_checkinCache;
    std::optional<std::vector<std::string>> m_currentPermissions;
    std::optional<double> m_lastPermissionsCheckDate;
    std::string m_userID;
    std::string m_thirdPartyID;
};
