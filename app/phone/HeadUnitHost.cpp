#include "app/phone/HeadUnitHost.h"

#include "KTCore/system/Console.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/Storage.h"
#include "KTPlatform/desktop/Desktop.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/headunit/HeadUnitLink.h"
#include "app/screens/map/MapViewWrapperController.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/stores/AppEvents.h"

namespace {

constexpr long kHomeKey = 0;
constexpr long kKeyPressed = 1;
constexpr const char* kHomeKeyURL = "AppRadio://";
/// Asking the desktop whether the companion is there holds up the application, so a key that a unit reports again and
/// again is heard once in this time.
constexpr std::int64_t kHomeKeyPauseMs = 1000;

} // namespace

HeadUnitHost::HeadUnitHost(ExternalTouchManager& router)
    : m_router(router), m_accessories([this](const AccessoryPtr& accessory, bool isConnected) {
          accessoryChanged(accessory, isConnected);
      }) {
    subscribe({EVENT_EXTERNAL_TOUCH_READY, EVENT_EXTERNAL_TOUCH_DISCONNECTED, EVENT_EXTERNAL_KEY});
    if (!m_accessories.isListening()) {
        KTCore::Console::printError("App", "Cannot listen for head units on %s",
                                    KTPlatform::AccessoryManager::socketPath().c_str());
        flow().addAlertView(std::make_shared<KTUI::Alert>(
            getString("HeadUnitsUnavailable_Title"),
            getString("HeadUnitsUnavailable_Message", KTPlatform::Storage::homeDirectory()),
            std::vector{getString("OK")}));
    }
}

ExternalTouchDeviceInterface* HeadUnitHost::link() const {
    return m_link.get();
}

bool HeadUnitHost::isReady() const {
    return m_link && m_link->authComplete();
}

void HeadUnitHost::dropLink() {
    if (const auto link = std::exchange(m_link, nullptr)) {
        link->disconnect();
        updateTouchMode();
    }
}

void HeadUnitHost::restartAccessory() {
    if (!isReady()) {
        dropLink();
    }
    startAccessory();
}

void HeadUnitHost::startAccessory() {
    for (const AccessoryPtr& accessory : m_accessories.connectedAccessories()) {
        startSpecificAccessory(accessory);
    }
}

void HeadUnitHost::startSpecificAccessory(const AccessoryPtr& accessory) {
    if (m_link) {
        return;
    }
    m_link = HeadUnitLink::create(accessory, m_router);
    if (!m_link) {
        for (const std::string& protocol : accessory->protocolStrings()) {
            KTCore::Console::print("App", "Unsupported accessory protocol %s", protocol.c_str());
        }
    }
}

void HeadUnitHost::accessoryChanged(const AccessoryPtr& accessory, bool isConnected) {
    if (isConnected) {
        startSpecificAccessory(accessory);
    } else if (m_link && m_link->accessory() == accessory.get()) {
        dropLink();
        // Another unit may have been waiting.
        startAccessory();
    }
}

void HeadUnitHost::updateTouchMode() const {
    const auto map = std::dynamic_pointer_cast<MapViewWrapperController>(flow().externalNavigationViewController());
    if (!map || map->externalDisplayWithTouch() == isReady()) {
        return;
    }
    KTUI::send(m_router.window(), &KTUI::View::setUserInteractionEnabled, isReady());
    map->setExternalDisplayWithTouch(isReady());
    map->adjustForExternalAccessory(isReady() ? m_link->accessory() : nullptr);
}

void HeadUnitHost::sendDisplayLog() const {
    if (const KTPlatform::Accessory* accessory = isReady() ? m_link->accessory() : nullptr) {
        // An accessory does not tell its model.
        SubscriptionManager::sharedInstance().sendDisplayLogWithProtocol(accessory->protocolStrings().front(),
                                                                         std::nullopt, accessory->manufacturer());
    }
}

void HeadUnitHost::onEvent(int event, long param1, long param2) {
    if (event == EVENT_EXTERNAL_TOUCH_READY) {
        updateTouchMode();
        sendDisplayLog();
    } else if (event == EVENT_EXTERNAL_TOUCH_DISCONNECTED) {
        m_link.reset();
        updateTouchMode();
    } else if (param1 == kHomeKey && param2 == kKeyPressed) {
        homeKeyWasPressed();
    }
}

void HeadUnitHost::homeKeyWasPressed() {
    const std::int64_t nowMs = KTPlatform::Clock::monotonicMs();
    if (m_homeKeyMs && nowMs - *m_homeKeyMs < kHomeKeyPauseMs) {
        return;
    }
    m_homeKeyMs = nowMs;
    KTPlatform::Desktop& desktop = KTPlatform::Desktop::current();
    if (desktop.canOpenURL(kHomeKeyURL)) {
        desktop.openURL(kHomeKeyURL);
    }
}
