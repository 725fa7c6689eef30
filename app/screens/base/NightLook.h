#pragma once

#include "KTUI/Color.h"

namespace KTUI {
class TableView;
}

/// Whether the screens that the driver reads beside the map wear their night look: the setting of night mode, and in
/// automatic mode the sun. The rows of menus and lists follow it.
namespace NightLook {

/// What the setting asks for now, which the maps follow too.
bool isNightModeOn();
/// The look of the lists, as it was when last updated.
bool isNight();
/// Takes the look that the setting asks for now, and redresses every list on the main window when it changes. It is
/// called again whenever the setting changes and, in automatic mode, every minute while the main window lasts.
void update();

/// Text on the rows of the current look: black on the light strips by day, white on the dark ones at night.
KTUI::Color text();
KTUI::Color secondaryText();

/// Gives a list table the ground of the current look, and gives it back its own by day.
void dressTable(KTUI::TableView& table);

} // namespace NightLook
