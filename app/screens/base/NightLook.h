#pragma once

#include "KTUI/Color.h"

#include <functional>
#include <vector>

namespace KTUI {
class Label;
class Owner;
class TableView;
} // namespace KTUI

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

/// Calls `dress` now, and with each change of the look, with whether it is night, for as long as the owner lasts.
void follow(const KTUI::Owner& owner, std::function<void(bool night)> dress);
/// For a list whose notes stand on its table's ground while it has no rows: the ground, the first note in the text
/// colour and the others in the secondary one follow the look. The owner holds the views; by day they keep the
/// colours that they have now.
void followWithEmptyList(const KTUI::Owner& owner, KTUI::TableView& table, const std::vector<KTUI::Label*>& notes);

} // namespace NightLook
