#pragma once

#include "app/services/social/Checkin.h"
#include "app/services/social/Place.h"

/// Hears the answers to its requests, on the main thread. It may be destroyed at any time: its requests then run on,
/// and only their events are sent.
class FacebookLayerDelegate {
public:
    FacebookLayerDelegate() = default;
    FacebookLayerDelegate(const FacebookLayerDelegate&) = delete;
    FacebookLayerDelegate& operator=(const FacebookLayerDelegate&) = delete;
    virtual ~FacebookLayerDelegate() = default;

    virtual void receiveCheckins(const CheckinList& /*checkins*/) {}
    virtual void receivePlaces(const PlaceList& /*places*/) {}
    /// 0, or a code of KTCore/Errors.h.
    virtual void publishActionComplete(int /*result*/) {}
    virtual void receiveID(const std::string& /*userID*/, const std::string& /*thirdPartyID*/) {}

    /// Watches a delegate without keeping it alive; a null one gives an empty link.
    using Link = std::weak_ptr<FacebookLayerDelegate>;
    static Link linkTo(FacebookLayerDelegate* delegate) { return delegate ? Link(delegate->m_self) : Link(); }

private:
    std::shared_ptr<FacebookLayerDelegate> m_self{this, [](FacebookLayerDelegate*) {}};
};
