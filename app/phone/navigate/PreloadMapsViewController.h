#pragma once

#include "app/screens/options/OriginRow.h"
#include "app/screens/options/PreloadControls.h"

/// Prepares for a trip from an origin that the user may choose: pre-loads the map along its route, or drives it in
/// simulation. Unless guidance runs, loading the view forgets the origin chosen before.
class PreloadMapsViewController : public ManagedViewController {
public:
    /// Not null.
    explicit PreloadMapsViewController(Destination* destination);

    void viewWillAppear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    void simulateAction();

    KTUI::Outlet<KTUI::Label> m_destinationName{this, "destinationName"};
    OriginRow m_origin{*this};
    PreloadControls m_preload;
};
