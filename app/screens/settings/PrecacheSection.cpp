#include "app/screens/settings/PrecacheSection.h"

#include "KTNav/location/LocationManager.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/Utilities.h"
#include "app/screens/settings/PrecacheStatus.h"
#include "app/screens/settings/PreferenceForm.h"
#include "app/screens/settings/form/SettingsItemProgress.h"

namespace {

constexpr float kHeadingFontSize = 16;
constexpr int kSamePlaceMetres = 10;

MapPrecacheManager& manager() {
    return MapPrecacheManager::sharedInstance();
}

bool isIdle() {
    return manager().state() == PrecacheState::Idle;
}

void stopPreloadingAction() {
    if (!isIdle()) {
        manager().cancel();
    } else if (KTNetwork::NetworkManager::isConnected()) {
        manager().resume();
    } else {
        Utilities::showSimpleAlertWithMessageID("Error_NoConnection");
    }
}

} // namespace

bool PrecacheSection::isNeeded() {
    return manager().dest() && !isIdle();
}

PrecacheSection::PrecacheSection(PreferenceForm& form) : m_form(form) {
    addHeadingRows();
    addProgressRows();
    m_form.addRow<SettingsItemBreak>();

    manager().setPrecacheDelegate(this);
    setStartLabel();
    PrecacheSection::onPrecacheProgress(manager().completion());
}

void PrecacheSection::addHeadingRows() {
    const auto heading = m_form.addLabel("Map Pre-Load Status");
    heading->setCenter(true);
    heading->setBold(true);
    heading->setFontSize(kHeadingFontSize);
    m_form.addRow<SettingsItemHairline>();
    m_startLabel = addPlaceRow("Start: ", "Loading...");
    addPlaceRow("End: ", manager().dest()->getDisplayName().str());
    m_form.addRow<SettingsItemHairline>();
}

std::shared_ptr<SettingsItemLabel> PrecacheSection::addPlaceRow(const std::string& title, const std::string& text) {
    const auto row = m_form.addLabel(text);
    row->setTitle(title);
    row->setFontSize(kHeadingFontSize);
    return row;
}

void PrecacheSection::addProgressRows() {
    m_stopPreloadingButton = m_form.addButton(PrecacheStatus::buttonText(), stopPreloadingAction);
    m_preloadingProgressLabel = m_form.addRow<SettingsItemLabel>();
    m_preloadingProgressLabel->setTitle(PrecacheStatus::title());
    m_preloadingProgressLabel->setAlignment(KTUI::TextAlignment::Right);
    m_preloadingProgressBar = m_form.addRow<SettingsItemProgress>();
}

void PrecacheSection::setStartLabel() {
    if (const Destination* start = manager().startDestination()) {
        m_startLabel->setText(start->getDisplayName().str());
    } else if (manager().start().compare(KTNav::LocationManager::getActivePoint(), kSamePlaceMetres)) {
        m_startLabel->setText("Current Location");
    } else {
        m_startLookup.onResult = [this](KTNav::Address*, const std::string& text) {
            m_startLabel->setText(text);
            m_form.updateLayout();
        };
        m_startLookup.start(manager().start());
    }
}

void PrecacheSection::showStatus(const std::string& title) {
    m_preloadingProgressLabel->setTitle(title);
    m_form.updateLayout();
}

void PrecacheSection::mapsWereCleared() {
    if (isIdle()) {
        onPrecacheProgress(0);
        showStatus({});
    }
}

void PrecacheSection::onPrecacheProgress(float completion) {
    if (completion >= 0 && completion <= 1) {
        m_preloadingProgressBar->setProgress(completion);
        m_preloadingProgressLabel->setText(PrecacheStatus::percentText(completion));
        // The size of the stored maps grows with it.
        m_form.syncButtons();
    }
}

void PrecacheSection::onPrecacheActivity(PrecacheActivity activity) {
    m_stopPreloadingButton->setText(PrecacheStatus::buttonText());
    if (activity != PrecacheActivity::None) {
        m_preloadingProgressLabel->setTitle(PrecacheStatus::title(activity));
    }
    m_form.updateLayout();
}

void PrecacheSection::onPrecacheError(PrecacheError error) {
    PrecacheStatus::showError(error);
    showStatus(PrecacheStatus::title(PrecacheActivity::Aborted));
}
