#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTMap/MapViewTypes.h"
#include "KTMap/labels/LabelOptions.h"
#include "KTNav/route/Street.h"
#include "KTRender3D/resources/Mesh.h"
#include "KTUI/Font.h"

#include <array>

namespace KTNav {

/// The look of one kind of road shield.
struct ShieldInfo {
    KTCore::Color m_backColor;
    KTCore::Color m_foreColor;
    /// Without it, names of this kind are shown on signs.
    TextureRef m_texture;
    TextureRef m_textureBusiness;
};

/// The look of the three-dimensional map, as read from a style dictionary. Art that is missing is null.
struct PerspectiveStyle {
    /// Art that stays from one dictionary to the next until its key names something else.
    template <class Asset>
    struct Kept {
        KTCore::String name;
        KTCore::ObjectRef<Asset> asset;
    };

    static constexpr size_t kShieldKindCount = static_cast<size_t>(Street::Shield::Interstate) + 1;
    static constexpr size_t kArrowTypeCount = static_cast<size_t>(ArrowType::Plain) + 1;

    /// Has the defaults of every key.
    PerspectiveStyle();

    /// Needs a live render context, whose assets these are.
    void load(const KTCore::Dictionary& config, KTCore::AssetManager* assets);

    const ShieldInfo& shield(Street::Shield kind) const;
    KTRender3D::Shader* arrow(ArrowType type) const { return arrows[static_cast<size_t>(type)].asset; }

    KTCore::Color routeLineColor;
    KTCore::Color maneuverFillColor;
    KTCore::Color unselectedManeuverFillColor;
    KTCore::Color gridColor;
    KTCore::Color clearFillColor;
    float routeLineWidth = 0;
    float indicatorScale = 0;
    float destinationMarkerScale = 0;
    NightMode nightMode = NightMode::None;
    bool showTraffic = false;
    bool showManeuverLabels = false;
    bool drawAllManeuverArrows = false;

    Kept<KTRender3D::Texture> horizonTexture;
    Kept<KTRender3D::Texture> fogTexture;
    Kept<KTRender3D::Texture> fogExtendTexture;
    Kept<KTRender3D::Texture> defaultTileTexture;
    Kept<KTRender3D::Shader> destinationMarkerShader;
    Kept<KTRender3D::Shader> waypointMarkerShader;
    /// By ArrowType.
    std::array<Kept<KTRender3D::Shader>, kArrowTypeCount> arrows;
    Kept<KTRender3D::Mesh> positionIndicator;
    Kept<KTRender3D::Mesh> destinationMarker;
    Kept<KTRender3D::Mesh> waypointMarker;

    /// By Street::Shield.
    std::array<ShieldInfo, kShieldKindCount> shields;
    LabelOptions labelOptions;
    /// Their sizes are pixels.
    KTUI::Font shieldFont;
    KTUI::Font signFont;
    KTUI::Font exitFont;

private:
    void loadValues(const KTCore::Dictionary& config);
    void loadScenery(const KTCore::Dictionary& config, KTCore::AssetManager* assets);
    void loadShields(const KTCore::Dictionary& config);
    void loadSigns(const KTCore::Dictionary& config);
};

} // namespace KTNav
