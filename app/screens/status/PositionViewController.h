#pragma once

#include "app/core/LocationAdapter.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/status/PositionLabels.h"

/// The base of the screens that show the position in figures. Their adapter delivers only while they can be seen.
class PositionViewController : public ManagedViewController, public LocationAdapterDelegate {
public:
    void viewWillAppear(bool /*animated*/) override { setUpdating(true); }
    /// A screen that has been in the background becomes active again without having been hidden.
    void viewDidAppear(bool /*animated*/) override { setUpdating(true); }
    void viewWillDisappear(bool /*animated*/) override { setUpdating(false); }
    /// A page beside the active one is hidden without having been active.
    void viewDidDisappear(bool /*animated*/) override { setUpdating(false); }
    void onEvent(int event, long param1, long param2) override;
    void updateLocation(const KTNav::Location* location) override { m_positionLabels.show(*location); }

protected:
    using ManagedViewController::ManagedViewController;

    void viewDidLoad() override;

    LocationAdapter m_locationAdapter;

private:
    void setUpdating(bool updating);

    PositionLabels m_positionLabels{*this};
};
