#pragma once

#include "KTMap/MapViewTypes.h"
#include "app/core/MapModeDefinitions.h"

#include <string>

/// One way of drawing the map: whose tiles, in which style, with or without traffic. The numbers are those of
/// MapModeDefinition::Identifier.
class MapMode {
public:
    enum class Provider { Bing = 0, Decarta = 1 };

    MapMode(const MapModeDefinition& definition, std::string descriptor)
        : m_definition(definition), m_descriptor(std::move(descriptor)) {}

    /// What the map-style preferences hold.
    int modeEnum() const { return m_definition.modeEnum; }
    /// Its name in the map options menu.
    const std::string& descriptor() const { return m_descriptor; }
    KTNav::Context::Type context() const { return m_definition.context; }
    Provider provider() const { return isBing() ? Provider::Bing : Provider::Decarta; }
    KTNav::MapStyle style() const { return m_definition.style; }
    bool uses3DLabels() const { return m_definition.uses3DLabels; }
    bool isTraffic() const { return m_definition.traffic; }
    bool allowsNorthUp() const { return is2D(); }
    bool allowsRotation() const { return true; }

    bool isBing() const { return context() == KTNav::Context::Type::Bing; }
    bool isDecarta() const { return context() == KTNav::Context::Type::DDS; }
    bool is3D() const { return style() == KTNav::MapStyle::Perspective; }
    bool is2D() const { return !is3D(); }
    /// The perspective map with standing street signs.
    bool is3DPlus() const { return modeEnum() == MapModeDefinition::Decarta3D; }

    /// How its tiles are recoloured at night: photographs are dimmed, drawings inverted.
    KTNav::NightMode nightModeTransform() const {
        const bool isPhotograph = style() == KTNav::MapStyle::Aerial || style() == KTNav::MapStyle::Hybrid;
        return isPhotograph ? KTNav::NightMode::HalfBrightness : KTNav::NightMode::Inverted;
    }

private:
    MapModeDefinition m_definition;
    std::string m_descriptor;
};
