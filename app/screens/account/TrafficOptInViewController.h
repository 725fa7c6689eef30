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

/// Asks whether anonymous traffic probes may be sent, and stores the answer. It is laid over everything. Only the
/// user gives consent: the question opens on the setting as it stands, which is off until the user turns it on, and
/// Escape answers that none may be sent, since a key that means "away" never gives it.
class TrafficOptInViewController : public KTUI::ViewController {
public:
    /// `onClosed` is called when the answer is saved and the panel has left the screen.
    explicit TrafficOptInViewController(KTUI::Callback<void()> onClosed);

protected:
    void viewDidLoad() override;

private:
    /// A tap on a choice selects it, even when it is selected already: "opt out" twice never means agree.
    void choose(bool agrees);
    void okAction();
    void declineAction();
    void showChoice(bool agrees);

    KTUI::Outlet<TrafficOptInPanel> m_panel{this, "trafficOptInPanel"};
    KTUI::Outlet<KTUI::Button> m_agreeProbeDataButton{this, "agreeProbeDataButton"};
    KTUI::Outlet<KTUI::Button> m_optOutProbeDataButton{this, "optOutProbeDataButton"};
    KTUI::Callback<void()> m_onClosed;
};
