#pragma once

#include "app/stores/PrefNames.h"

/// Which preferences remember a main map's look in one situation.
struct MapPreferences {
    bool navigating = false;
    bool isTrafficView = false;
    bool onTouchDisplay = false;

    /// It also depends on the provider of the guided route.
    PrefIntegerName style() const;
    // Of the flat modes.
    PrefBooleanName autoCenter() const;
    PrefIntegerName orientation() const;
};
