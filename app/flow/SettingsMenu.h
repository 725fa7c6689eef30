#pragma once

#include "app/flow/PaneMenuRow.h"

/// The rows of the Settings menu of either edition, in order.
std::span<const PaneMenuRow> settingsMenuRows();
