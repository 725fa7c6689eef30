#include "KTMap/style/StyleDictionaries.h"

#include "KTPlatform/Device.h"

#include <string>

namespace KTNav::StyleDictionaries {
namespace {

using KTCore::Color;
using KTCore::Dictionary;
using KTCore::ObjectRef;

constexpr float kRouteLineWidth = 12;
constexpr float kManeuverScale = 1;
constexpr float kManeuverArrowScale = 1.5f;
constexpr float kIndicatorScale = 3;
constexpr float kDestinationMarkerScale = 5;
constexpr const char* kTypeface = "Helvetica-Bold";

constexpr Color kNightManeuverFill{0.99f, 0.89f, 0.0f, 1.0f};
constexpr Color kDaySelectedManeuverFill{253, 226, 0};
constexpr Color kNightSelectedManeuverFill{7, 128, 245};

/// The sizes, in pixels, and the endings of the art's names for one kind of display.
struct ScreenClass {
    int signHeight;
    float signCenter;
    float signBorder;
    float signFontSize;
    float exitBorder;
    float exitFontSize;
    float shieldFontSize;
    const char* signSuffix;
    const char* shieldSuffix;
    const char* nightShieldSuffix;
};

constexpr ScreenClass kExternal{51, 0.46f, 8, 22, 4, 16, 16, "_ed", "_ed", "_night_ed"};
constexpr ScreenClass kRetinaTablet{82, 0.56f, 16, 36, 8, 24, 32, "_hd@2x", "_m@2x", "_night_m@2x"};
constexpr ScreenClass kTablet{41, 0.56f, 8, 18, 4, 12, 16, "_hd", "_m", "_night_m"};
constexpr ScreenClass kRetinaPhone{-1, 0.421875f, 12, 36, 8, 20, 24, "@2x", "_hd", "_night_hd"};
constexpr ScreenClass kPhone{36, 0.625f, 8, 18, 4, 10, 12, "_s", "_s", "_s_night"};

/// What sets day and night apart.
struct Light {
    Color routeLine;
    Color clear;
    int nightMode;
    const char* sceneryPrefix;
    const char* signInfix;
    const char* genericShieldColor;
    const char* ScreenClass::*genericShieldSuffix;
};

constexpr Light kDay{kDayRouteLineColor, Color(210, 226, 237), 0, "", "", "#000000", &ScreenClass::shieldSuffix};
constexpr Light kNight{kNightRouteLineColor,           Color(13, 21, 28), 1, "night_", "_night", "#FFFFFF",
                       &ScreenClass::nightShieldSuffix};

struct Entry {
    const char* key;
    const char* text;
};

using Entries = std::initializer_list<Entry>;

const Entries kFixedTexts = {
    {"DestinationTexture", "flag.png"},
    {"Arrow_sTexture", "arrow_s.png"},
    {"Arrow_tTexture", "arrow_t.png"},
    {"Arrow_questionTexture", "arrow_question.png"},
    {"ArrowTexture", "arrow.png"},
    {"PositionIndicatorMesh", "arrow"},
    {"DestinationMarkerMesh", "flag"},
    {"WaypointTexture", "flag_stopover.png"},
    {"WaypointMarkerMesh", "flag"},
    {"ShieldTypeUSInterstateForeColor", "#FFFFFF"},
    {"ShieldTypeUSRouteForeColor", "#000000"},
    {"ShieldTypeQuebecAutorouteForeColor", "#FFFFFF"},
    {"ShieldTypeQuebecHighwayForeColor", "#FFFFFF"},
    {"ShieldTypeTransCanForeColor", "#0a5f00"},
    {"SignFontTypeface", kTypeface},
    {"ExitFontTypeface", kTypeface},
    {"ShieldFontTypeface", kTypeface},
};

const Entries kScenery = {{"HorizonTexture", "clouds"},
                          {"FogTexture", "fog"},
                          {"FogExtendTexture", "fog_extender"},
                          {"DefaultTileTexture", "grid_3d"}};

const Entries kSignPieces = {{"SignLeftTexture", "sign_left"},
                             {"SignRightTexture", "sign_right"},
                             {"SignAnchorTexture", "sign_anchor"},
                             {"SignFillTexture", "sign_fill"}};

const Entries kExitPieces = {
    {"ExitLeftTexture", "exit_left"}, {"ExitRightTexture", "exit_right"}, {"ExitFillTexture", "exit_fill"}};

const Entries kShields = {{"ShieldTypeUSInterstateTexture", "shield_interstate"},
                          {"ShieldTypeUSInterstateBusinessTexture", "shield_interstate_bus"},
                          {"ShieldTypeUSRouteTexture", "shield_us"},
                          {"ShieldTypeUSRouteBusinessTexture", "shield_us_bus"},
                          {"ShieldTypeQuebecAutorouteTexture", "shield_quebec_aut"},
                          {"ShieldTypeQuebecHighwayTexture", "shield_quebec_hwy"},
                          {"ShieldTypeTransCanTexture", "shield_trans_can"}};

const Entries kGenericShields = {{"ShieldTypeGenericTexture", "shield_route"},
                                 {"ShieldTypeGenericBusinessTexture", "shield_route_bus"}};

const ScreenClass& screenClass(bool external) {
    if (external) {
        return kExternal;
    }
    const bool isRetina = KTPlatform::Device::isRetina();
    if (KTPlatform::Device::isTablet()) {
        return isRetina ? kRetinaTablet : kTablet;
    }
    return isRetina ? kRetinaPhone : kPhone;
}

void setColor(Dictionary& config, const char* key, Color color) {
    config.setInt32(key, static_cast<int>(color.getRaw()));
}

void setPictures(Dictionary& config, Entries pictures, const std::string& prefix, const std::string& suffix) {
    for (const Entry& picture : pictures) {
        config.setString(picture.key, (prefix + picture.text + suffix + ".png").c_str());
    }
}

ObjectRef<Dictionary> newConfig(const Light& light, bool external) {
    const ScreenClass& screen = screenClass(external);
    const std::string signSuffix = std::string(light.signInfix) + screen.signSuffix;
    ObjectRef<Dictionary> config = newDefaultConfigWithExternal(external);
    setColor(*config, "RouteLineColor", light.routeLine);
    setColor(*config, "ClearColor", light.clear);
    config->setInt32("NightMode", light.nightMode);
    config->setString("ShieldTypeGenericForeColor", light.genericShieldColor);
    config->setString("ShieldTypeNoneForeColor", "#FFFFFF");
    setPictures(*config, kScenery, light.sceneryPrefix, "");
    setPictures(*config, kSignPieces, "", signSuffix);
    setPictures(*config, kExitPieces, "", signSuffix);
    setPictures(*config, kGenericShields, "", screen.*light.genericShieldSuffix);
    return config;
}

} // namespace

ObjectRef<Dictionary> newDefaultConfigWithExternal(bool external) {
    auto config = KTCore::makeRef<Dictionary>();
    setColor(*config, "ManeuverFillColor", KTCore::ColorWhite);
    setColor(*config, "ManeuverBorderColor", KTCore::ColorBlack);
    config->setFloat("RouteLineWidth", kRouteLineWidth);
    config->setFloat("ManeuverScale", kManeuverScale);
    config->setFloat("ManeuverArrowScale", kManeuverArrowScale);
    config->setFloat("IndicatorScale", kIndicatorScale);
    config->setFloat("DestinationMarkerScale", kDestinationMarkerScale);
    for (const Entry& entry : kFixedTexts) {
        config->setString(entry.key, entry.text);
    }

    const ScreenClass& screen = screenClass(external);
    config->setInt32("SignHeight", screen.signHeight);
    config->setFloat("SignCenter", screen.signCenter);
    config->setFloat("SignBorder", screen.signBorder);
    config->setFloat("SignFontSize", screen.signFontSize);
    config->setFloat("ExitBorder", screen.exitBorder);
    config->setFloat("ExitFontSize", screen.exitFontSize);
    config->setFloat("ShieldFontSize", screen.shieldFontSize);
    setPictures(*config, kSignPieces, "", screen.signSuffix);
    setPictures(*config, kShields, "", screen.shieldSuffix);
    return config;
}

ObjectRef<Dictionary> newDayConfigWithExternal(bool external) {
    return newConfig(kDay, external);
}

ObjectRef<Dictionary> newNightConfigWithExternal(bool external) {
    ObjectRef<Dictionary> config = newConfig(kNight, external);
    setColor(*config, "ManeuverFillColor", kNightManeuverFill);
    return config;
}

void tweakConfig(Dictionary& config, const Circumstances& circumstances) {
    config.setBool("ShowTraffic", circumstances.showsTraffic);
    if (circumstances.showsTraffic) {
        // A narrow route leaves the traffic colours on its roads visible.
        config.setFloat("RouteLineWidth", config.getFloat("RouteLineWidth") / 2);
    }
    if (circumstances.usesManeuverSigns) {
        config.setBool("ShowManeuverLabels", true);
    }
    if (circumstances.isGuidingWithBing) {
        config.setBool("DrawAllManeuverArrows", true);
        config.setInt32("UnselectedManeuverFillColor", config.getInt32("ManeuverFillColor"));
        setColor(config, "ManeuverFillColor",
                 circumstances.isNight ? kNightSelectedManeuverFill : kDaySelectedManeuverFill);
    }
}

} // namespace KTNav::StyleDictionaries
