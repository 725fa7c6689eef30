#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/ViewController.h"

/// The warning that the user agrees to at start-up. Make it with std::make_shared and add its view to the rotating
/// view: it keeps itself alive until the user has agreed or the application ends, and reports to the flow controller's
/// disclaimerDoneNeverAgain().
class DisclaimerViewController : public KTUI::ViewController {
public:
    explicit DisclaimerViewController(const std::string& layoutName = "DisclaimerView2");

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    void eulaAction();
    void dontShowAgainAction();
    void agreeAction();

    KTUI::Outlet<KTUI::Button> m_agreeButton{this, "agreeButton"};
    KTUI::Outlet<KTUI::Button> m_dontShowAgainButton{this, "dontShowAgainButton"};
    std::shared_ptr<DisclaimerViewController> m_selfWhileShown;
};
