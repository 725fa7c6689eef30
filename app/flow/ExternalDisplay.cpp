#include "app/flow/ExternalDisplay.h"

#include "KTCore/system/Console.h"
#include "KTUI/Application.h"
#include "app/flow/MapScreen.h"
#include "app/screens/base/ManagedViewController.h"

namespace {

void logDisplay(const ExternalDisplay::Accessory& accessory, KTUI::Size size) {
    using KTCore::Console;
    Console::print("App", "External Display reports the following");
    Console::print("App", "  mfr %s modelNumber %s firmware %s", accessory.manufacturer.c_str(),
                   accessory.modelNumber.c_str(), accessory.firmware.c_str());
    Console::print("App", "  reported width %0.1f height %0.1f", size.width, size.height);
}

} // namespace

bool ExternalDisplay::isScreenAttached() {
    return KTUI::Application::shared() && KTUI::Application::shared()->externalWindow();
}

void ExternalDisplay::start(const std::function<ScreenPtr()>& createMap, const Accessory& accessory) {
    if (!isScreenAttached()) {
        return;
    }
    const auto window = KTUI::Application::shared()->externalWindow();
    if (!m_map) {
        m_map = createMap();
        window->setUserInteractionEnabled(false);
        window->setBackgroundColor(KTUI::Color::black());
    }
    if (!m_map) {
        return;
    }
    logDisplay(accessory, window->size());
    m_map->view()->setFrame(window->bounds());
    KTUI::send(std::dynamic_pointer_cast<MapScreen>(m_map), &MapScreen::setExternalDisplay, true);
    window->addSubview(m_map->view());
    m_map->setVisible(true);
    m_map->setActive(true);
}

void ExternalDisplay::stop() {
    if (const ScreenPtr map = std::exchange(m_map, nullptr)) {
        map->setActive(false);
        map->setVisible(false);
        map->view()->removeFromSuperview();
    }
}
