#pragma once

#include "app/screens/map/MapMode.h"

#include <vector>

/// The nine map modes, and which of them one screen may show just now. At first it may show none. The modes that it
/// hands out live as long as it does.
class MapModeManager {
public:
    MapModeManager();

    /// Null for a number that names no mode.
    const MapMode* modeForEnum(int modeEnum) const;
    /// The mode without traffic, or null.
    const MapMode* modeForProvider(MapMode::Provider provider, KTNav::MapStyle style) const;

    /// False for null.
    bool mapModeIsValid(const MapMode* mode) const;
    /// In the order of the map options menu.
    std::vector<const MapMode*> validModes() const;
    /// That mode when it is valid, else the last valid one, else the first of all. Never null.
    const MapMode* validModeWithPreference(const MapMode* preferred) const;

    bool allow3DModes() const { return m_allow3DModes; }
    void setAllow3DModes(bool allow) { m_allow3DModes = allow; }
    bool allowDecartaModes() const { return m_allowDecartaModes; }
    void setAllowDecartaModes(bool allow) { m_allowDecartaModes = allow; }
    bool allowBingModes() const { return m_allowBingModes; }
    void setAllowBingModes(bool allow) { m_allowBingModes = allow; }
    bool allowTrafficModes() const { return m_allowTrafficModes; }
    void setAllowTrafficModes(bool allow) { m_allowTrafficModes = allow; }
    /// Only traffic modes are valid. It cannot be taken back: false changes nothing.
    bool requireTraffic() const { return m_requireTraffic; }
    void setRequireTraffic(bool require);
    /// The deCarta traffic mode is the only traffic mode, and is valid even where its provider is not.
    bool forceDecartaTrafficMode() const { return m_forceDecartaTrafficMode; }
    void setForceDecartaTrafficMode(bool force) { m_forceDecartaTrafficMode = force; }

private:
    bool allowsProviderOf(const MapMode& mode) const;

    std::vector<MapMode> m_modes;
    bool m_allow3DModes = false;
    bool m_allowDecartaModes = false;
    bool m_allowBingModes = false;
    bool m_allowTrafficModes = false;
    bool m_requireTraffic = false;
    bool m_forceDecartaTrafficMode = false;
};
