#include "app/tablet/panels/NavigateOptionsViewController_ipad.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"

using Screen = NavigateOptionsViewController_ipad;

Screen::NavigateOptionsViewController_ipad(Destination* destination)
    : ManagedViewController("NavigateOptionsView"), m_preload(*this, destination) {
    setTitle(getString("NavigateOptions_Title"));
    m_showNextButton = true;
    m_showFullTitle = true;
    bindAction("preflightAction", &Screen::preflightAction);
    OriginRow::forgetOriginUnlessGuiding();
}

void Screen::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    subscribe({EVENT_ORIGIN_CHANGED});
    setNextButtonText("Start Nav");
    m_destinationName->setText(m_preload.destination()->getDisplayName().str());
    m_choices.load();
    m_origin.load();
}

void Screen::viewWillAppear(bool /*animated*/) {
    m_preload.followManager();
}

void Screen::viewDidAppear(bool /*animated*/) {
    m_origin.setOriginLabel();
    flow().setSelectedDestination(m_preload.destination());
}

void Screen::updateLayout() {
    ManagedViewController::updateLayout();
    m_preload.layOutProgress();
}

void Screen::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == EVENT_ORIGIN_CHANGED) {
        m_origin.setOriginLabel();
    }
}

void Screen::nextAction() {
    playButtonSound();
    m_choices.navigateTo(m_preload.destination());
}

void Screen::preflightAction() {
    playButtonSound();
    RouteChoices::simulate(m_preload.destination(), m_choices.walking());
}
