#pragma once

#include "app/screens/settings/PreferenceForm.h"

/// "Facebook": logging in to the social network, and the offer to check in on arrival.
class ThirdPartySettingsViewController : public PreferenceForm {
public:
    ThirdPartySettingsViewController();

    void onEvent(int event, long param1, long param2) override;

protected:
    void loadView() override;

private:
    void facebookPlacesAction();

    /// A log-in has been started and not answered.
    bool m_processOutstanding = false;
};
