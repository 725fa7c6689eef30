#pragma once

#include "KTPlatform/accessory/AccessoryManager.h"
#include "KTUI/Owner.h"
#include "app/core/ExternalTouchDeviceInterface.h"

#include <optional>

class ExternalTouchManager;
class HeadUnitLink;

/// Listens for accessories, keeps a link to the first that is a head unit, and has the map on the external display
/// take touches for as long as that link is ready. Make it with std::make_shared; the router must outlive it.
class HeadUnitHost : public KTUI::Owner {
public:
    explicit HeadUnitHost(ExternalTouchManager& router);

    /// Null when there is none.
    ExternalTouchDeviceInterface* link() const;
    /// Disconnects. The accessory stays plugged in.
    void dropLink();
    /// Gives up a link that is not ready, and looks among the connected accessories for a new one.
    void restartAccessory();
    /// Suits the external window and its map to the state of the link.
    void updateTouchMode() const;

    void onEvent(int event, long param1, long param2) override;

private:
    using AccessoryPtr = std::shared_ptr<KTPlatform::Accessory>;

    bool isReady() const;
    void startAccessory();
    void startSpecificAccessory(const AccessoryPtr& accessory);
    void accessoryChanged(const AccessoryPtr& accessory, bool isConnected);
    void sendDisplayLog() const;
    void homeKeyWasPressed();

    ExternalTouchManager& m_router;
    KTPlatform::AccessoryManager m_accessories;
    std::shared_ptr<HeadUnitLink> m_link;
    /// When the home key last opened the companion.
    std::optional<std::int64_t> m_homeKeyMs;
};
