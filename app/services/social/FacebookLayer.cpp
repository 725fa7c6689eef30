#include "app/services/social/FacebookLayer.h"

#include "KTCore/config/Config.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/system/Console.h"
#include "KTPlatform/Clock.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/services/social/ActionPublisher.h"
#include "app/services/social/FacebookClient.h"
#include "app/services/social/Form.h"
#include "app/services/social/GraphReplies.h"
#include "app/services/social/SessionFile.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using KTCore::Console;
using KTCore::EventManager;
using KTCore::String;
using KTNetwork::NetworkManager;
using KTUI::send;
using nlohmann::json;

namespace {

constexpr const char* kUrlSchemeSuffix = "prod";

void logKindOfReply(const json& reply) {
    if (reply.is_array() || reply.is_object()) {
        Console::print("App", "Facebook: received %s", reply.is_array() ? "array" : "dictionary");
    } else {
        Console::print("App", "Facebook: Received something unknown");
    }
}

} // namespace

FacebookLayer::FacebookLayer(const KTCore::Config& config)
    : m_publisher(std::make_unique<ActionPublisher>(config.getString(kFacebookConfigGroup, "sendactionurl"))) {
    FacebookClient::SessionObserver observer{.didLogin = [this] { onLogin(); },
                                             .didNotLogin = [this](bool cancelled) { onLoginFailed(cancelled); },
                                             .sessionChanged = [this] { saveSession(); }};
    m_client = std::make_unique<FacebookClient>(config, kUrlSchemeSuffix, std::move(observer));
}

FacebookLayer::~FacebookLayer() = default;

const std::vector<std::string>& FacebookLayer::permissions() {
    static const std::vector<std::string> names{"publish_actions", "friends_status", "publish_checkins"};
    return names;
}

void FacebookLayer::loadSession() {
    if (std::optional<FacebookSession> session = SessionFile::load(m_client->appId())) {
        m_client->setSession(std::move(*session));
    }
    if (validSession()) {
        refreshPermissions();
    }
}

void FacebookLayer::saveSession() const {
    if (validSession()) {
        SessionFile::save(m_client->appId(), m_client->session());
    } else {
        SessionFile::remove();
    }
}

bool FacebookLayer::validSession() const {
    return m_client->isSessionValid();
}

void FacebookLayer::authorize() {
    if (validSession()) {
        onLogin();
    } else {
        m_client->authorize(permissions());
    }
}

void FacebookLayer::onLogin() {
    saveSession();
    refreshPermissions();
    m_publisher->doPendingAction(m_client->session().accessToken, m_client->appId());
    EventManager::broadcastEvent(EVENT_FACEBOOK_LOGIN);
}

void FacebookLayer::onLoginFailed(bool cancelled) {
    m_publisher->dropPendingAction();
    EventManager::broadcastEvent(EVENT_FACEBOOK_LOGIN_FAILED, cancelled);
}

void FacebookLayer::logout() {
    invalidateSession();
    m_publisher->dropPendingAction();
    EventManager::broadcastEvent(EVENT_FACEBOOK_LOGOUT);
}

void FacebookLayer::invalidateSession() {
    m_client->setSession({});
    saveSession();
}

void FacebookLayer::extendAccessTokenIfNeeded() {
    m_client->extendAccessTokenIfNeeded();
}

double FacebookLayer::getExpirationDate() const {
    return m_client->session().expirationDate;
}

bool FacebookLayer::willHandleURL(const std::string& url) const {
    const size_t colon = url.find(':');
    const std::string& appId = m_client->appId();
    return !appId.empty() && colon != url.npos && url.substr(0, colon).find(appId) != url.npos;
}

bool FacebookLayer::handleURL(const std::string& url) {
    return m_client->handleOpenURL(url);
}

void FacebookLayer::refreshPermissions() {
    request(FACEBOOK_REQUEST_PERMISSIONS, nullptr, "me/permissions");
}

void FacebookLayer::requestThirdPartyID(FacebookLayerDelegate* delegate) {
    request(FACEBOOK_REQUEST_THIRD_PARTY_ID, delegate, "me?fields=id,third_party_id");
}

void FacebookLayer::requestCheckinSearch(FacebookLayerDelegate* delegate) {
    request(FACEBOOK_REQUEST_CHECKINS, delegate, "search?type=checkin");
}

void FacebookLayer::requestPlaceSearchAroundPoint(const KTNav::GeoPoint& point, int radiusMetres,
                                                  FacebookLayerDelegate* delegate) {
    request(FACEBOOK_REQUEST_PLACES, delegate,
            String::formatted("search?type=place&center=%3.8f,%3.8f&distance=%d", point.getLatitude(),
                              point.getLongitude(), radiusMetres));
}

void FacebookLayer::publishCheckin(const std::string& message, const std::string& placeID, const KTNav::GeoPoint& point,
                                   FacebookLayerDelegate* delegate) {
    const String coordinates =
        String::formatted(R"({"latitude":"%3.8f","longitude":"%3.8f"})", point.getLatitude(), point.getLongitude());
    request(FACEBOOK_REQUEST_PUBLISH_CHECKIN, delegate, "me/checkins",
            Form().add("message", message).add("place", placeID).add("coordinates", coordinates).text());
}

void FacebookLayer::publishAction(CheckinAction action, const std::shared_ptr<Place>& place,
                                  const std::optional<std::string>& comment, FacebookLayerDelegate* delegate) {
    if (!place || !NetworkManager::isConnected()) {
        return;
    }
    m_publisher->setPendingAction({action, *place, comment, FacebookLayerDelegate::linkTo(delegate)});
    if (validSession()) {
        m_publisher->doPendingAction(m_client->session().accessToken, m_client->appId());
    } else {
        authorize();
    }
}

void FacebookLayer::cancelRequests(const FacebookLayerDelegate* delegate) {
    if (!delegate) {
        return;
    }
    for (ResponseDispatcher& dispatcher : m_outstandingRequests) {
        if (dispatcher.delegate.lock().get() == delegate) {
            dispatcher.type = FACEBOOK_REQUEST_NONE;
        }
    }
    m_publisher->cancel(delegate);
}

bool FacebookLayer::hasOutstandingRequestFor(const FacebookLayerDelegate* delegate) const {
    return std::any_of(
        m_outstandingRequests.begin(), m_outstandingRequests.end(),
        [&](const ResponseDispatcher& dispatcher) { return dispatcher.delegate.lock().get() == delegate; });
}

bool FacebookLayer::shouldOfferPublishOnArrive() const {
    return PrefsManager::get(PrefBooleanName::OfferFBCheckinOnArrive) &&
           send(app().guidanceLayer(), &GuidanceLayer::isGuidanceRealtime) && NetworkManager::isConnected();
}

void FacebookLayer::request(FacebookRequestType type, FacebookLayerDelegate* delegate, const std::string& path,
                            const std::optional<std::string>& form) {
    const auto dispatcher =
        m_outstandingRequests.insert(m_outstandingRequests.end(), {type, FacebookLayerDelegate::linkTo(delegate)});
    const auto didLoad = [this, dispatcher](const json& reply) {
        handleFBResponse(*dispatcher, reply);
        m_outstandingRequests.erase(dispatcher);
    };
    const auto didFail = [this, dispatcher, token = m_client->session().accessToken](const FacebookError& error) {
        Console::printError("App", "Facebook request failed");
        EventManager::broadcastEvent(EVENT_FACEBOOK_REQUEST_FAILED, dispatcher->type, KTCore::toParam(&error));
        // The refusal of an earlier token says nothing of the present one.
        if (FacebookClient::endsSession(error) && token == m_client->session().accessToken) {
            invalidateSession();
        }
        m_outstandingRequests.erase(dispatcher);
    };
    m_client->request(path, form, {didLoad, didFail});
}

void FacebookLayer::handleFBResponse(const ResponseDispatcher& dispatcher, const json& reply) {
    logKindOfReply(reply);
    switch (dispatcher.type) {
    case FACEBOOK_REQUEST_CHECKINS:
        m_checkinCache = GraphReplies::checkins(reply);
        send(dispatcher.delegate, &FacebookLayerDelegate::receiveCheckins, *m_checkinCache);
        break;
    case FACEBOOK_REQUEST_PUBLISH_CHECKIN:
        Console::print("App", "Facebook: checkin publish returned.");
        break;
    case FACEBOOK_REQUEST_PLACES:
        send(dispatcher.delegate, &FacebookLayerDelegate::receivePlaces, GraphReplies::places(reply));
        break;
    case FACEBOOK_REQUEST_PERMISSIONS:
        m_currentPermissions = GraphReplies::permissions(reply);
        m_lastPermissionsCheckDate = KTPlatform::Clock::calendarSeconds();
        break;
    case FACEBOOK_REQUEST_THIRD_PARTY_ID:
        if (reply.is_object()) {
            m_userID = GraphReplies::text(reply, "id");
            m_thirdPartyID = GraphReplies::text(reply, "third_party_id");
            send(dispatcher.delegate, &FacebookLayerDelegate::receiveID, m_userID, m_thirdPartyID);
        }
        break;
    case FACEBOOK_REQUEST_NONE:
        break;
    }
    EventManager::broadcastEvent(EVENT_FACEBOOK_RESPONSE, dispatcher.type);
}
