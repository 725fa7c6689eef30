#include "app/flow/FlowControllerBase.h"
#include "app/screens/base/RateMeViewController.h"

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
