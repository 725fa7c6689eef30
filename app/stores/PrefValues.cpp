#include "app/stores/PrefValues.h"

namespace {

constexpr std::nullopt_t kKept = std::nullopt;

} // namespace

PrefValues::PrefValues()
    : booleans{
        {PrefBooleanName::MapAutoCenter, "MapAutoCenter", true},
        {PrefBooleanName::RoutePreflight, "RoutePreflight", false},
        {PrefBooleanName::RouteManual, "RouteManual", false},
        {PrefBooleanName::RoutePedestrian, "RoutePedestrian", false},
        {PrefBooleanName::AutoRoutePreflight, "AutoRoutePreflight", false},
        {PrefBooleanName::AutoRouteManual, "AutoRouteManual", false},
        {PrefBooleanName::AutoRoutePedestrian, "AutoRoutePedestrian", false},
        {PrefBooleanName::RouteUseTraffic, "RouteUseTraffic", false},
        {PrefBooleanName::RouteAvoidTollRoads, "RouteAvoidTollRoads", false},
        {PrefBooleanName::RouteAvoidFreeways, "RouteAvoidFreeways", false},
        {PrefBooleanName::PauseMusicForGuidance, "PauseMusicForGuidance", false},
        {PrefBooleanName::SoundFX, "SoundFX", true},
        {PrefBooleanName::SensorUseHighPower, "SensorUseHighPower", true},
        {PrefBooleanName::ManeuverPaneIsCollapsed, "ManeuverPaneIsCollapsed", false},
        {PrefBooleanName::TTS, "TTS", false},
        {PrefBooleanName::HasIntroducedTTS, "HasIntroducedTTS", false},
        {PrefBooleanName::CompassInterferenceWarning, "CompassInterferenceWarning", false},
        {PrefBooleanName::ShowTraffic, "ShowTraffic", false},
        {PrefBooleanName::OptimizeWaypointOrder, "OptimizeWaypointOrder", true},
        {PrefBooleanName::EnableTrafficProbe, "EnableTrafficProbe", false},
        {PrefBooleanName::HasSeenProbeOptIn, "HasSeenProbeOptIn", false},
        {PrefBooleanName::SeenNewVoices, "SeenNewVoices", kKept},
        {PrefBooleanName::SwitchToZevovuv, "SwitchToZevovuv", kKept},
        {PrefBooleanName::_2DMapAutoCenter, "2DMapAutoCenter", true},
        {PrefBooleanName::_2DMapAutoCenterNavigating, "2DMapAutoCenterNavigating", true},
        {PrefBooleanName::_2DMapAutoCenterExtern, "2DMapAutoCenterExtern", true},
        {PrefBooleanName::_2DMapAutoCenterNavigatingExtern, "2DMapAutoCenterNavigatingExtern", true},
        {PrefBooleanName::ShowTrafficIncidents, "ShowTrafficIncidents", true},
        {PrefBooleanName::SupressLostSignalVoiceNotification, "SupressLostSignalVoiceNotification", false},
        {PrefBooleanName::ShowSaveParkingOnMap, "ShowSaveParkingOnMap", false},
        {PrefBooleanName::OfferFBCheckinOnArrive, "OfferFBCheckinOnArrive", true},
        {PrefBooleanName::CheckDeviceIDMigration, "CheckDeviceIDMigration", true},
        {PrefBooleanName::ManeuverListFirstOnTop, "ManeuverListFirstOnTop", false},
        {PrefBooleanName::ShowCurrentSpeed, "ShowCurrentSpeed", true},
        {PrefBooleanName::ShowSpeedLimit, "ShowSpeedLimit", true},
        {PrefBooleanName::ShowSpeedWarning, "ShowSpeedWarning", true},
        {PrefBooleanName::AutoMaximizeMap, "AutoMaximizeMap", true},
    },
    integers{
        {PrefIntegerName::MapZoom, "MapZoom", 15},
        {PrefIntegerName::MapZoom3D, "MapZoom3D", 16},
        {PrefIntegerName::MapZoomTraffic, "MapZoomTraffic", 12},
        {PrefIntegerName::MapZoomExternal, "MapZoomExternal", 15},
        {PrefIntegerName::MapZoom3DExternal, "MapZoom3DExternal", 16},
        {PrefIntegerName::BingMapStyle, "BingMapStyle", kNoMapStyle},
        {PrefIntegerName::BingMapStyleNav, "BingMapStyleNav", kNoMapStyle},
        {PrefIntegerName::DecartaMapStyle, "DecartaMapStyle", kNoMapStyle},
        {PrefIntegerName::BingTrafficMapStyle, "BingTrafficMapStyle", kNoMapStyle},
        {PrefIntegerName::DecartaTrafficMapStyle, "DecartaTrafficMapStyle", kNoMapStyle},
        {PrefIntegerName::BingMapStyleExternal, "BingMapStyleExternal", kNoMapStyle},
        {PrefIntegerName::BingMapStyleNavExternal, "BingMapStyleNavExternal", kNoMapStyle},
        {PrefIntegerName::DecartaMapStyleExternal, "DecartaMapStyleExternal", kNoMapStyle},
        {PrefIntegerName::RouteType, "RouteType", 0},
        {PrefIntegerName::LastActiveStack, "LastActiveStack", 0},
        {PrefIntegerName::CompassMode, "CompassMode", 2},
        {PrefIntegerName::AgreementDate, "AgreementDate", 0},
        {PrefIntegerName::NightMode, "NightMode", 2},
        {PrefIntegerName::LocationMapStyle, "LocationMapStyle", kNoMapStyle},
        {PrefIntegerName::NagForId, "NagForId", 1},
        {PrefIntegerName::ReviewNagLaunchCount, "ReviewNagLaunchCount", -1},
        {PrefIntegerName::RateMeCountdown, "RateMeCountdown", 0},
        {PrefIntegerName::_2DMapOrientation, "2DMapOrientation", 0},
        {PrefIntegerName::_2DMapOrientationNavigating, "2DMapOrientationNavigating", 0},
        {PrefIntegerName::_2DMapOrientationExtern, "2DMapOrientationExtern", 0},
        {PrefIntegerName::_2DMapOrientationNavigatingExtern, "2DMapOrientationNavigatingExtern", 0},
        {PrefIntegerName::OrientationMode, "OrientationMode", 0},
    },
    floats{
        {PrefFloatName::PreflightSpeed, "PreflightSpeed", 1.0f},
    },
    strings{
        {PrefStringName::AgreementVersion, "AgreementVersion", ""},
        {PrefStringName::FeedbackName, "FeedbackName", ""},
        {PrefStringName::FeedbackEmail, "FeedbackEmail", ""},
        {PrefStringName::SearchLocationString, "SearchLocationString", ""},
        {PrefStringName::DisclaimerDismissedVersion, "DisclaimerDismissedVersion", ""},
        {PrefStringName::RateMeDismissedVersion, "RateMeDismissedVersion", ""},
        {PrefStringName::VoiceFontDownloads, "VoiceFontDownloads", kKept},
        {PrefStringName::VoiceId, "VoiceId", kKept},
        {PrefStringName::InrixDeviceId, "InrixDeviceId", ""},
    },
    points{
        {PrefGeopointName::LastKnownPosition, "LastKnownPosition", kDefaultPosition},
        {PrefGeopointName::LastKnownGPSFix, "LastKnownGPSFix", kKept},
        {PrefGeopointName::MapCenter, "MapCenter", kDefaultPosition},
    } {}

void PrefValues::applyDefaults(bool alternativeDefaults) {
    booleans.applyDefaults();
    integers.applyDefaults();
    floats.applyDefaults();
    strings.applyDefaults();
    points.applyDefaults();
    booleans[PrefBooleanName::TTS] = alternativeDefaults;
    booleans[PrefBooleanName::EnableTrafficProbe] = alternativeDefaults;
}
