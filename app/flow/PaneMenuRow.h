#pragma once

#include "app/core/ScreenOpeners.h"

#include <span>

/// A row of a menu, and the screen that it opens: on the tablet, in the pane beside the menu.
struct PaneMenuRow {
    int tag;
    /// A text or a key of the string table, as the menu has it.
    const char* name;
    const char* icon;
    void (ScreenOpeners::*open)();
};

/// Clicks, and opens the screen of the row that has the tag, if there is one.
void openPaneMenuRow(std::span<const PaneMenuRow> rows, int tag);
