#pragma once

#include "app/screens/settings/PreferenceForm.h"

/// "Driving & Traffic": how routes are calculated, and the traffic options. When a change would alter the route being
/// guided, it offers to calculate that again; declining takes the change back.
class DrivingSettingsViewController : public PreferenceForm {
public:
    DrivingSettingsViewController();

protected:
    void loadView() override;

private:
    void addRouteRows();
    void addTrafficRows();
    void addAvoidanceToggle(const std::string& text, PrefBooleanName pref);

    void routeTypeAction(int type);
    void pedestrianAction(bool walks);
    void routeTrafficDidChange();
    void waypointOrderDidChange();
    void rerouteWithConfirmation(Action cancelCallback);
};
