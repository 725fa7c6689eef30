#pragma once

#include "app/screens/options/OriginRow.h"
#include "app/screens/options/PreloadControls.h"
#include "app/screens/options/RouteChoices.h"

/// Between choosing a destination and going there: where to start, how to travel and be guided, a simulated drive,
/// and the pre-load of the map. "Start Nav" starts guidance, and the screen stays on its stack.
class NavigateOptionsViewController_ipad : public ManagedViewController {
public:
    /// Not null. Unless guidance runs, this forgets the origin chosen before.
    explicit NavigateOptionsViewController_ipad(Destination* destination);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;
    void nextAction() override;

protected:
    void viewDidLoad() override;

private:
    void preflightAction();

    KTUI::Outlet<KTUI::Label> m_destinationName{this, "destinationName"};
    RouteChoices m_choices{*this};
    OriginRow m_origin{*this};
    PreloadControls m_preload;
};
