#include "KTMap/perspective/PerspectiveStyle.h"

#include "KTCore/string/Convert.h"
#include "KTMap/renderer/Render3DTiledMapRenderer.h"

#include <string>

namespace KTNav {
namespace {

using KTCore::adoptRef;
using KTCore::Color;
using KTCore::Dictionary;
using KTRender3D::Mesh;
using KTRender3D::Shader;
using Shield = Street::Shield;

constexpr Color kDefaultGridColor{0x404040FF};
constexpr float kDefaultRouteLineWidth = 30;
constexpr float kDefaultIndicatorScale = 3;
constexpr float kDefaultDestinationMarkerScale = 5;
constexpr float kDefaultSignCenter = 0.5f;
constexpr int kDefaultBorder = 4;
constexpr float kDefaultFontSize = 12;

/// By ArrowType.
constexpr const char* kArrowKeys[] = {"Arrow_questionTexture", "Arrow_tTexture", "Arrow_sTexture", "ArrowTexture"};

constexpr std::pair<Shield, const char*> kShieldPrefixes[] = {
    {Shield::Interstate, "ShieldTypeUSInterstate"},
    {Shield::USRoute, "ShieldTypeUSRoute"},
    {Shield::QuebecAutoroute, "ShieldTypeQuebecAutoroute"},
    {Shield::QuebecRoute, "ShieldTypeQuebecHighway"},
    {Shield::TransCanada, "ShieldTypeTransCan"},
};

/// From a file of the archives, or of their folder of images.
TextureRef createTexture(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    KTCore::ObjectRef<KTCore::Image> image;
    if (!image.consume(KTCore::Image::create(name.c_str()))) {
        image.consume(KTCore::Image::create(("images/" + name).c_str()));
    }
    return adoptRef(KTRender3D::Texture::create(nullptr, image.get()));
}

KTCore::ObjectRef<Shader> createShader(const char* name) {
    return KTCore::makeRef<Shader>(createTexture(name).get());
}

template <class Asset, class Create>
void update(PerspectiveStyle::Kept<Asset>& kept, const char* name, const Create& create) {
    if (*name != '\0' && !(kept.asset && kept.name == name)) {
        kept = {name, create(name)};
    }
}

Color getColor(const Dictionary& config, const char* key, Color defaultColor) {
    return Color(static_cast<std::uint32_t>(config.getInt32(key, static_cast<int>(defaultColor.getRaw()))));
}

ShieldInfo getShieldInfo(const Dictionary& config, const std::string& prefix) {
    const auto text = [&](const char* suffix, const char* defaultText) {
        return config.getString((prefix + suffix).c_str(), defaultText);
    };
    return {.m_backColor = KTCore::Convert::toColor(text("BackColor", "#00000000")),
            .m_foreColor = KTCore::Convert::toColor(text("ForeColor", "#FFFFFFFF")),
            .m_texture = createTexture(text("Texture", "")),
            .m_textureBusiness = createTexture(text("BusinessTexture", ""))};
}

KTUI::Font getConfigFont(const Dictionary& config, const std::string& prefix) {
    return KTUI::Font::named(config.getString((prefix + "Typeface").c_str(), "Helvetica-Bold"),
                             config.getFloat((prefix + "Size").c_str(), kDefaultFontSize));
}

} // namespace

PerspectiveStyle::PerspectiveStyle() {
    loadValues(Dictionary());
}

void PerspectiveStyle::load(const Dictionary& config, KTCore::AssetManager* assets) {
    loadValues(config);
    loadScenery(config, assets);
    loadShields(config);
    loadSigns(config);
}

const ShieldInfo& PerspectiveStyle::shield(Shield kind) const {
    const auto index = static_cast<size_t>(kind);
    return shields[index < shields.size() ? index : static_cast<size_t>(Shield::Generic)];
}

void PerspectiveStyle::loadValues(const Dictionary& config) {
    routeLineColor = getColor(config, "RouteLineColor", KTCore::ColorRed);
    maneuverFillColor = getColor(config, "ManeuverFillColor", KTCore::ColorRed);
    unselectedManeuverFillColor = getColor(config, "UnselectedManeuverFillColor", KTCore::ColorRed);
    gridColor = getColor(config, "GridColor", kDefaultGridColor);
    clearFillColor = getColor(config, "ClearColor", Render3DTiledMapRenderer::kNoClear);
    routeLineWidth = config.getFloat("RouteLineWidth", kDefaultRouteLineWidth);
    indicatorScale = config.getFloat("IndicatorScale", kDefaultIndicatorScale);
    destinationMarkerScale = config.getFloat("DestinationMarkerScale", kDefaultDestinationMarkerScale);
    nightMode = static_cast<NightMode>(config.getInt32("NightMode", static_cast<int>(nightMode)));
    showTraffic = config.getBool("ShowTraffic");
    showManeuverLabels = config.getBool("ShowManeuverLabels");
    drawAllManeuverArrows = config.getBool("DrawAllManeuverArrows");
}

void PerspectiveStyle::loadScenery(const Dictionary& config, KTCore::AssetManager* assets) {
    update(horizonTexture, config.getString("HorizonTexture"), createTexture);
    update(fogTexture, config.getString("FogTexture"), createTexture);
    update(fogExtendTexture, config.getString("FogExtendTexture"), createTexture);
    update(defaultTileTexture, config.getString("DefaultTileTexture"), createTexture);

    update(destinationMarkerShader, config.getString("DestinationTexture"), createShader);
    update(waypointMarkerShader, config.getString("WaypointTexture"), createShader);
    for (size_t type = 0; type < arrows.size(); ++type) {
        update(arrows[type], config.getString(kArrowKeys[type]), createShader);
    }

    const auto createMesh = [assets](const char* name) { return adoptRef(Mesh::create(assets, name)); };
    update(positionIndicator, config.getString("PositionIndicatorMesh"), createMesh);
    update(destinationMarker, config.getString("DestinationMarkerMesh"), createMesh);
    update(waypointMarker, config.getString("WaypointMarkerMesh"), createMesh);
}

void PerspectiveStyle::loadShields(const Dictionary& config) {
    shields.fill(getShieldInfo(config, "ShieldTypeGeneric"));
    shields[static_cast<size_t>(Shield::None)] = getShieldInfo(config, "ShieldTypeNone");
    for (const auto& [kind, prefix] : kShieldPrefixes) {
        if (const ShieldInfo own = getShieldInfo(config, prefix); own.m_texture) {
            shields[static_cast<size_t>(kind)] = own;
        }
    }
    shieldFont = getConfigFont(config, "ShieldFont");
}

void PerspectiveStyle::loadSigns(const Dictionary& config) {
    const auto texture = [&config](const char* key) { return createTexture(config.getString(key)); };
    labelOptions.m_signHeight = config.getInt32("SignHeight", LabelOptions::kAnchorHeight);
    labelOptions.m_signBorder = config.getInt32("SignBorder", kDefaultBorder);
    labelOptions.m_signCenter = config.getFloat("SignCenter", kDefaultSignCenter);
    labelOptions.m_signLeft = texture("SignLeftTexture");
    labelOptions.m_signRight = texture("SignRightTexture");
    labelOptions.m_signAnchor = texture("SignAnchorTexture");
    labelOptions.m_signFill = texture("SignFillTexture");
    signFont = getConfigFont(config, "SignFont");

    labelOptions.m_exitBorder = config.getInt32("ExitBorder", kDefaultBorder);
    labelOptions.m_exitLeft = texture("ExitLeftTexture");
    labelOptions.m_exitRight = texture("ExitRightTexture");
    labelOptions.m_exitFill = texture("ExitFillTexture");
    exitFont = getConfigFont(config, "ExitFont");
}

} // namespace KTNav
