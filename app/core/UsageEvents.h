#pragma once

/// What AppDelegate::logEvent() reports to the usage tracker.
enum UsageEvent : int {
    USAGE_EVENT_STARTUP = 0,
    USAGE_EVENT_MAP = 1,
    USAGE_EVENT_MENU = 2,
    USAGE_EVENT_GOTO = 3,
    USAGE_EVENT_ADDRESS = 4,
    USAGE_EVENT_ADDR_RESULTS = 5,
    USAGE_EVENT_DEST_DETAILS = 6,
    USAGE_EVENT_NAVIGATION = 7,
    USAGE_EVENT_MAP_3D = 8,
    USAGE_EVENT_MAP_3D_PLUS = 9,
    USAGE_EVENT_MAP_3D_ZOOM = 10,
    USAGE_EVENT_ARRIVAL = 12,
    USAGE_EVENT_STOP_NAV = 13,
};
