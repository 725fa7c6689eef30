#include "app/flow/SettingsMenu.h"

#include <algorithm>

namespace {

constexpr PaneMenuRow kRows[] = {
    {1, "General", "icon_general.png", &ScreenOpeners::openSettingsGeneral},
    {2, "Driving & Traffic Options", "goto_parkingspots.png", &ScreenOpeners::openSettingsDriving},
    {3, "Voice & Sound", "icon_audio.png", &ScreenOpeners::openSettingsAudio},
    {7, "Map Settings", "icon_maps.png", &ScreenOpeners::openSettingsMaps},
    {4, "Help & Info", "icon_info.png", &ScreenOpeners::openSettingsHelp},
    {5, "Quorvel-ID", "icon_id_card.png", &ScreenOpeners::openSettingsId},
    {6, "Facebook", "icon_facebook.png", &ScreenOpeners::openSettingsThirdParty},
    {8, "About", "icon_about.png", &ScreenOpeners::openSettingsAbout},
};

} // namespace

std::span<const PaneMenuRow> settingsMenuRows() {
    return kRows;
}

int settingsMenuTagOf(void (ScreenOpeners::*open)()) {
    const auto row = std::ranges::find(kRows, open, &PaneMenuRow::open);
    return row == std::end(kRows) ? 0 : row->tag;
}
