#pragma once

#include "app/flow/PaneMenuRow.h"

/// The rows of the Settings menu of either edition, in order.
std::span<const PaneMenuRow> settingsMenuRows();
/// The tag of the row that opens its page with `open`, or 0 when no row does.
int settingsMenuTagOf(void (ScreenOpeners::*open)());
