#pragma once

#include "KTUI/Slider.h"
#include "app/screens/settings/form/SettingsItem.h"

/// The volume of the device's music player. The control exists, and counts as a user of the audio layer, only while
/// the row is enabled; the form enables it while it is in sight.
class SettingsItemVolumeView : public SettingsItem {
public:
    explicit SettingsItemVolumeView(const KTUI::Rect& frame = {});
    ~SettingsItemVolumeView() override;

    bool enabled() const { return m_volumeView != nullptr; }
    void setEnabled(bool enabled);

    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;

private:
    void addControl();
    void removeControl();

    std::shared_ptr<KTUI::Slider> m_volumeView;
};
