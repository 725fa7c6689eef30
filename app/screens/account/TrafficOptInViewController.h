#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/ViewController.h"

/// The ground of the question, which hears Escape.
class TrafficOptInPanel : public KTUI::View {
public:
    KTUI::Callback<void()> onEscape;

    bool keyCommand(const KTUI::KeyEvent& event) override;
};

/// Asks whether anonymous traffic probes may be sent, and stores the answer. It is laid over everything. Escape
/// answers that none may be sent: a key that means "away" never gives consent.
class TrafficOptInViewController : public KTUI::ViewController {
public:
    /// `onClosed` is called when the answer is saved and the panel has left the screen.
    explicit TrafficOptInViewController(KTUI::Callback<void()> onClosed);

protected:
    void viewDidLoad() override;

private:
    /// A tap on either choice, even on the one that is selected, selects the other.
    void flipChoice();
    void okAction();
    void declineAction();
    void showChoice(bool agrees);

    KTUI::Outlet<TrafficOptInPanel> m_panel{this, "trafficOptInPanel"};
    KTUI::Outlet<KTUI::Button> m_agreeProbeDataButton{this, "agreeProbeDataButton"};
    KTUI::Outlet<KTUI::Button> m_optOutProbeDataButton{this, "optOutProbeDataButton"};
    KTUI::Callback<void()> m_onClosed;
};
