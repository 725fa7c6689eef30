#pragma once

/// What the application's own classes broadcast through KTCore::EventManager, always on the main thread.
/// A pointer parameter is valid during the delivery only. A parameter that is not named is 0.
enum AppEvent : int {
    // Preferences.

    /// The store has started, whether or not it could read its file.
    EVENT_PREFS_LOADED = 65535,
    /// The last chance to put a value into the store before it is written.
    EVENT_PREFS_WILL_SAVE = 65536,
    /// 1: PrefType. 2: the preference's enumerator.
    EVENT_PREF_CHANGED = 65537,

    // The account. A result carries 1: 1 for success, 0 for failure. 2: the account error code.

    /// 1: 1 when this is the account's current device, 2 when it is not.
    EVENT_ACCOUNT_DEVICE_STATUS_CHANGED = 65541,
    /// A result.
    EVENT_ACCOUNT_REGISTER_RESULT = 65542,
    /// A result.
    EVENT_ACCOUNT_LOGIN_RESULT = 65543,
    /// A result, of changing the user name or the password.
    EVENT_ACCOUNT_MODIFY_RESULT = 65544,
    /// A result.
    EVENT_ACCOUNT_MERGE_RESULT = 65545,
    /// The list of the account's devices is complete.
    EVENT_ACCOUNT_DEVICES_RECEIVED = 65546,
    /// The request to remove a device is being sent.
    EVENT_ACCOUNT_DEVICE_REMOVED = 65547,
    /// The user must sign in. 1: 1 when the service rejected the credentials, 0 when there are none.
    EVENT_ACCOUNT_LOGIN_REQUIRED = 65548,
    /// A result.
    EVENT_ACCOUNT_FORGOT_PASSWORD_RESULT = 65549,
    /// A result, always a failure: the devices could not be listed, or one could not be removed.
    EVENT_ACCOUNT_DEVICES_FAILED = 65550,

    // Destinations.

    /// 1: Destination*.
    EVENT_DESTINATION_ADDED = 65552,
    /// 1: Destination*, or null.
    EVENT_HOME_DESTINATION_CHANGED = 65553,
    /// 1: Destination*, or null.
    EVENT_ORIGIN_CHANGED = 65554,
    /// A stored destination's name or flags changed. 1: Destination*.
    EVENT_DESTINATION_CHANGED = 65555,
    /// 1: Destination*.
    EVENT_DESTINATION_REMOVED = 65556,

    // The application's life.

    /// 1: KTCore::Stream*, the downloaded configuration.
    EVENT_CONFIG_UPDATE_RECEIVED = 65557,
    /// The application is about to end.
    EVENT_APP_TERMINATE = 65558,
    /// 1: 1 on going to the background, 0 on coming back.
    EVENT_APP_BACKGROUND = 65559,

    // Pre-loading maps.

    /// 1: 1 when a suspended pre-load can be resumed.
    EVENT_PRECACHE_RESUME_OFFER = 65560,
    /// The last zoom level is done.
    EVENT_PRECACHE_COMPLETE = 65561,

    // Voices.

    /// The installed voices or the selected one changed.
    EVENT_VOICES_CHANGED = 65562,
    /// A voice download moved on. 1: 0, or an error code.
    EVENT_VOICE_DOWNLOAD_PROGRESS = 65563,
    /// The download queue started, paused or finished.
    EVENT_VOICE_DOWNLOAD_STATUS_CHANGED = 65564,
    /// 1: 0, or an error code. 2: what arrived: 0 the catalogue, 1 a preview, 2 an icon.
    EVENT_VOICE_PACKAGES_CHANGED = 65568,

    // Position and guidance.

    /// A stop was marked or unmarked for removal.
    EVENT_ROUTE_STOPS_EDITED = 65570,
    /// 1: const char*, the location layer's new text for the place.
    EVENT_CURRENT_ADDRESS_CHANGED = 65572,
    /// 1: KTNav::Street*, or null.
    EVENT_CURRENT_STREET_CHANGED = 65573,
    /// The guidance layer began to guide.
    EVENT_NAVIGATION_STARTED = 65574,
    /// The guidance layer stopped guiding.
    EVENT_NAVIGATION_STOPPED = 65575,
    /// The driver came a step nearer to the maneuver.
    EVENT_MANEUVER_PROGRESS_CHANGED = 65576,
    /// The final destination is reached.
    EVENT_NAVIGATION_ARRIVED = 65577,
    /// Guidance waits at a stop on the way.
    EVENT_NAVIGATION_PAUSED_AT_WAYPOINT = 65578,
    /// A walking route is being followed at driving speed.
    EVENT_SUGGEST_DRIVING_MODE = 65579,

    // Settings and screens.

    /// The user's settings and destinations were wiped.
    EVENT_USER_DATA_RESET = 65580,
    /// The preference PreflightSpeed changed.
    EVENT_SIMULATION_SPEED_CHANGED = 65581,
    /// 1: the night mode chosen.
    EVENT_NIGHT_MODE_CHANGED = 65582,
    /// 1: the orientation to come.
    EVENT_WILL_ROTATE = 65583,
    /// 1: the new orientation.
    EVENT_WILL_ANIMATE_ROTATION = 65584,
    /// 1: the new orientation.
    EVENT_DID_ROTATE = 65585,
    /// 1: 1 when the menu opens, 0 when it closes.
    EVENT_MAP_OPTIONS_MENU = 65586,
    /// The music player's shuffle or repeat mode changed.
    EVENT_IPOD_PLAY_MODE_CHANGED = 65588,
    /// The music panel asks to be closed.
    EVENT_IPOD_PANEL_DISMISS = 65589,
    /// A link named a destination. 1: KTNav::Address*.
    EVENT_URL_DESTINATION = 65590,
    /// The flow controller has another selected destination.
    EVENT_SELECTED_DESTINATION_CHANGED = 65591,
    /// The flow controller has another selected check-in.
    EVENT_SELECTED_CHECKIN_CHANGED = 65592,
    /// The results map asks the list for another page.
    EVENT_MORE_RESULTS_REQUESTED = 65593,
    /// A button of the tablet's title bar was pressed.
    EVENT_TITLE_BAR_ACTION = 65594,
    /// The start-up screens are done.
    EVENT_APP_READY = 65595,
    /// The alert about refused positioning was dismissed, or is not needed.
    EVENT_GPS_DENIED_ALERT_DONE = 65596,

    // The social network.

    /// 1: the kind of request that succeeded.
    EVENT_FACEBOOK_RESPONSE = 65597,
    /// 1: the kind of request that failed. 2: const FacebookError*.
    EVENT_FACEBOOK_REQUEST_FAILED = 65598,
    /// The user is signed in.
    EVENT_FACEBOOK_LOGIN = 65599,
    /// 1: 1 when the user cancelled.
    EVENT_FACEBOOK_LOGIN_FAILED = 65600,
    /// The user is signed out.
    EVENT_FACEBOOK_LOGOUT = 65601,

    // Questions and notices between the layers.

    /// 1: bool*, which whoever needs the device awake sets to true.
    EVENT_QUERY_KEEP_AWAKE = 65602,
    /// Asks the voice manager to offer interrupted downloads.
    EVENT_VOICE_RESUME_CHECK = 65603,
    /// The offer was answered, or there was none to make.
    EVENT_VOICE_RESUME_CHECK_DONE = 65604,
    /// An external display came or went.
    EVENT_EXTERNAL_DISPLAY_CHANGED = 65605,
    /// The preference CompassInterferenceWarning changed.
    EVENT_COMPASS_WARNING_PREF_CHANGED = 65606,
    /// The results map is ready to be given results.
    EVENT_RESULTS_MAP_LOADED = 65607,
    /// 1: 1 when a voice preview starts, 0 when it ends.
    EVENT_VOICE_PREVIEW_PLAYING = 65608,

    // Car head units.

    /// The link is ready.
    EVENT_EXTERNAL_TOUCH_READY = 65609,
    /// The link has gone.
    EVENT_EXTERNAL_TOUCH_DISCONNECTED = 65610,
    /// 2: 1 when the key is pressed.
    EVENT_EXTERNAL_KEY = 65611,

    /// The user pressed a control of the map screen.
    EVENT_USER_ACTIVITY = 65613,

    // Storage.

    /// Something that the user keeps could not be written, so its older copy stays. 1: SavedData.
    EVENT_SAVE_FAILED = 65614,
};

/// What EVENT_SAVE_FAILED tells of.
enum class SavedData : long { Preferences, Destinations, Route };
