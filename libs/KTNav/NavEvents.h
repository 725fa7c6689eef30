#pragma once

namespace KTNav {

/// What the navigation library broadcasts through KTCore::EventManager, always on the main thread.
/// A pointer parameter is valid during the delivery only. A parameter that is not named is 0.
enum NavEvent : int {
    /// The active fix or the active type changed. 1: Location*. 2: -1.
    EVENT_LOCATION_CHANGED = 2000,
    /// The stored fix of any type changed. 1: Location*. 2: Location::Type.
    EVENT_LOCATION_OF_TYPE_CHANGED = 2001,
    /// 1: bars, 0 to 5. 2: the signal ratio in percent.
    EVENT_SIGNAL_STRENGTH_CHANGED = 2002,
    /// 1: Location::Type.
    EVENT_LOCATION_TYPE_ENABLED = 2003,
    /// 1: Location::Type.
    EVENT_LOCATION_TYPE_DISABLED = 2004,
    /// The address of the position is known. 1: Address*.
    EVENT_LOCATION_ADDRESS_CHANGED = 2005,
    /// Guidance heads for another stop. 1: Waypoint*.
    EVENT_WAYPOINT_CHANGED = 2006,
    /// 1: the Street* under the active fix, valid until the next such event, or null.
    EVENT_STREET_CHANGED = 2007,
    /// 1: 1 for manual guidance.
    EVENT_GUIDANCE_BEGIN = 2008,
    /// 1: GuidanceManager::EndReason. 2: the error code.
    EVENT_GUIDANCE_END = 2009,
    EVENT_SIMULATION_BEGIN = 2010,
    /// The simulated drive reached the end of its route.
    EVENT_SIMULATION_FINISHED = 2011,
    EVENT_SIMULATION_END = 2012,
    /// 1: the new GuidanceManager::State. 2: the old one.
    EVENT_GUIDANCE_STATE_CHANGED = 2013,
    /// 1: GeoPoint*, the origin. 2: Address*, the final stop.
    EVENT_ROUTE_CALCULATION_BEGIN = 2014,
    /// 1: Maneuver*.
    EVENT_MANEUVER_CHANGED = 2015,
    /// 1: GuidanceInfo*.
    EVENT_GUIDANCE_INFO_UPDATED = 2016,
    /// 1: Route*. 2: 1 after a reroute.
    EVENT_ROUTE_CHANGED = 2017,
    EVENT_VOICE_PROMPT_BEGIN = 2018,
    EVENT_VOICE_PROMPTS_END = 2019,
    /// 1: GeoMath::UnitSystem.
    EVENT_UNIT_SYSTEM_CHANGED = 2020,
    /// 1: the address manager's new capability bits. 2: the old ones.
    EVENT_ADDRESS_CAPS_CHANGED = 2021,
    /// 1: GuidanceLog*. 2: the upload's result code.
    EVENT_GUIDANCE_LOG_REPORT_DONE = 2023,
    /// 1: the persistent tile cache's size in bytes. 2: its limit.
    EVENT_CACHE_SIZE_CHANGED = 2025,
    /// Both tile caches are about to be cleared.
    EVENT_CACHES_CLEARED = 2026,
    EVENT_PERSISTENT_CACHE_CLEARED = 2027,
    /// Walking directions are being followed at driving speed.
    EVENT_PEDESTRIAN_SPEED_WARNING = 2028,
    /// The machine refuses to tell the position; the sensor has been switched off.
    EVENT_LOCATION_SERVICE_FAILED = 2029,
    /// The machine has no location service.
    EVENT_LOCATION_SERVICE_UNAVAILABLE = 2030,
    /// 1: the snapping provider's Context::Type.
    EVENT_SNAP_CONTEXT_CHANGED = 2031,
    /// 1: the traffic provider's Context::Type.
    EVENT_TRAFFIC_CONTEXT_CHANGED = 2032,
    EVENT_VOICE_GUIDANCE_ENABLED_CHANGED = 2034,
};

} // namespace KTNav
