#include "app/flow/FlowControllerBase.h"
#include "app/screens/account/CreateAccountViewController.h"
#include "app/screens/account/ForgotPasswordViewController.h"
#include "app/screens/account/IdFrontPageViewController.h"
#include "app/screens/account/LoginViewController.h"
#include "app/screens/account/TrafficOptInViewController.h"
#include "app/screens/base/RateMeViewController.h"
#include "app/stores/PrefsManager.h"

void FlowControllerBase::pushAccountModal(std::shared_ptr<KTUI::ViewController> controller) {
    popAccountModal();
    m_accountModal = controller;
    KTUI::View::dismissKeyboard();
    layOverEverything(*controller);
}

void FlowControllerBase::popAccountModal() {
    if (const auto modal = std::exchange(m_accountModal, nullptr)) {
        modal->view()->removeFromSuperview();
        KTUI::releaseLater(modal);
    }
}

void FlowControllerBase::openRateMe() {
    pushAccountModal(std::make_shared<RateMeViewController>());
}

void FlowControllerBase::openNonUpgradeRateMe() {
    pushAccountModal(std::make_shared<RateMeViewController>(true));
}

void FlowControllerBase::openIdFrontPage() {
    pushAccountModal(std::make_shared<IdFrontPageViewController>());
}

void FlowControllerBase::openIdFrontPage(bool isReminder) {
    if (m_accountModal) {
        return;
    }
    const auto page = std::make_shared<IdFrontPageViewController>();
    page->setShowReminder(isReminder);
    pushAccountModal(page);
}

void FlowControllerBase::openLogin(bool backIsPop) {
    const auto form = std::make_shared<LoginViewController>();
    form->setBackIsPop(backIsPop);
    pushAccountModal(form);
}

void FlowControllerBase::openRegister(bool backIsPop) {
    const auto form = std::make_shared<CreateAccountViewController>();
    form->setBackIsPop(backIsPop);
    pushAccountModal(form);
}

void FlowControllerBase::openForgotPassword() {
    pushAccountModal(std::make_shared<ForgotPasswordViewController>());
}

void FlowControllerBase::showProbeOptIn() {
    if (m_probeOptIn || PrefsManager::get(PrefBooleanName::HasSeenProbeOptIn)) {
        return;
    }
    m_probeOptIn = std::make_shared<TrafficOptInViewController>(
        [this] { KTUI::releaseLater(std::exchange(m_probeOptIn, nullptr)); });
    layOverEverything(*m_probeOptIn);
}
