#pragma once

#include "KTNetwork/NetworkManager.h"
#include "app/core/ScreenOpeners.h"
#include "app/services/social/FacebookLayerDelegate.h"

#include <list>

/// Posts what the user is doing to our own publish service, which passes it on to the social network.
/// Main thread only.
class ActionPublisher {
public:
    struct Action {
        CheckinAction kind;
        Place place;
        std::optional<std::string> comment;
        FacebookLayerDelegate::Link delegate;
    };

    explicit ActionPublisher(std::string url) : m_url(std::move(url)) {}
    ~ActionPublisher();

    static const char* getStringForAction(CheckinAction action);

    /// One action at a time waits for a session.
    void setPendingAction(Action action) { m_pending = std::move(action); }
    void dropPendingAction() { m_pending.reset(); }
    /// Sends it, unless its place has no address.
    void doPendingAction(const std::string& accessToken, const std::string& appId);
    /// Drops that delegate's actions, waiting or running, without telling it.
    void cancel(const FacebookLayerDelegate* delegate);

private:
    struct Publication {
        FacebookLayerDelegate::Link delegate;
        KTNetwork::NetworkManager::Delegate completion;
    };

    void onResponse(std::list<Publication>::iterator publication, int result, int status);

    const std::string m_url;
    std::optional<Action> m_pending;
    std::list<Publication> m_running;
};
