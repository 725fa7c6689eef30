#pragma once

#include "KTCore/string/String.h"
#include "KTNav/geo/GeoPoint.h"
#include "app/stores/PrefNames.h"

/// The user's preferences, kept in "preferences.xml" among the documents. The file also carries four settings of the
/// libraries: spoken guidance, the voice's volume, the unit system and the size of the map cache. So the store starts
/// after audio, navigation and guidance, and stops before them.
///
/// Main thread only. While the store is not running, getters give false, 0 or nothing, and setters are ignored.
class PrefsManager {
public:
    /// The sizes that the user can choose for the persistent map cache, smallest first.
    static constexpr unsigned int kMapCacheSizesBytes[] = {256u << 20, 512u << 20, 1u << 30, (2u << 30) - 1};

    PrefsManager() = delete;

    /// Reads the file and announces EVENT_PREFS_LOADED. Returns 0, or 1 when a damaged file gave way to the defaults.
    /// The alternative defaults switch on the synthesiser and the traffic probes. A file that is there but cannot be
    /// read leaves the defaults too, and is never saved over.
    static int initialize(bool alternativeDefaults = false);
    /// Saves first.
    static void shutdown();
    static bool isLoaded();

    /// Announces EVENT_PREFS_WILL_SAVE and replaces the file; a failure leaves the old one.
    static void saveState();
    /// Saves a moment from now, once for all the changes made meanwhile, so that the file holds a change even when the
    /// app is killed or loses power. A setter that changes a value asks for this, and so does a change of the
    /// libraries' settings that the file carries, except the map cache's size: whoever sets that asks.
    static void saveSoon();
    /// Goes back to the defaults, without change events, and saves. The voices and the last good fix are kept.
    static void reset(bool alternativeDefaults = false);

    static bool get(PrefBooleanName name);
    static int get(PrefIntegerName name);
    static float get(PrefFloatName name);
    static KTCore::String get(PrefStringName name);
    static KTNav::GeoPoint get(PrefGeopointName name);

    /// Each announces EVENT_PREF_CHANGED; only the first stays silent when the value is the same. A new value other
    /// than a point is saved soon; points change with every fix and wait for the next save.
    static void set(PrefBooleanName name, bool value);
    static void set(PrefIntegerName name, int value);
    static void set(PrefFloatName name, float value);
    static void set(PrefStringName name, const KTCore::String& value);
    static void set(PrefGeopointName name, const KTNav::GeoPoint& value);

    /// The name under which the preference is stored; empty for a number that is no enumerator.
    static KTCore::String getElementNameFromPrefType(PrefBooleanName name);
    static KTCore::String getElementNameFromPrefType(PrefIntegerName name);
    static KTCore::String getElementNameFromPrefType(PrefStringName name);
};
