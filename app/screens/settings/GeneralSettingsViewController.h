#pragma once

#include "app/screens/settings/PreferenceForm.h"

/// "General": units, the directions list, the simulation's speed, the phone's orientation lock, the sensors, the
/// parking prompt, and erasing the user's data.
class GeneralSettingsViewController : public PreferenceForm {
public:
    GeneralSettingsViewController();

protected:
    void loadView() override;

private:
    void addUnitRows();
    void addSimulationRows();
    void addOrientationRows();
    void addSensorRows();
    void addErasingRows();
};
