#pragma once

#include "KTUI/Label.h"
#include "KTUI/Outlet.h"
#include "KTUI/ViewController.h"

/// Asks the user to rate the application. It is shown as the account modal; either button pops that and then tells the
/// flow controller doneWithRateMe(), once.
class RateMeViewController : public KTUI::ViewController {
public:
    /// On the phone, the prompt that follows an upgrade thanks the user for it.
    explicit RateMeViewController(bool nonUpgrade = false);

    void rateAction() { answer(true); }
    void skipAction() { answer(false); }

protected:
    void viewDidLoad() override;

private:
    void answer(bool rate);

    KTUI::Outlet<KTUI::Label> m_headline{this, "headline"};
    bool m_nonUpgrade;
    bool m_answered = false;
};
