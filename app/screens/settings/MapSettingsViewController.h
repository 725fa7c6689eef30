#pragma once

#include "app/screens/settings/PreferenceForm.h"

class PrecacheSection;

/// "Map Settings": a pre-load that is under way, the stored maps, the speed signs and the night colours.
class MapSettingsViewController : public PreferenceForm {
public:
    MapSettingsViewController();
    ~MapSettingsViewController() override;

    void onEvent(int event, long param1, long param2) override;

protected:
    void loadView() override;

private:
    void addStoredMapRows();
    void addDisplayRows();
    void addNightModeRows();
    void clearMapCacheCallback();

    std::unique_ptr<PrecacheSection> m_precacheSection;
    std::shared_ptr<SettingsItemButton> m_clearMapCacheButton;
};
