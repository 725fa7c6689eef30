#pragma once

#include "app/core/ScreenOpeners.h"

#include <span>

/// A row of a menu in the left pane, and the screen that it puts into the right one.
struct PaneMenuRow {
    int tag;
    /// A text or a key of the string table, as the menu has it.
    const char* name;
    const char* icon;
    void (ScreenOpeners::*open)();
};

/// Clicks, and replaces the right pane with the screen of the row that has the tag, if there is one.
void openPaneMenuRow(std::span<const PaneMenuRow> rows, int tag);
