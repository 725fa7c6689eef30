#pragma once

#include "app/core/ScreenOpeners.h"

/// A copy of the map on the second screen.
class ExternalDisplay {
public:
    /// What the log says of the device behind the screen.
    struct Accessory {
        std::string manufacturer;
        std::string modelNumber;
        std::string firmware;
    };

    static bool isScreenAttached();

    /// Does nothing without a second screen. `createMap` is asked for a MapScreen when none is shown yet.
    void start(const std::function<ScreenPtr()>& createMap, const Accessory& accessory);
    void stop();
    /// Null while the display is not in use.
    const ScreenPtr& map() const { return m_map; }

private:
    ScreenPtr m_map;
};
