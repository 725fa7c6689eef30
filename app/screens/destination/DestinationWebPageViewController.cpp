#include "app/screens/destination/DestinationWebPageViewController.h"

#include "KTCore/config/Config.h"
#include "app/core/AppDelegate.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/stores/PrefsManager.h"

DestinationWebPageViewController::DestinationWebPageViewController(const std::string& url, const std::string& title,
                                                                   Destination* destination)
    : WebPageViewController(url, title, true), m_destination(destination) {
    m_useBorder = flow().isTablet();
    setNextButtonText("Navigate");
}

void DestinationWebPageViewController::viewDidLoad() {
    WebPageViewController::viewDidLoad();
    m_showNextButton = m_destination && app().getConfig()->getBool("application", "allowNavFromWebView", true);
    m_showDoneButton = !m_showNextButton;
}

void DestinationWebPageViewController::nextAction() {
    playButtonSound();
    if (m_showNextButton) {
        DestinationActions::navigateTo(m_destination, PrefsManager::get(PrefBooleanName::RouteManual));
    }
}
