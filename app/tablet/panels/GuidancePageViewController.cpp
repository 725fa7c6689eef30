#include "app/tablet/panels/GuidancePageViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"

#include <utility>

using Screen = GuidancePageViewController;

namespace {

/// The one that was navigated to last, else the one that was used last; null when none is stored.
Destination::Ref lastDestination() {
    const DestinationList recent = DestinationManager::get()->queryRecentDestinations();
    if (recent.isEmpty()) {
        return nullptr;
    }
    DestinationList navigated = recent;
    navigated.sort(Destination::SortProc_MostRecentlyNavigated, 0);
    return navigated.first()->getNavigationCount() > 0 ? navigated.first() : recent.first();
}

} // namespace

Screen::GuidancePageViewController(const std::string& layoutName, std::string bannerCategory)
    : ManagedViewController(layoutName), m_bannerCategory(std::move(bannerCategory)) {
    bindAction("resumeAction", &Screen::resumeAction);
    bindAction("findAction", [] {
        playButtonSound();
        flow().selectFind();
    });
    bindAction("gotoAction", [] {
        playButtonSound();
        flow().selectGoTo();
    });
}

void Screen::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    setUpBanner(*m_advertisementView, "_a");
    setUpBanner(*m_advertisementView2, "_b");
    subscribe({EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED});
    followGuidance(app().guidanceLayer()->isGuidanceActive());
}

void Screen::setUpBanner(UIAdvertisementView& banner, const char* suffix) const {
    banner.setDelegate(&flow());
    banner.setCategory(m_bannerCategory + suffix);
}

void Screen::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == EVENT_NAVIGATION_STARTED || event == EVENT_NAVIGATION_STOPPED) {
        followGuidance(event == EVENT_NAVIGATION_STARTED);
    }
}

void Screen::followGuidance(bool isActive) {
    updateLayout();
    if (isActive) {
        guidanceDidBegin();
    } else {
        guidanceDidEnd();
        updateResumeButton();
    }
}

void Screen::updateLayout() {
    ManagedViewController::updateLayout();
    m_emptyMessage->setHidden(app().guidanceLayer()->isGuidanceActive());
}

void Screen::updateResumeButton() {
    m_resumeDestination = lastDestination();
    m_resumeButton->setEnabled(m_resumeDestination != nullptr);
    m_resumeAddressLabel->setText(m_resumeDestination ? m_resumeDestination->getDisplayName().str()
                                                      : "No Previous Destination Found");
}

void Screen::resumeAction() {
    playButtonSound();
    GuidanceLayer& guidance = *app().guidanceLayer();
    if (!DestinationActions::canAddStop() && guidance.hasLastRoute()) {
        guidance.startLastGuidance();
    } else if (const Destination::Ref destination = m_resumeDestination) {
        DestinationActions::navigateTo(destination, false);
    }
}
