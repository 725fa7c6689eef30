#include "app/screens/map/MapModeManager.h"

#include "app/core/Strings.h"

#include <algorithm>

namespace {

template <typename Test>
const MapMode* firstMode(const std::vector<MapMode>& modes, Test test) {
    const auto found = std::find_if(modes.begin(), modes.end(), test);
    return found == modes.end() ? nullptr : &*found;
}

} // namespace

MapModeManager::MapModeManager() {
    for (const MapModeDefinition& definition : MapModeDefinition::all()) {
        m_modes.emplace_back(definition, getString(definition.descriptorKey));
    }
}

const MapMode* MapModeManager::modeForEnum(int modeEnum) const {
    return firstMode(m_modes, [&](const MapMode& mode) { return mode.modeEnum() == modeEnum; });
}

const MapMode* MapModeManager::modeForProvider(MapMode::Provider provider, KTNav::MapStyle style) const {
    return firstMode(m_modes, [&](const MapMode& mode) {
        return mode.provider() == provider && mode.style() == style && !mode.isTraffic();
    });
}

bool MapModeManager::allowsProviderOf(const MapMode& mode) const {
    if (mode.isTraffic() && m_forceDecartaTrafficMode) {
        return mode.isDecarta();
    }
    return mode.isBing() ? m_allowBingModes : m_allowDecartaModes;
}

bool MapModeManager::mapModeIsValid(const MapMode* mode) const {
    if (!mode || !allowsProviderOf(*mode) || (mode->is3D() && !m_allow3DModes)) {
        return false;
    }
    return mode->isTraffic() ? m_allowTrafficModes : !m_requireTraffic;
}

std::vector<const MapMode*> MapModeManager::validModes() const {
    std::vector<const MapMode*> valid;
    for (const MapMode& mode : m_modes) {
        if (mapModeIsValid(&mode)) {
            valid.push_back(&mode);
        }
    }
    return valid;
}

const MapMode* MapModeManager::validModeWithPreference(const MapMode* preferred) const {
    if (mapModeIsValid(preferred)) {
        return preferred;
    }
    const std::vector<const MapMode*> valid = validModes();
    return valid.empty() ? &m_modes.front() : valid.back();
}

void MapModeManager::setRequireTraffic(bool require) {
    if (require) {
        m_allowTrafficModes = true;
        m_requireTraffic = true;
    }
}
