#include "app/screens/options/PreloadControls.h"

#include "KTNetwork/NetworkManager.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/options/OriginRow.h"
#include "app/screens/settings/PrecacheStatus.h"
#include "app/stores/DestinationManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kBarMargin = 5;

MapPrecacheManager& manager() {
    return MapPrecacheManager::sharedInstance();
}

} // namespace

PreloadControls::PreloadControls(ManagedViewController& screen, Destination* destination)
    : m_screen(screen), m_preloadButton(&screen, "preloadButton"), m_progressBar(&screen, "progressBar"),
      m_progressMiddle(&screen, "progressMiddle"), m_progressEnd(&screen, "progressEnd"),
      m_progressTitle(&screen, "progressTitle"), m_progressPercentLabel(&screen, "progressPercentLabel"),
      m_progressSpinner(&screen, "progressSpinner"), m_destination(destination) {
    screen.bindAction("preloadAction", [this] { preloadAction(); });
}

void PreloadControls::followManager() {
    if (manager().precacheDelegate() == this) {
        return;
    }
    manager().setPrecacheDelegate(this);
    m_progressBar->setHidden(manager().state() == PrecacheState::Idle);
    onPrecacheProgress(manager().completion());
    showState(PrecacheStatus::title());
}

void PreloadControls::preloadAction() {
    playButtonSound();
    if (manager().state() != PrecacheState::Idle) {
        manager().cancel();
    } else if (!KTNetwork::NetworkManager::isConnected()) {
        Utilities::showSimpleAlertWithMessageID("Error_NoConnection");
    } else if (std::exchange(m_hasShownDialog, true)) {
        startPreload();
    } else {
        // Its one button starts the download, so Escape must not press it.
        KTUI::Alert::present("", getString("PreloadMaps_Explanation"), {getString("OK")}, &m_screen, [this](int) {
            startPreload();
        })->setEscapeChoosesNothing();
    }
}

void PreloadControls::startPreload() {
    DestinationManager& destinations = *DestinationManager::get();
    if (!m_destination->isManaged()) {
        m_destination = destinations.findOrAddDestination(m_destination);
    }
    m_destination->touch();
    destinations.saveState();
    if (Destination* origin = destinations.getOrigin()) {
        manager().startPrecacheFromDestination(origin, m_destination);
    } else {
        m_ownStart = OriginRow::getStartPoint();
        manager().startPrecacheFrom(m_ownStart, m_destination);
    }
}

bool PreloadControls::isPreloadingCurrentRoute() const {
    const bool startedHere = !DestinationManager::get()->getOrigin() && manager().start() == m_ownStart;
    const bool hasSameStart = startedHere || manager().start() == OriginRow::getStartPoint();
    return hasSameStart && manager().dest() && manager().dest()->getPoint() == m_destination->getPoint();
}

void PreloadControls::showState(const std::string& title) {
    const PrecacheState state = manager().state();
    const bool isOtherRoute = state == PrecacheState::Running && !isPreloadingCurrentRoute();
    m_progressTitle->setText(isOtherRoute ? "Loading other route" : title);
    m_progressSpinner->setAnimating(state == PrecacheState::Starting || state == PrecacheState::Running);
    m_preloadButton->setTitle(
        getString(state == PrecacheState::Idle ? "PreloadMaps_StartButton" : "PreloadMaps_StopButton"));
}

void PreloadControls::onPrecacheProgress(float completion) {
    if (completion >= 0 && completion <= 1) {
        m_completion = completion;
        m_progressPercentLabel->setText(PrecacheStatus::percentText(completion));
        layOutProgress();
    }
}

void PreloadControls::layOutProgress() {
    m_screen.view()->layoutIfNeeded();
    const float inset = kBarMargin + m_progressEnd->width();
    const float filled = std::floor(std::max(m_progressBar->width() - 2 * inset, 0.0F) * m_completion);
    Utilities::setXAndWidth(inset, filled, m_progressMiddle.get());
    m_progressEnd->setX(inset + filled);
}

void PreloadControls::onPrecacheActivity(PrecacheActivity activity) {
    m_progressBar->setHidden(false);
    layOutProgress();
    showState(activity == PrecacheActivity::None ? m_progressTitle->text() : PrecacheStatus::title(activity));
}

void PreloadControls::onPrecacheError(PrecacheError error) {
    PrecacheStatus::showError(error);
    m_progressTitle->setText(PrecacheStatus::title(PrecacheActivity::Aborted));
}
