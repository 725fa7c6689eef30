#pragma once

// The user's preferences. Each is stored under its enumerator's name, less a leading underscore, and change events
// carry the numbers.

/// The first parameter of EVENT_PREF_CHANGED.
enum class PrefType : int { Boolean = 0, Integer = 1, Geopoint = 2, Float = 3, String = 4 };

enum class PrefBooleanName : int {
    MapAutoCenter = 0,
    RoutePreflight = 1, ///< Routes start as a simulated drive.
    RouteManual = 2,    ///< Routes are stepped through by hand.
    RoutePedestrian = 3,
    AutoRoutePreflight = 4, ///< This and the next two are the modes of the route that can be resumed.
    AutoRouteManual = 5,
    AutoRoutePedestrian = 6,
    RouteUseTraffic = 7,
    RouteAvoidTollRoads = 8,
    RouteAvoidFreeways = 9,
    PauseMusicForGuidance = 10, ///< Pause the music during prompts, rather than lower it.
    SoundFX = 11,               ///< Buttons click.
    SensorUseHighPower = 12,    ///< Ask for the best position accuracy.
    ManeuverPaneIsCollapsed = 13,
    TTS = 14, ///< Speak through the synthesiser.
    HasIntroducedTTS = 15,
    CompassInterferenceWarning = 16,
    ShowTraffic = 17, ///< Open the traffic map at start.
    OptimizeWaypointOrder = 18,
    EnableTrafficProbe = 19,
    HasSeenProbeOptIn = 20,
    SeenNewVoices = 21,
    SwitchToZevovuv = 22, ///< Select that voice once its download ends.
    _2DMapAutoCenter = 23,
    _2DMapAutoCenterNavigating = 24,
    _2DMapAutoCenterExtern = 25,
    _2DMapAutoCenterNavigatingExtern = 26,
    ShowTrafficIncidents = 27,
    SupressLostSignalVoiceNotification = 28,
    ShowSaveParkingOnMap = 29,
    OfferFBCheckinOnArrive = 32,
    CheckDeviceIDMigration = 33, ///< The account's device identifier has yet to be checked.
    ManeuverListFirstOnTop = 34,
    ShowCurrentSpeed = 35,
    ShowSpeedLimit = 36,
    ShowSpeedWarning = 37,
    AutoMaximizeMap = 38,
};

enum class PrefIntegerName : int {
    MapZoom = 0,
    MapZoom3D = 1,
    MapZoomTraffic = 2,
    MapZoomExternal = 3,
    MapZoom3DExternal = 4,
    BingMapStyle = 5, ///< A map style is -1 until one is chosen.
    BingMapStyleNav = 6,
    DecartaMapStyle = 7,
    BingTrafficMapStyle = 8,
    DecartaTrafficMapStyle = 9,
    BingMapStyleExternal = 10,
    BingMapStyleNavExternal = 11,
    DecartaMapStyleExternal = 12,
    RouteType = 13, ///< A KTNav::Route::Type.
    LastActiveStack = 14,
    CompassMode = 15,   ///< The heading mode of the compass screens.
    AgreementDate = 16, ///< When the disclaimer was agreed to; 0 for never.
    NightMode = 17,     ///< A NightModeSetting.
    LocationMapStyle = 18,
    NagForId = 19, ///< The state of the reminder to create an account.
    ReviewNagLaunchCount = 20,
    RateMeCountdown = 21,
    _2DMapOrientation = 22,
    _2DMapOrientationNavigating = 23,
    _2DMapOrientationExtern = 24,
    _2DMapOrientationNavigatingExtern = 25,
    OrientationMode = 26, ///< The phone's OrientationLock.
};

enum NightModeSetting : int { NIGHT_MODE_OFF = 0, NIGHT_MODE_ON = 1, NIGHT_MODE_AUTOMATIC = 2 };
enum OrientationLock : int { ORIENTATION_LOCK_NONE = 0, ORIENTATION_LOCK_PORTRAIT = 1, ORIENTATION_LOCK_LANDSCAPE = 2 };

enum class PrefFloatName : int {
    PreflightSpeed = 0, ///< How many times faster than life the simulated drive runs.
};

enum class PrefStringName : int {
    AgreementVersion = 0,
    FeedbackName = 1,
    FeedbackEmail = 2,
    SearchLocationString = 3, ///< The place of the last search elsewhere.
    DisclaimerDismissedVersion = 4,
    RateMeDismissedVersion = 5,
    VoiceFontDownloads = 6, ///< The voice manager's download queue.
    VoiceId = 7,
    InrixDeviceId = 8, ///< As registered with the traffic service.
};

enum class PrefGeopointName : int {
    LastKnownPosition = 0,
    LastKnownGPSFix = 1, ///< The last position taken with a usable signal.
    MapCenter = 2,
};

/// Whether the two parameters of an EVENT_PREF_CHANGED name that preference.
constexpr bool isPref(long type, long index, PrefBooleanName name) {
    return type == static_cast<long>(PrefType::Boolean) && index == static_cast<long>(name);
}
constexpr bool isPref(long type, long index, PrefIntegerName name) {
    return type == static_cast<long>(PrefType::Integer) && index == static_cast<long>(name);
}
constexpr bool isPref(long type, long index, PrefStringName name) {
    return type == static_cast<long>(PrefType::String) && index == static_cast<long>(name);
}
