#pragma once

#include "app/screens/options/RouteChoices.h"
#include "app/stores/Destination.h"

/// Between choosing a destination and going there: how to travel and be guided, and the way to the pre-load screen.
/// "Navigate" starts guidance, and the screen stays on its stack.
class NavigateOptionsViewController : public ManagedViewController {
public:
    /// Not null.
    explicit NavigateOptionsViewController(Destination* destination);

    void nextAction() override;

protected:
    void viewDidLoad() override;

private:
    void preflightAction();

    KTUI::Outlet<KTUI::Label> m_lvgTitleLabel{this, "lvgTitleLabel"};
    KTUI::Outlet<KTUI::Label> m_manualTitleLabel{this, "manualTitleLabel"};
    RouteChoices m_choices{*this};
    Destination::Ref m_destination;
};
