#include "app/phone/navigate/NavigateOptionsViewController.h"

#include "KTCore/config/Config.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"

namespace {

constexpr const char* kConfigGroup = "NavOptions";

} // namespace

NavigateOptionsViewController::NavigateOptionsViewController(Destination* destination)
    : ManagedViewController("NavigateOptionsView"), m_destination(destination) {
    setTitle(getString("NavigateOptions_Title"));
    setNextButtonText("Navigate");
    m_showNextButton = true;
    m_hideTopBarInPortraitMode = true;
    bindAction("preflightAction", &NavigateOptionsViewController::preflightAction);
}

void NavigateOptionsViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    m_choices.load();
    const KTCore::Config& config = *app().getConfig();
    m_lvgTitleLabel->setText(config.getString(kConfigGroup, "LVGTitle", "Voice Guidance"));
    m_manualTitleLabel->setText(config.getString(kConfigGroup, "ManualGuidanceTitle", "Silent Guidance"));
}

void NavigateOptionsViewController::nextAction() {
    playButtonSound();
    m_choices.navigateTo(m_destination);
}

void NavigateOptionsViewController::preflightAction() {
    playButtonSound();
    flow().openPreloadMaps(m_destination);
}
